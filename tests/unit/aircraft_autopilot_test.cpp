/*
 * Checks ApplyAutopilotEvent on the starting aircraft. Step events move one variable and stop or
 * wrap at its range's ends, mode events toggle or set one flag, flap events move through detents,
 * and unknown events leave everything alone. Each case starts from a fresh AircraftAtStart, so
 * cases cannot leak into one another. Only the size of the returned change list is checked: one
 * entry when the variable moved, none when it did not.
 */
#include "emulator/simulator/aircraft_autopilot.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace emulator;

TEST(AircraftAutopilot, EventsStepTheirVariableWithinItsRange) {
    struct Case {
        const char* event;
        const char* variable;
        double before;
        double after;
    };
    // Altitude steps 100 ft and stops at 0 and 99900. Vertical speed steps 100 and stops at -9900.
    // Airspeed steps 1 and stops at 0. Heading bug and course wrap between 359 and 0 both ways.
    // Trim stops at -100. Lower-case event names match as well.
    const Case cases[] = {
        {"AP_ALT_VAR_INC", "AUTOPILOT ALTITUDE LOCK VAR", 12200, 12300},
        {"AP_ALT_VAR_DEC", "AUTOPILOT ALTITUDE LOCK VAR", 12300, 12200},
        {"AP_ALT_VAR_INC", "AUTOPILOT ALTITUDE LOCK VAR", 99900, 99900},
        {"AP_ALT_VAR_DEC", "AUTOPILOT ALTITUDE LOCK VAR", 0, 0},
        {"AP_VS_VAR_DEC", "AUTOPILOT VERTICAL HOLD VAR", 0, -100},
        {"AP_VS_VAR_DEC", "AUTOPILOT VERTICAL HOLD VAR", -9900, -9900},
        {"AP_VS_VAR_INC", "AUTOPILOT VERTICAL HOLD VAR", -1500, -1400},
        {"AP_SPD_VAR_INC", "AUTOPILOT AIRSPEED HOLD VAR", 120, 121},
        {"AP_SPD_VAR_DEC", "AUTOPILOT AIRSPEED HOLD VAR", 0, 0},
        {"HEADING_BUG_INC", "AUTOPILOT HEADING LOCK DIR", 359, 0},
        {"HEADING_BUG_DEC", "AUTOPILOT HEADING LOCK DIR", 0, 359},
        {"HEADING_BUG_INC", "AUTOPILOT HEADING LOCK DIR", 90, 91},
        {"VOR1_OBI_DEC", "NAV OBS:1", 0, 359},
        {"vor1_obi_inc", "NAV OBS:1", 180, 181},
        {"ELEV_TRIM_UP", "ELEVATOR TRIM PCT", 0, 1},
        {"ELEV_TRIM_DN", "ELEVATOR TRIM PCT", -100, -100},
        {"AP_MASTER", "AUTOPILOT MASTER", 0, 1},
        {"AP_MASTER", "AUTOPILOT MASTER", 1, 0},
        {"AP_PANEL_HEADING_HOLD", "AUTOPILOT HEADING LOCK", 0, 1},
        {"AP_NAV1_HOLD", "AUTOPILOT NAV1 LOCK", 0, 1},
        {"AP_APR_HOLD", "AUTOPILOT APPROACH HOLD", 1, 0},
        {"AP_BC_HOLD", "AUTOPILOT BACKCOURSE HOLD", 0, 1},
        {"AP_PANEL_ALTITUDE_HOLD", "AUTOPILOT ALTITUDE LOCK", 0, 1},
        {"AP_VS_HOLD", "AUTOPILOT VERTICAL HOLD", 0, 1},
        {"AP_PANEL_SPEED_HOLD", "AUTOPILOT AIRSPEED HOLD", 0, 1},
        {"AUTO_THROTTLE_ARM", "AUTOPILOT THROTTLE ARM", 0, 1},
        {"AP_ALT_HOLD", "AUTOPILOT ALTITUDE LOCK", 0, 1},
        {"ap_alt_hold", "AUTOPILOT ALTITUDE LOCK", 1, 0},
        // the lateral modes' _ON and _OFF events set their mode, whatever it was
        {"AP_HDG_HOLD_ON", "AUTOPILOT HEADING LOCK", 0, 1},
        {"AP_HDG_HOLD_ON", "AUTOPILOT HEADING LOCK", 1, 1},
        {"AP_HDG_HOLD_OFF", "AUTOPILOT HEADING LOCK", 1, 0},
        {"AP_HDG_HOLD_OFF", "AUTOPILOT HEADING LOCK", 0, 0},
        {"AP_NAV1_HOLD_ON", "AUTOPILOT NAV1 LOCK", 0, 1},
        {"AP_NAV1_HOLD_ON", "AUTOPILOT NAV1 LOCK", 1, 1},
        {"AP_NAV1_HOLD_OFF", "AUTOPILOT NAV1 LOCK", 1, 0},
        {"AP_APR_HOLD_ON", "AUTOPILOT APPROACH HOLD", 0, 1},
        {"AP_APR_HOLD_OFF", "AUTOPILOT APPROACH HOLD", 1, 0},
        {"AP_APR_HOLD_OFF", "AUTOPILOT APPROACH HOLD", 0, 0},
        {"AP_BC_HOLD_ON", "AUTOPILOT BACKCOURSE HOLD", 0, 1},
        {"AP_BC_HOLD_ON", "AUTOPILOT BACKCOURSE HOLD", 1, 1},
        {"AP_BC_HOLD_OFF", "AUTOPILOT BACKCOURSE HOLD", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " from " + std::to_string(c.before));
        // The fresh start is needed because ApplyAutopilotEvent changes the map in place.
        Variables variables = AircraftAtStart();
        variables[c.variable] = c.before;
        // The snapshot already holds the case's starting value, so the check after restoring that
        // value proves that no other variable moved.
        const Variables others = variables;
        const auto changes = ApplyAutopilotEvent(c.event, variables);
        EXPECT_EQ(variables[c.variable], c.after);
        // An ASSERT inside the loop returns from the whole test, so a wrong count also skips the
        // remaining cases.
        ASSERT_EQ(changes.size(), c.before == c.after ? 0u : 1u);  // a stop at the range's end changes nothing
        // Putting the tested variable back lets a single equality check cover every other
        // variable.
        variables[c.variable] = c.before;
        EXPECT_EQ(variables, others);
    }
}

