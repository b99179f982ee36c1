/*
 * Checks ApplyRadioEvent on the starting aircraft. Tuning events step only the standby frequency
 * of a COM, NAV or ADF radio, within its band and channel spacing. Swaps exchange active and
 * standby, transponder events step one octal digit, and the ADF ident toggles its sound. Each case
 * changes one variable and compares the rest against an untouched copy. Exact double equality is
 * used throughout, so the steps must land exactly on channel values.
 */
#include "emulator/simulator/aircraft_radios.h"

#include <gtest/gtest.h>

using namespace emulator;

namespace {

// One tuning event, the standby variable it must touch, and that variable's value before and
// after.
struct TuningCase {
    const char* event;
    const char* standby;
    double before;
    double after;
};

}  // namespace

TEST(AircraftRadios, TuningEventsStepTheStandbyFrequencyWithinTheBand) {
    // WHOLE events wrap the MHz within the band and keep the fraction, so 136.975 up gives
    // 118.975. FRACT events wrap the fraction and keep the MHz, and the CARRY forms also carry
    // across the band's ends. An off-channel or out-of-band value is first brought down to a
    // channel: 118.51 becomes 118.5 and then 118.525, and 200 becomes 117.95, whose WHOLE_INC
    // wraps to 108.95.
    const TuningCase cases[] = {
        // COM: 25 kHz channels, 118.000-136.975
        {"COM_RADIO_WHOLE_INC", "COM STANDBY FREQUENCY:1", 120.5, 121.5},
        {"COM_RADIO_WHOLE_INC", "COM STANDBY FREQUENCY:1", 136.975, 118.975},
        {"COM_RADIO_WHOLE_DEC", "COM STANDBY FREQUENCY:1", 118.25, 136.25},
        {"COM_RADIO_FRACT_INC", "COM STANDBY FREQUENCY:1", 118.0, 118.025},
        {"COM_RADIO_FRACT_INC", "COM STANDBY FREQUENCY:1", 118.975, 118.0},
        {"COM_RADIO_FRACT_DEC", "COM STANDBY FREQUENCY:1", 124.0, 124.975},
        {"COM_RADIO_FRACT_INC_CARRY", "COM STANDBY FREQUENCY:1", 118.975, 119.0},
        {"COM_RADIO_FRACT_DEC_CARRY", "COM STANDBY FREQUENCY:1", 119.0, 118.975},
        {"COM_RADIO_FRACT_INC_CARRY", "COM STANDBY FREQUENCY:1", 136.975, 118.0},
        {"COM_RADIO_FRACT_DEC_CARRY", "COM STANDBY FREQUENCY:1", 118.0, 136.975},
        {"COM2_RADIO_FRACT_INC", "COM STANDBY FREQUENCY:2", 122.8, 122.825},
        {"COM2_RADIO_WHOLE_DEC", "COM STANDBY FREQUENCY:2", 118.0, 136.0},
        {"COM2_RADIO_FRACT_DEC_CARRY", "COM STANDBY FREQUENCY:2", 127.0, 126.975},
        // NAV: 50 kHz channels, 108.00-117.95
        {"NAV1_RADIO_FRACT_INC", "NAV STANDBY FREQUENCY:1", 108.0, 108.05},
        {"NAV1_RADIO_FRACT_INC", "NAV STANDBY FREQUENCY:1", 117.95, 117.0},
        {"NAV1_RADIO_FRACT_DEC", "NAV STANDBY FREQUENCY:1", 110.0, 110.95},
        {"NAV1_RADIO_FRACT_INC_CARRY", "NAV STANDBY FREQUENCY:1", 117.95, 108.0},
        {"NAV1_RADIO_WHOLE_INC", "NAV STANDBY FREQUENCY:1", 117.35, 108.35},
        {"NAV2_RADIO_FRACT_DEC_CARRY", "NAV STANDBY FREQUENCY:2", 108.0, 117.95},
        {"NAV2_RADIO_FRACT_INC_CARRY", "NAV STANDBY FREQUENCY:2", 109.95, 110.0},
        {"NAV2_RADIO_WHOLE_DEC", "NAV STANDBY FREQUENCY:2", 108.5, 117.5},
        // ADF: tenths of kHz, 190.0-1799.9; the tenths wrap within the kHz
        {"ADF1_WHOLE_INC", "ADF STANDBY FREQUENCY:1", 1799.9, 190.9},
        {"ADF1_WHOLE_DEC", "ADF STANDBY FREQUENCY:1", 190.0, 1799.0},
        {"ADF1_WHOLE_INC", "ADF STANDBY FREQUENCY:1", 345.5, 346.5},
        {"ADF1_RADIO_TENTHS_INC", "ADF STANDBY FREQUENCY:1", 345.0, 345.1},
        {"ADF1_RADIO_TENTHS_INC", "ADF STANDBY FREQUENCY:1", 345.9, 345.0},
        {"ADF1_RADIO_TENTHS_DEC", "ADF STANDBY FREQUENCY:1", 345.0, 345.9},
        // off a channel or out of the band: first down to a channel of the band
        {"COM_RADIO_FRACT_INC", "COM STANDBY FREQUENCY:1", 118.51, 118.525},
        {"COM_RADIO_FRACT_INC", "COM STANDBY FREQUENCY:1", 0.0, 118.025},
        {"NAV1_RADIO_WHOLE_INC", "NAV STANDBY FREQUENCY:1", 200.0, 108.95},
        {"com_radio_fract_inc", "COM STANDBY FREQUENCY:1", 121.0, 121.025},
    };
    for (const TuningCase& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " from " + std::to_string(c.before));
        Variables variables = AircraftAtStart();
        const Variables untouched = variables;
        // The untouched copy is taken before the case's value is set, so the final comparison
        // restores the standby from it.
        variables[c.standby] = c.before;
        const auto changes = ApplyRadioEvent(c.event, variables);
        ASSERT_EQ(changes.size(), 1u);  // the active frequency stays
        EXPECT_EQ(changes[0].name, c.standby);
        // The reported before value is the one the case set, not the start value.
        EXPECT_EQ(changes[0].before, c.before);
        EXPECT_EQ(variables[c.standby], c.after);
        // Restoring the standby leaves a single comparison to prove that nothing else moved.
        variables[c.standby] = untouched.at(c.standby);
        EXPECT_EQ(variables, untouched);
    }
}

