/*
 * Tests how EvaluateBacklitLamps turns a raw simulator record and a lens programming into the
 * seven-byte report of a 24-position backlit panel. Each case starts from Quiet(), a record that
 * lights nothing, changes a few datums and programs some functions at positions and colours with
 * Config. It then compares the report, drawn as text by Lamps, with the expected text. The later
 * tests bind profile conditions through DecideBacklitConditions and pass the result to
 * EvaluateBacklitLamps, which then lights bound functions from their conditions instead of their
 * built-in rules.
 */
#include "panels/backlit_lamps.h"

#include "panels/backlit_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// A record as the simulator sends it: little-endian 4-byte values at 4 x datum id.
struct Record {
    // Zero-initialised, so every datum a case does not set reads as 0, or as 0.0f when read as a
    // float.
    std::array<uint8_t, kBacklitRecordBytes> bytes{};
    void Int(int datum, int32_t value) {
        // Byte i takes bits 8i to 8i+7, least significant first. The unsigned cast keeps a
        // negative value's two's-complement bytes, so -1 writes four 0xFF bytes.
        for (int i = 0; i < 4; ++i) bytes[4 * datum + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    }
    void Float(int datum, float value) {
        // memcpy keeps the float's bit pattern, whereas static_cast would convert the number and
        // turn 24.9f into 24.
        int32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Int(datum, bits);
    }
};

// A healthy single-engine aircraft with its gear down and its battery on: no warning of any kind.
Record Quiet() {
    // All four engines get healthy readings even though only one engine is reported, so a case
    // that only raises the engine count stays quiet. Oil pressure 60, oil temperature 80 and fuel
    // pressure 20 lie well clear of the values the cases probe: 24.9, 116 and 4 warn, while 25,
    // 115 and 5 do not. Fuel capacities and the canopy stay 0, which keeps the fuel and door lamps
    // dark.
    Record r;
    r.Int(kDatumBattery, 1);
    r.Int(kDatumEngineCount, 1);
    for (int engine = 0; engine < 4; ++engine) {
        r.Float(kDatumOilPressure1 + engine, 60);
        r.Float(kDatumOilTemperature1 + engine, 80);
        r.Float(kDatumFuelPressure1 + engine, 20);
    }
    r.Float(kDatumGearExtended, 1);
    // Suction 5 keeps VacLow dark; 1.3 and 0 light it in the cases.
    r.Float(kDatumSuction, 5);
    // Full rotor speed: only a helicopter at 0.89 lights RotorLowRpm.
    r.Float(kDatumRotorRpm, 1);
    r.Int(kDatumGpsDrivesNav1, 1);  // so that NAV is off
    return r;
}

// One lens as a case programs it: the lamp function, a colour constant and a panel position;
// positions outside 0 to 23 are tested too.
struct Programmed {
    LampFunction function;
    int32_t colour;
    int32_t position;
};

// Builds a LampConfig indexed by function. Functions not listed stay value-initialised and
// unprogrammed, and a function listed twice keeps its last lens.
LampConfig Config(const std::vector<Programmed>& lenses) {
    LampConfig config{};
    for (const Programmed& lens : lenses) config[lens.function] = {lens.colour, lens.position};
    return config;
}

// The 24 positions: '.' off, 'G' green, 'R' red, 'A' amber, in groups of eight.
std::string Lamps(const BacklitLampReport& report) {
    std::string text;
    for (int p = 0; p < kBacklitPositions; ++p) {
        // A blank after every eight positions gives one group of the expected text per report
        // byte.
        if (p > 0 && p % 8 == 0) text += ' ';
        // Green bits are in report bytes 1 to 3 and red bits in bytes 4 to 6, with position p at
        // bit p % 8 of byte p / 8 in each group. Both bits set show as amber, so position 9 reads
        // bit 1 of bytes 2 and 5.
        const bool green = report[1 + p / 8] & (1 << (p % 8));
        const bool red = report[4 + p / 8] & (1 << (p % 8));
        text += green && red ? 'A' : green ? 'G' : red ? 'R' : '.';
    }
    return text;
}

// Short names keep each case's lens table on few lines.
constexpr int32_t G = kColourGreen, R = kColourRed, A = kColourAmber;
// A quiet NaN written into datums: limit readings that are not numbers never warn, but the gear
// and the canopy read as unsafe.
const float kNaN = std::nanf("");

}  // namespace

