/*
 * Checks ValueInUnits against a table of variable, stored value, requested units and expected
 * result. The table covers BCD-coded radio frequencies and transponder codes, frequency scaling,
 * units that pass through unchanged, and degree-to-radian conversion of bearings.
 */
#include "emulator/simulator/aircraft_units.h"

#include <gtest/gtest.h>

using namespace emulator;

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

TEST(AircraftUnits, ValuesAreDeliveredInTheRequestedUnits) {
    // Variable and unit names match in any letter case. COM and NAV frequencies in Frequency BCD16
    // keep the four digits after the leading 1 and drop the rest: 123.45 gives 0x2345, and 118.025
    // gives 0x1802. ADF BCD32 puts each decimal digit in a nibble, so 1799.9 gives 0x17999000. COM
    // frequencies are held in MHz and ADF frequencies in kHz, so 345.5 kHz is 0.3455 MHz.
    const struct {
        const char* variable;
        double value;
        const char* units;
        double delivered;
    } cases[] = {
        {"COM ACTIVE FREQUENCY:1", 123.45, "Frequency BCD16", 0x2345},
        {"com standby frequency:2", 118.025, "Frequency BCD16", 0x1802},
        {"COM ACTIVE FREQUENCY:1", 136.975, "frequency bcd16", 0x3697},
        {"NAV ACTIVE FREQUENCY:1", 117.95, "Frequency BCD16", 0x1795},
        {"NAV STANDBY FREQUENCY:2", 108.0, "Frequency BCD16", 0x0800},
        {"ADF ACTIVE FREQUENCY:1", 345.0, "Frequency ADF BCD32", 0x03450000},
        {"ADF STANDBY FREQUENCY:1", 1799.9, "Frequency ADF BCD32", 0x17999000},
        {"adf active frequency:1", 190.1, "Frequency ADF BCD32", 0x01901000},
        {"TRANSPONDER CODE:1", 1200, "BCO16", 0x1200},
        {"TRANSPONDER CODE:1", 7777, "BCO16", 0x7777},
        {"COM ACTIVE FREQUENCY:1", 118.025, "MHz", 118.025},
        {"COM ACTIVE FREQUENCY:1", 118.025, "kHz", 118025},
        {"COM ACTIVE FREQUENCY:1", 118.025, "Hz", 118025000},
        {"ADF ACTIVE FREQUENCY:1", 345.5, "kHz", 345.5},
        {"ADF ACTIVE FREQUENCY:1", 345.5, "MHz", 0.3455},
        {"ADF ACTIVE FREQUENCY:1", 345.5, "Hz", 345500},
        {"AVIONICS MASTER SWITCH", 1, "Bool", 1},
        {"COM STATUS:1", 2, "ENUM", 2},
        {"NAV DME:1", 12.34, "nmiles", 12.34},
        {"NAV DMESPEED:1", 140, "Knots", 140},
        {"AUTOPILOT ALTITUDE LOCK VAR", 4500, "Feet", 4500},
        {"AUTOPILOT VERTICAL HOLD VAR", -700, "Feet/minute", -700},
        // bearings are held in degrees
        {"AUTOPILOT HEADING LOCK DIR", 90, "radians", kPi / 2},
        {"Autopilot heading lock dir", 359, "Radians", 359 * kPi / 180},
        {"NAV OBS:1", 180, "radian", kPi},
        {"nav obs:2", 45, "radians", kPi / 4},
        {"ADF RADIAL:1", -90, "radians", -kPi / 2},
        {"NAV OBS:1", 270, "Degrees", 270},
        {"adf radial:1", 212.5, "degrees", 212.5},
        {"AUTOPILOT ALTITUDE LOCK VAR", 4500, "radians", 4500},  // not a bearing
    };
    // The table has no case names, so each failure prints its row's inputs. EXPECT_DOUBLE_EQ
    // allows for the rounding in the pi-based radian values.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ValueInUnits(c.variable, c.value, c.units), c.delivered)
            << c.variable << " " << c.value << " " << c.units;
    }
}