TEST(AircraftAutopilot, FlapsMoveThroughTheirDetents) {
    Variables variables = AircraftAtStart();
    // Each FLAPS_INCR moves one of three detents, a third of full travel: 33.33, 66.67 and 100.
    // The fourth press holds at 100.
    const double percents[] = {100.0 / 3, 200.0 / 3, 100, 100};
    for (double percent : percents) {
        ApplyAutopilotEvent("FLAPS_INCR", variables);
        EXPECT_DOUBLE_EQ(variables["FLAPS HANDLE PERCENT"], percent);
    }
    EXPECT_EQ(variables["FLAPS HANDLE INDEX"], 3);
    EXPECT_TRUE(ApplyAutopilotEvent("FLAPS_INCR", variables).empty());  // at full
    ApplyAutopilotEvent("FLAPS_DECR", variables);
    EXPECT_EQ(variables["FLAPS HANDLE INDEX"], 2);
    // From an index between detents, FLAPS_DECR lands on detent 0, not on 0.5. Both the index and
    // the percent are reported as changed.
    variables["FLAPS HANDLE INDEX"] = 1.5;  // between two detents
    const auto changes = ApplyAutopilotEvent("FLAPS_DECR", variables);
    EXPECT_EQ(variables["FLAPS HANDLE INDEX"], 0);
    EXPECT_EQ(variables["FLAPS HANDLE PERCENT"], 0);
    EXPECT_EQ(changes.size(), 2u);
}

TEST(AircraftAutopilot, OtherEventsChangeNothing) {
    Variables variables = AircraftAtStart();
    const Variables before = variables;
    // These are an event of another subsystem, a prefix of a real event name, a gear event and the
    // empty string. Each must return no changes.
    for (const char* event : {"COM_RADIO_FRACT_INC", "AP_ALT_VAR", "GEAR_UP", ""}) {
        EXPECT_TRUE(ApplyAutopilotEvent(event, variables).empty()) << event;
    }
    EXPECT_EQ(variables, before);
}