TEST(BacklitLamps, ReportLayout) {
    // Byte 0 holds the same fixed value in every report; with no lamp lit, all six bit bytes are
    // 0.
    EXPECT_EQ(AllLampsOff(), (BacklitLampReport{0xB8, 0, 0, 0, 0, 0, 0}));
    Record r = Quiet();
    r.Int(kDatumEngineFire1, 1);
    // Red at 3: byte 4 bit 3, byte 1 clear.
    const auto red = EvaluateBacklitLamps(r.bytes.data(), Config({{kLampEngineFire, R, 3}}));
    EXPECT_EQ(red, (BacklitLampReport{0xB8, 0, 0, 0, 0x08, 0, 0}));
    // Amber at 9: bytes 2 and 5 bit 1; green at 23: byte 3 bit 7.
    const auto amber = EvaluateBacklitLamps(r.bytes.data(), Config({{kLampEngineFire, A, 9}, {kLampGps, G, 23}}));
    // GPS is lit because Quiet lets GPS drive NAV1.
    EXPECT_EQ(amber, (BacklitLampReport{0xB8, 0, 0x02, 0x80, 0, 0x02, 0}));
}

// Covers engine-count lamp sets, limits, NaN readings, gear, fuel, door, lights, radios, shared
// positions, masters and the electrical bus.
TEST(BacklitLamps, Rules) {
    struct Case {
        const char* name;
        std::function<void(Record&)> set;
        std::vector<Programmed> lenses;
        const char* lamps;
    };
    // One red lens per fire lamp at positions 0 to 6, so the lit positions show which set the
    // engine count chooses. One engine uses EngineFire, two use Left and Right, four use Engine1
    // to Engine4, and three use none.
    const std::vector<Programmed> fires = {{kLampEngineFire, R, 0},     {kLampLeftEngineFire, R, 1},
                                           {kLampRightEngineFire, R, 2}, {kLampEngine1Fire, R, 3},
                                           {kLampEngine2Fire, R, 4},     {kLampEngine3Fire, R, 5},
                                           {kLampEngine4Fire, R, 6}};
    // Sets all four fire datums, so every lamp the engine count allows would light.
    const auto allOnFire = [](Record& r) {
        for (int engine = 0; engine < 4; ++engine) r.Int(kDatumEngineFire1 + engine, 1);
    };
    // Pressure lamps fill the first group and temperature lamps the second. LowPressure sits at 16
    // and follows the fuel pressure readings, as the twin case shows.
    const std::vector<Programmed> oil = {{kLampOilPressure, A, 0},        {kLampEngine1OilPressure, A, 1},
                                         {kLampEngine2OilPressure, A, 2}, {kLampEngine3OilPressure, A, 3},
                                         {kLampEngine4OilPressure, A, 4}, {kLampEngineOilTemp, R, 8},
                                         {kLampEngine1OilTemp, R, 9},     {kLampEngine2OilTemp, R, 10},
                                         {kLampEngine3OilTemp, R, 11},    {kLampEngine4OilTemp, R, 12},
                                         {kLampLowPressure, A, 16}};
    // GearUp and Up light green when retracted and GearDown and Down when extended. GearUnsafe
    // lights red for any value in between or a value that is not a number.
    const std::vector<Programmed> gear = {{kLampGearUp, G, 0}, {kLampUp, G, 1}, {kLampGearDown, G, 2},
                                          {kLampDown, G, 3},   {kLampGearUnsafe, R, 4}};
    const std::vector<Programmed> fuel = {{kLampCentreFuelLow, A, 0}, {kLampLeftFuelLow, A, 1},
                                          {kLampRightFuelLow, A, 2},  {kLampFuelLow, A, 3},
                                          {kLampFuelCrossFeed, G, 4}};
    // Writes one capacity to all four tanks, then each quantity. With capacity 10, 0.9 reads low
    // and exactly 1 does not.
    const auto tanks = [](Record& r, float centre, float left, float right, float total, float capacity) {
        r.Float(kDatumCentreCapacity, capacity);
        r.Float(kDatumLeftCapacity, capacity);
        r.Float(kDatumRightCapacity, capacity);
        r.Float(kDatumTotalCapacity, capacity);
        r.Float(kDatumCentreQuantity, centre);
        r.Float(kDatumLeftQuantity, left);
        r.Float(kDatumRightQuantity, right);
        r.Float(kDatumTotalQuantity, total);
    };
    // Each case changes the quiet record with set, programs its lenses and gives the expected
    // text. The comma operator in the lambdas chains several writes in one statement.
    const Case cases[] = {
        {"single engine lights only its own fire lamp", allOnFire, fires, "R....... ........ ........"},
        {"twin: left and right", [&](Record& r) { r.Int(kDatumEngineCount, 2), allOnFire(r); }, fires,
         ".RR..... ........ ........"},
        {"twin: right only", [](Record& r) { r.Int(kDatumEngineCount, 2), r.Int(kDatumEngineFire1 + 1, 1); }, fires,
         "..R..... ........ ........"},
        {"four engines: numbered", [&](Record& r) { r.Int(kDatumEngineCount, 4), allOnFire(r); }, fires,
         "...RRRR. ........ ........"},
        {"a single-engine lamp stays off on a twin", [](Record& r) { r.Int(kDatumEngineCount, 2), r.Int(kDatumEngineFire1, 1); },
         {{kLampEngineFire, R, 3}}, "........ ........ ........"},
        {"three engines: no engine lamp at all",
         [&](Record& r) {
             // With three engines, fire, oil-pressure and fuel-pressure lamps all stay dark,
             // common lamps included.
             r.Int(kDatumEngineCount, 3), allOnFire(r);
             for (int e = 0; e < 4; ++e) r.Float(kDatumOilPressure1 + e, 0), r.Float(kDatumFuelPressure1 + e, 0);
         },
         [&] {
             auto all = fires;
             all.insert(all.end(), oil.begin(), oil.end());
             return all;
         }(),
         "........ ........ ........"},
        {"single engine: low oil pressure lights the common and the engine's lamp",
         [](Record& r) { r.Float(kDatumOilPressure1, 24.9f); }, oil, "AA...... ........ ........"},
        {"twin: engine 2 low, hot and starved",
         [](Record& r) {
             // Engine 2 is index 1 of each per-engine datum block. Oil pressure 10, oil
             // temperature 116 and fuel pressure 4 light the common lamps at 0, 8 and 16, and
             // Engine2's lamps at 2 and 10.
             r.Int(kDatumEngineCount, 2), r.Float(kDatumOilPressure1 + 1, 10), r.Float(kDatumOilTemperature1 + 1, 116);
             r.Float(kDatumFuelPressure1 + 1, 4);
         },
         oil, "A.A..... R.R..... A......."},
        {"twin: engines 3 and 4 are not looked at",
         [](Record& r) {
             // Readings past the reported engine count are ignored however bad they are.
             r.Int(kDatumEngineCount, 2), r.Float(kDatumOilPressure1 + 3, 0), r.Float(kDatumOilTemperature1 + 2, 200);
             r.Float(kDatumFuelPressure1 + 3, 0);
         },
         oil, "........ ........ ........"},
        {"four engines: engine 4", [](Record& r) { r.Int(kDatumEngineCount, 4), r.Float(kDatumOilTemperature1 + 3, 120); },
         oil, "........ R...R... ........"},
        {"limits themselves do not warn",
         [](Record& r) { r.Float(kDatumOilPressure1, 25), r.Float(kDatumOilTemperature1, 115), r.Float(kDatumFuelPressure1, 5); },
         oil, "........ ........ ........"},
        {"not a number never warns",
         [&](Record& r) { r.Float(kDatumOilPressure1, kNaN), r.Float(kDatumOilTemperature1, kNaN), r.Float(kDatumFuelPressure1, kNaN); },
         oil, "........ ........ ........"},
        {"helicopter with a slow rotor", [](Record& r) { r.Int(kDatumEngineType, 3), r.Float(kDatumRotorRpm, 0.89f); },
         {{kLampRotorLowRpm, R, 7}}, ".......R ........ ........"},
        {"slow rotor of an aircraft that is no helicopter", [](Record& r) { r.Float(kDatumRotorRpm, 0.5f); },
         {{kLampRotorLowRpm, R, 7}}, "........ ........ ........"},
        {"fuel low per tank (a tenth left is not low) and cross feed",
         [&](Record& r) { tanks(r, 0.9f, 0.5f, 1, 10, 10), r.Int(kDatumCrossFeed, 2); }, fuel,
         "AA..G... ........ ........"},
        {"tanks of no capacity never read low", [&](Record& r) { tanks(r, 0, -1, 5, 0, 0); }, fuel,
         "........ ........ ........"},
        {"gear up", [](Record& r) { r.Float(kDatumGearExtended, 0); }, gear, "GG...... ........ ........"},
        {"gear down", [](Record& r) { r.Float(kDatumGearExtended, 1); }, gear, "..GG.... ........ ........"},
        {"gear in transit", [](Record& r) { r.Float(kDatumGearExtended, 0.5f); }, gear, "....R... ........ ........"},
        {"gear not a number", [&](Record& r) { r.Float(kDatumGearExtended, kNaN); }, gear, "....R... ........ ........"},
        {"door: open a little, or not a number", [&](Record& r) { r.Float(kDatumCanopyOpen, kNaN); },
         {{kLampDoorWarning, R, 0}}, "R....... ........ ........"},
        {"lights, brakes, pitot, stall, vacuum",
         [](Record& r) {
             // Suction 1.3 lights VacLow amber, while DoorWarning at 7 stays dark because Quiet
             // leaves the canopy at 0.
             r.Int(kDatumBeacon, 1), r.Int(kDatumLanding, 1), r.Int(kDatumStrobe, 1), r.Int(kDatumParkingBrake, 1);
             r.Int(kDatumPitotHeat, 1), r.Int(kDatumStallWarning, 1), r.Float(kDatumSuction, 1.3f);
         },
         {{kLampBeaconLight, G, 0}, {kLampLandingLights, G, 1}, {kLampStrobeLight, G, 2}, {kLampParkingBrakes, R, 3},
          {kLampPitotHeat, G, 4}, {kLampStallWarning, R, 5}, {kLampVacLow, A, 6}, {kLampDoorWarning, R, 7}},
         "GGGRGRA. ........ ........"},
        {"radios and autopilot",
         [](Record& r) {
             // Clearing GpsDrivesNav1 turns GPS off and NAV on. The other datums light Nav2, Com1,
             // Both, Adf and AutoPilot; Nav1, Com2, Dme, Mkr and ApMaster stay dark.
             r.Int(kDatumGpsDrivesNav1, 0), r.Int(kDatumNavSound2, 1), r.Int(kDatumComTransmit1, 1);
             r.Int(kDatumComReceiveAll, 1), r.Int(kDatumAdfSound1, 1), r.Int(kDatumApAvailable, 1);
         },
         {{kLampGps, G, 0}, {kLampNav, G, 1}, {kLampNav1, G, 2}, {kLampNav2, G, 3}, {kLampCom1, G, 4},
          {kLampCom2, G, 5}, {kLampBoth, G, 6}, {kLampDme, G, 7}, {kLampAdf, G, 8}, {kLampMkr, G, 9},
          {kLampAutoPilot, G, 10}, {kLampApMaster, G, 11}},
         ".G.GG.G. G.G..... ........"},
        {"GPS and NAV on one position: NAV decides, even off", [](Record&) {}, {{kLampGps, G, 5}, {kLampNav, A, 5}},
         "........ ........ ........"},
        {"a lamp without a colour leaves its position as it was",
         [](Record& r) { r.Int(kDatumBeacon, 1), r.Int(kDatumStrobe, 1); },
         {{kLampBeaconLight, G, 0}, {kLampStrobeLight, kColourNone, 0}}, "G....... ........ ........"},
        {"master caution and warning collect amber and red",
         [](Record& r) { r.Int(kDatumParkingBrake, 1), r.Float(kDatumSuction, 0); },
         {{kLampParkingBrakes, R, 0}, {kLampVacLow, A, 1}, {kLampMasterCaution, A, 22}, {kLampMasterWarning, R, 23}},
         "RA...... ........ ......AR"},
        {"green lamps raise no master", [](Record& r) { r.Int(kDatumBeacon, 1); },
         {{kLampBeaconLight, G, 0}, {kLampMasterCaution, A, 22}, {kLampMasterWarning, R, 23}},
         "G....... ........ ........"},
        {"a red master caution counts for master warning", [](Record& r) { r.Float(kDatumSuction, 0); },
         {{kLampVacLow, A, 0}, {kLampMasterCaution, R, 22}, {kLampMasterWarning, R, 23}},
         "A....... ........ ......RR"},
        {"positions outside the panel are never written", [](Record& r) { r.Int(kDatumBeacon, 1); },
         {{kLampBeaconLight, R, 24}, {kLampStrobeLight, R, -5}}, "........ ........ ........"},
        // The lamps take their power from the bus: a dead aircraft shows nothing, whatever burns,
        // and any alternator alone powers them, as it powers the switch panel's gear lamps.
        {"battery and alternators off: all dark",
         [&](Record& r) { r.Int(kDatumBattery, 0), allOnFire(r), r.Int(kDatumParkingBrake, 1); },
         {{kLampEngineFire, R, 0}, {kLampParkingBrakes, R, 1}, {kLampGearDown, G, 2}, {kLampMasterWarning, R, 23}},
         "........ ........ ........"},
        {"the fourth alternator alone powers them",
         [&](Record& r) { r.Int(kDatumBattery, 0), r.Int(kDatumAlternator4, 1), r.Int(kDatumParkingBrake, 1); },
         {{kLampParkingBrakes, R, 1}, {kLampGearDown, G, 2}}, ".RG..... ........ ........"},
        {"the first alternator alone powers them", [&](Record& r) { r.Int(kDatumBattery, 0), r.Int(kDatumAlternator1, 1); },
         {{kLampGearDown, G, 2}}, "..G..... ........ ........"},
    };
    for (const Case& c : cases) {
        // A fresh Quiet record per case keeps one case's changes out of the next.
        Record r = Quiet();
        // Where GPS and NAV share a position, NAV's result overwrites GPS's even when NAV is off,
        // and a lens without a colour leaves its position untouched. Masters collect lit amber and
        // red lenses, a master programmed red counts as red, and green lamps raise neither master.
        c.set(r);
        // With the battery and every alternator off all positions stay dark, and any one
        // alternator powers them. The case name labels a failure.
        EXPECT_EQ(Lamps(EvaluateBacklitLamps(r.bytes.data(), Config(c.lenses))), c.lamps) << c.name;
    }
}

