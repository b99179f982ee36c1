/*
 * Turns one feature report into text by its leading id byte. It tries the lamp report first, then
 * the start report, and otherwise falls back to a hex dump.
 */
#include "emulator/panels/backlit_lamp_text.h"

#include <cstdio>

std::string BacklitLampText(const std::vector<uint8_t>& report) {
    if (report.size() >= 7 && report[0] == 0xB8) {
        std::string text;
        for (int position = 0; position < 24; ++position) {
            if (position > 0 && position % 8 == 0) text += ' ';
            // Position 11 reads bit 3 of byte 2 for green and bit 3 of byte 5 for red; when both
            // are set it shows 'A'.
            const uint8_t mask = static_cast<uint8_t>(1u << (position % 8));
            const bool green = report[1 + position / 8] & mask;
            const bool red = report[4 + position / 8] & mask;
            text += green && red ? 'A' : green ? 'G' : red ? 'R' : '.';
        }
        return text;
    }
    if (report.size() >= 2 && report[0] == 0xB2 && report[1] == 0x64) return "start";
    std::string text = "?";
    for (uint8_t byte : report) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", byte);
        text += hex;
    }
    return text;
}
