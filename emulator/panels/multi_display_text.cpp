/*
 * Renders the multi panel's display report as two five-position displays from bytes 1–5 and 6–10,
 * then a choice of labels, then the lamp names taken from the bits of byte 11.
 */
#include "emulator/panels/multi_display_text.h"

namespace {

std::string DisplayText(const std::vector<uint8_t>& report, size_t first) {
    std::string text;
    for (size_t i = first; i < first + 5; ++i) {
        // Bytes past the report's end count as 0xFF, so a short report pads with blanks instead of
        // reading out of range.
        const uint8_t code = i < report.size() ? report[i] : 0xFF;
        if (code <= 9) {
            text += static_cast<char>('0' + code);
        } else if (code == 0x0E) {
            text += '-';
        } else if (code == 0x0F) {
            text += '_';
        } else if (code == 0xFF) {
            text += ' ';
        } else {
            text += '?';
        }
    }
    return text;
}

const char* const kLampNames[8] = {"AP", "HDG", "NAV", "IAS", "ALT", "VS", "APR", "REV"};

}  // namespace

std::string MultiDisplayText(const std::vector<uint8_t>& report) {
    const std::string upper = DisplayText(report, 1);
    const std::string lower = DisplayText(report, 6);
    // A lower display that holds only blanks and '_' counts as dark, and the ALT and VS labels are
    // then dropped.
    const bool lowerLit = lower.find_first_not_of(" _") != std::string::npos;
    std::string text = lowerLit ? "ALT " + upper + " | VS " + lower : upper + " | " + lower;
    text += " |";
    const uint8_t lamps = report.size() > 11 ? report[11] : 0;
    for (int bit = 0; bit < 8; ++bit) {
        if ((lamps >> bit) & 1) text += std::string(" ") + kLampNames[bit];
    }
    return text;
}
