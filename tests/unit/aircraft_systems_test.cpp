/*
 * Checks ApplySystemsEvent and AdvanceGear. Toggle events flip one variable, SET events take their
 * value from the event data and clamp it, and the gear handle only starts a travel that
 * AdvanceGear carries out frame by frame. Each case starts from AircraftAtStart, and the returned
 * change list must hold one entry when the variable changed and none when it did not.
 */
#include "emulator/simulator/aircraft_systems.h"

#include <gtest/gtest.h>

using namespace emulator;

TEST(AircraftSystems, EventsChangeTheirVariable) {
    struct Case {
        const char* event;
        uint32_t data;
        const char* variable;
        double before;
        double after;
    };
    // Toggles ignore the data. In these cases 16383 sets a cowl flap to 100 percent, 99999 is
    // clamped to 100, and magneto 9 is clamped to 4. A SET to the value already held reports no
    // change.
    const Case cases[] = {
        {"TOGGLE_MASTER_BATTERY", 0, "ELECTRICAL MASTER BATTERY", 1, 0},
        {"toggle_master_battery", 0, "ELECTRICAL MASTER BATTERY", 0, 1},
        {"TOGGLE_ALTERNATOR3", 0, "GENERAL ENG MASTER ALTERNATOR:3", 0, 1},
        {"AVIONICS_MASTER_SET", 0, "AVIONICS MASTER SWITCH", 1, 0},
        {"AVIONICS_MASTER_SET", 1, "AVIONICS MASTER SWITCH", 0, 1},
        {"AVIONICS_MASTER_SET", 1, "AVIONICS MASTER SWITCH", 1, 1},
        {"TOGGLE_ELECT_FUEL_PUMP4", 0, "GENERAL ENG FUEL PUMP SWITCH:4", 0, 1},
        {"ANTI_ICE_SET", 1, "PANEL ANTI ICE SWITCH", 0, 1},
        {"ANTI_ICE_SET", 0, "PANEL ANTI ICE SWITCH", 1, 0},
        {"PITOT_HEAT_TOGGLE", 0, "PITOT HEAT", 0, 1},
        {"COWLFLAP2_SET", 16383, "RECIP ENG COWL FLAP POSITION:2", 0, 100},
        {"COWLFLAP2_SET", 0, "RECIP ENG COWL FLAP POSITION:2", 100, 0},
        {"COWLFLAP1_SET", 99999, "RECIP ENG COWL FLAP POSITION:1", 0, 100},
        {"PANEL_LIGHTS_TOGGLE", 0, "LIGHT PANEL", 0, 1},
        {"TOGGLE_BEACON_LIGHTS", 0, "LIGHT BEACON", 1, 0},
        {"TOGGLE_NAV_LIGHTS", 0, "LIGHT NAV", 0, 1},
        {"STROBES_TOGGLE", 0, "LIGHT STROBE", 0, 1},
        {"TOGGLE_TAXI_LIGHTS", 0, "LIGHT TAXI", 0, 1},
        {"LANDING_LIGHTS_TOGGLE", 0, "LIGHT LANDING", 0, 1},
        {"MAGNETO1_SET", 3, "MAGNETO SWITCH:1", 0, 3},
        {"MAGNETO4_SET", 9, "MAGNETO SWITCH:4", 0, 4},
        {"GEAR_UP", 0, "GEAR HANDLE POSITION", 1, 0},
        {"GEAR_DOWN", 0, "GEAR HANDLE POSITION", 0, 1},
    };
    for (const Case& c : cases) {
        Variables variables = AircraftAtStart();
        variables[c.variable] = c.before;
        const auto changes = ApplySystemsEvent(c.event, c.data, variables);
        EXPECT_DOUBLE_EQ(variables[c.variable], c.after) << c.event << " " << c.data;
        EXPECT_EQ(changes.size(), c.before == c.after ? 0u : 1u) << c.event;
    }
}