TEST(BacklitLamps, FunctionNamesAreExact) {
    // Names match exactly, letter case included. A name matching no function, differently cased or
    // empty, returns kLampFunctionCount.
    EXPECT_EQ(LampFunctionNamed(L"EngineFire"), kLampEngineFire);
    EXPECT_EQ(LampFunctionNamed(L"FuelCrossFeed"), kLampFuelCrossFeed);
    EXPECT_EQ(LampFunctionNamed(L"APMaster"), kLampApMaster);
    EXPECT_EQ(LampFunctionNamed(L"enginefire"), kLampFunctionCount);
    EXPECT_EQ(LampFunctionNamed(L""), kLampFunctionCount);
}

// An aircraft profile's conditions light their functions in place of the rules; where each shows
// and in which colour stays the programming's, and so does the bus that powers them all.
TEST(BacklitLamps, ProfileConditionsReplaceTheRulesOfTheirFunctions) {
    struct Case {
        const char* name;
        std::function<void(Record&)> set;
        std::vector<Programmed> lenses;
        // Only functions listed here are bound; every other programmed function keeps its rule.
        std::map<LampFunction, double> conditions;  // bound functions and what each evaluates to
        const char* lamps;
    };
    const auto onFire = [](Record& r) { r.Int(kDatumEngineFire1, 1); };
    const auto nothing = [](Record&) {};
    // Any nonzero value lights and 0 darkens a lamp its rule would light, while NaN lights
    // nothing. Bound functions light whatever the engine count or aircraft type, still raise
    // unbound masters, and stay dark with the bus off.
    const Case cases[] = {
        {"a false condition darkens a burning engine's lamp", onFire, {{kLampEngineFire, R, 0}, {kLampGearDown, G, 1}},
         {{kLampEngineFire, 0}}, ".G...... ........ ........"},
        {"a true one lights the autopilot the aircraft does not report", nothing, {{kLampApMaster, G, 2}},
         {{kLampApMaster, 1}}, "..G..... ........ ........"},
        {"any value but 0 lights", nothing, {{kLampApMaster, A, 2}}, {{kLampApMaster, -3}}, "..A..... ........ ........"},
        {"a condition that is not a number lights nothing", nothing, {{kLampApMaster, A, 2}},
         {{kLampApMaster, std::nan("")}}, "........ ........ ........"},
        {"unbound functions keep their rules beside bound ones", onFire,
         {{kLampEngineFire, R, 0}, {kLampGearDown, G, 1}}, {{kLampGearDown, 0}}, "R....... ........ ........"},
        // Rules asked only for some aircraft: a bound function lights whatever the aircraft is.
        {"an engine lamp of another engine count, and the rotor of an aeroplane", nothing,
         {{kLampEngine3Fire, R, 0}, {kLampRotorLowRpm, A, 1}}, {{kLampEngine3Fire, 1}, {kLampRotorLowRpm, 1}},
         "RA...... ........ ........"},
        {"lamps lit by conditions raise the unbound masters", nothing,
         {{kLampDoorWarning, R, 0}, {kLampFuelLow, A, 1}, {kLampMasterCaution, A, 22}, {kLampMasterWarning, R, 23}},
         {{kLampDoorWarning, 1}, {kLampFuelLow, 1}}, "RA...... ........ ......AR"},
        {"bound masters follow their own conditions", onFire,
         {{kLampEngineFire, R, 0}, {kLampMasterCaution, A, 22}, {kLampMasterWarning, R, 23}},
         {{kLampMasterCaution, 1}, {kLampMasterWarning, 0}}, "R....... ........ ......A."},
        {"sharing a position, the later function still decides", nothing,
         {{kLampGps, G, 5}, {kLampNav, A, 5}}, {{kLampGps, 1}, {kLampNav, 0}}, "........ ........ ........"},
        {"the bus off: dark whatever the conditions",
         [](Record& r) { r.Int(kDatumBattery, 0); }, {{kLampApMaster, G, 2}, {kLampMasterWarning, R, 23}},
         {{kLampApMaster, 1}, {kLampMasterWarning, 1}}, "........ ........ ........"},
    };
    for (const Case& c : cases) {
        Record r = Quiet();
        c.set(r);
        BacklitPanelProfile profile;
        // Each bound function gets a script whose text is the case's number, written by
        // std::to_wstring.
        for (const auto& [function, value] : c.conditions) profile.conditions[function] = {true, std::to_wstring(value), 1, true};
        // Evaluation reads the text back with std::stod, so each condition yields its case's
        // number, NaN included.
        const auto evaluate = [&](const ProfileScript& condition) { return std::stod(condition.text); };
        // Conditions are decided once from the profile and the programming. They are then passed
        // by pointer, so bound functions follow them, while positions, colours and the bus check
        // stay with the programming.
        const LampConditions conditions = DecideBacklitConditions(profile, Config(c.lenses), evaluate);
        EXPECT_EQ(Lamps(EvaluateBacklitLamps(r.bytes.data(), Config(c.lenses), &conditions)), c.lamps) << c.name;
    }
}

TEST(BacklitLamps, OnlyBoundConditionsOfProgrammedFunctionsAreEvaluated) {
    BacklitPanelProfile profile;
    profile.conditions[kLampApMaster] = {true, L"shown", 1, true};
    profile.conditions[kLampGps] = {true, L"nowhere", 1, true};
    std::vector<std::wstring> evaluated;
    const LampConditions conditions =
        DecideBacklitConditions(profile, Config({{kLampApMaster, G, 0}, {kLampNav, G, 1}}), [&](const ProfileScript& c) {
            evaluated.push_back(c.text);
            return 1.0;
        });
    EXPECT_EQ(evaluated, std::vector<std::wstring>{L"shown"});
    // A function that is both programmed and bound gets a decision. One bound but unprogrammed, or
    // programmed but unbound, gets std::nullopt.
    EXPECT_EQ(conditions[kLampApMaster], true);
    EXPECT_EQ(conditions[kLampGps], std::nullopt);
    EXPECT_EQ(conditions[kLampNav], std::nullopt);
}
