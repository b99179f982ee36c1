/*
 * Renders report byte 1 as gear lamps: bits 0-2 are the nose, left and right legs' down lamps, and
 * bits 3-5 are their transit lamps.
 */
#include "emulator/panels/switch_lamp_text.h"

std::string SwitchLampText(const std::vector<uint8_t>& report) {
    // A report cut before the lamp byte lights nothing.
    const uint8_t lamps = report.size() > 1 ? report[1] : 0;
    const char* const legs[3] = {"N", "L", "R"};
    std::string text = "GEAR";
    for (int leg = 0; leg < 3; ++leg) {
        const bool down = (lamps >> leg) & 1;
        const bool transit = (lamps >> (leg + 3)) & 1;
        text += std::string(" ") + legs[leg] + ":" + (down && transit ? "green+red" : down ? "green" : transit ? "red" : "off");
    }
    return text;
}