TEST(AircraftRadios, StepsAroundTheWholeBandComeBackExactly) {
    Variables variables = AircraftAtStart();
    variables["COM STANDBY FREQUENCY:1"] = 118.0;
    // 19 MHz of 40 channels each is 760 steps, once around 118.000 to 136.975. Landing back
    // exactly on 118.0 shows that the steps do not drift.
    for (int i = 0; i < 19 * 40; ++i) ApplyRadioEvent("COM_RADIO_FRACT_INC_CARRY", variables);
    EXPECT_EQ(variables["COM STANDBY FREQUENCY:1"], 118.0);
    variables["ADF STANDBY FREQUENCY:1"] = 190.3;
    // ADF whole steps span 190 to 1799 kHz, which is 1610 values, so 1610 decrements go around
    // once. The tenths are kept throughout.
    for (int i = 0; i < 1610; ++i) ApplyRadioEvent("ADF1_WHOLE_DEC", variables);
    EXPECT_EQ(variables["ADF STANDBY FREQUENCY:1"], 190.3);
}

TEST(AircraftRadios, SwapsExchangeActiveAndStandby) {
    const char* const swaps[][3] = {
        {"COM_STBY_RADIO_SWAP", "COM ACTIVE FREQUENCY:1", "COM STANDBY FREQUENCY:1"},
        {"COM2_RADIO_SWAP", "COM ACTIVE FREQUENCY:2", "COM STANDBY FREQUENCY:2"},
        {"NAV1_RADIO_SWAP", "NAV ACTIVE FREQUENCY:1", "NAV STANDBY FREQUENCY:1"},
        {"NAV2_RADIO_SWAP", "NAV ACTIVE FREQUENCY:2", "NAV STANDBY FREQUENCY:2"},
        {"ADF1_RADIO_SWAP", "ADF ACTIVE FREQUENCY:1", "ADF STANDBY FREQUENCY:1"},
    };
    for (const auto& swap : swaps) {
        SCOPED_TRACE(swap[0]);
        const Variables start = AircraftAtStart();
        Variables variables = start;
        // A swap reports two changes, and swapping again restores the start exactly.
        EXPECT_EQ(ApplyRadioEvent(swap[0], variables).size(), 2u);
        EXPECT_EQ(variables[swap[1]], start.at(swap[2]));
        EXPECT_EQ(variables[swap[2]], start.at(swap[1]));
        ApplyRadioEvent(swap[0], variables);
        EXPECT_EQ(variables, start);
    }
}

TEST(AircraftRadios, TransponderEventsStepOneOctalDigitWithoutCarry) {
    const struct {
        const char* event;
        double before;
        double after;
    } cases[] = {
        {"XPNDR_1000_INC", 1200, 2200}, {"XPNDR_1000_INC", 7200, 200},  {"XPNDR_1000_DEC", 200, 7200},
        {"XPNDR_100_INC", 1700, 1000},  {"XPNDR_100_DEC", 1200, 1100},  {"XPNDR_10_INC", 1270, 1200},
        {"XPNDR_10_DEC", 1200, 1270},   {"XPNDR_1_INC", 7777, 7770},    {"XPNDR_1_DEC", 1200, 1207},
        {"XPNDR_1_INC", 1209, 1200},  // a digit 9 set by hand steps as a 7
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " from " + std::to_string(c.before));
        Variables variables = AircraftAtStart();
        // The code is set under a lower-case name and read under the upper-case one; both
        // spellings address one variable.
        variables["transponder code:1"] = c.before;
        ApplyRadioEvent(c.event, variables);
        EXPECT_EQ(variables["TRANSPONDER CODE:1"], c.after);
    }
}

TEST(AircraftRadios, TheAdfIdentToggleTurnsItsSoundOnAndOff) {
    Variables variables = AircraftAtStart();
    const Variables start = variables;
    // The first toggle creates ADF SOUND:1 at 1. Because erasing it restores equality with the
    // start, the starting aircraft cannot have held it.
    for (const double heard : {1.0, 0.0}) {
        const auto changes = ApplyRadioEvent("radio_adf_ident_toggle", variables);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].name, "ADF SOUND:1");
        EXPECT_EQ(variables["ADF SOUND:1"], heard);
    }
    variables.erase("ADF SOUND:1");
    EXPECT_EQ(variables, start);
}

TEST(AircraftRadios, OtherEventsChangeNothing) {
    // These are bare prefixes of real events, an autopilot event, the empty string and a CARRY
    // form the ADF tenths do not have.
    for (const char* event : {"AP_MASTER", "COM_RADIO", "XPNDR_1000", "", "ADF1_RADIO_TENTHS_INC_CARRY"}) {
        Variables variables = AircraftAtStart();
        EXPECT_TRUE(ApplyRadioEvent(event, variables).empty()) << event;
        EXPECT_EQ(variables, AircraftAtStart()) << event;
    }
}
