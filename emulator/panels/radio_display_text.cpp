/*
 * Decodes the radio's display feature report: four five-position displays starting at bytes 1, 6,
 * 11 and 16, each byte code turned into characters.
 */
#include "emulator/panels/radio_display_text.h"

namespace {

std::string DisplayText(const std::vector<uint8_t>& report, size_t first) {
    std::string text;
    for (size_t i = first; i < first + 5; ++i) {
        // Positions past a short report's end show as blanks. Codes 0xD0-0xD9 are a digit followed
        // by its decimal point; any other unknown code shows as '?'.
        const uint8_t code = i < report.size() ? report[i] : 0xFF;
        if (code <= 9) {
            text += static_cast<char>('0' + code);
        } else if (code >= 0xD0 && code <= 0xD9) {
            text += static_cast<char>('0' + code - 0xD0);
            text += '.';
        } else if (code == 0xE0) {
            text += '-';
        } else if (code == 0xFF) {
            text += ' ';
        } else {
            text += '?';
        }
    }
    return text;
}

}  // namespace

std::string RadioDisplayText(const std::vector<uint8_t>& report) {
    return DisplayText(report, 1) + " " + DisplayText(report, 6) + " | " + DisplayText(report, 11) + " " +
           DisplayText(report, 16);
}