TEST(AircraftSystems, OtherEventsAndFixedGearChangeNothing) {
    const Variables start = AircraftAtStart();
    Variables variables = start;
    EXPECT_TRUE(ApplySystemsEvent("AP_MASTER", 0, variables).empty());
    // With fixed gear the handle event is ignored, and AdvanceGear moves nothing.
    variables["IS GEAR RETRACTABLE"] = 0;
    EXPECT_TRUE(ApplySystemsEvent("GEAR_UP", 0, variables).empty());
    EXPECT_TRUE(AdvanceGear(variables).empty());
    EXPECT_EQ(variables["GEAR HANDLE POSITION"], 1);
}

TEST(AircraftSystems, GearTravelsOverFrames) {
    Variables variables = AircraftAtStart();
    EXPECT_TRUE(AdvanceGear(variables).empty());  // down and locked
    ApplySystemsEvent("GEAR_UP", 0, variables);
    // Each frame moves every leg and the total by 1 / kGearTravelFrames, from 1 toward 0, and
    // reports four changes. Once the gear is up, a further frame reports none.
    for (int frame = 1; frame <= kGearTravelFrames; ++frame) {
        EXPECT_EQ(AdvanceGear(variables).size(), 4u) << frame;  // three legs and the whole gear
        const double expected = 1.0 - static_cast<double>(frame) / kGearTravelFrames;
        for (const char* leg : {"GEAR CENTER POSITION", "GEAR LEFT POSITION", "GEAR RIGHT POSITION",
                                "GEAR TOTAL PCT EXTENDED"}) {
            EXPECT_DOUBLE_EQ(variables[leg], expected) << leg << " frame " << frame;
        }
    }
    EXPECT_TRUE(AdvanceGear(variables).empty());

    // The lever reversed in transit: the legs turn back from where they are.
    ApplySystemsEvent("GEAR_DOWN", 0, variables);
    // Down for one frame, then up again: the legs reverse from one step out, so one more frame
    // brings the left leg back to exactly 0.
    AdvanceGear(variables);
    ApplySystemsEvent("GEAR_UP", 0, variables);
    AdvanceGear(variables);
    EXPECT_DOUBLE_EQ(variables["GEAR LEFT POSITION"], 0.0);
    variables["GEAR RIGHT POSITION"] = 0.9;  // a leg that lags the others still ends exactly down
    ApplySystemsEvent("GEAR_DOWN", 0, variables);
    // kGearTravelFrames frames bring every leg from 0 to 1. The lagging right leg ends at 1 too,
    // not past it.
    for (int frame = 0; frame < kGearTravelFrames; ++frame) AdvanceGear(variables);
    EXPECT_DOUBLE_EQ(variables["GEAR RIGHT POSITION"], 1.0);
    EXPECT_DOUBLE_EQ(variables["GEAR CENTER POSITION"], 1.0);
}

TEST(AircraftSystems, AScenarioSetsTheGearTravelInWholeFrames) {
    struct Case {
        double setting;
        int frames;  // the travel it gives
    };
    // A setting of 10.7 gives 10 whole frames; settings of 0.5 and -3 fall back to
    // kGearTravelFrames.
    const Case cases[] = {{10, 10}, {10.7, 10}, {1, 1}, {0.5, kGearTravelFrames}, {-3, kGearTravelFrames}};
    for (const Case& c : cases) {
        Variables variables = AircraftAtStart();
        variables["EMULATOR GEAR TRAVEL FRAMES"] = c.setting;
        ApplySystemsEvent("GEAR_UP", 0, variables);
        for (int frame = 1; frame < c.frames; ++frame) AdvanceGear(variables);
        // After frames - 1 frames the leg is one step from up, at 1 / frames, and the next frame
        // must land exactly on 0.
        EXPECT_NEAR(variables["GEAR LEFT POSITION"], 1.0 / c.frames, 1e-9) << c.setting;  // one step to go
        AdvanceGear(variables);
        EXPECT_DOUBLE_EQ(variables["GEAR LEFT POSITION"], 0.0) << c.setting;
    }
}
