/*
 * Tests the built-in switch panel rules, without a profile. ParseSwitchRecord reads the aircraft's
 * state record from raw bytes. DecodeSwitchInput turns the previous and current input reports,
 * plus that record, into simulator events. MagnetoPosition reads the rotary switch from report
 * bytes 2 and 3. SwitchGearLamps and FitSwitchLampReport build the gear lamp output and size it
 * for the device.
 */
#include "panels/switch_panel_report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Input report bytes 1-3; byte 0 is the report id.
struct Report {
    uint8_t b1, b2, b3;
};

// Zero data is left out of the text, so "=data" appears only for nonzero values.
std::string Names(const std::vector<SwitchEventSend>& events) {
    std::string text;
    for (const SwitchEventSend& e : events) {
        text += (text.empty() ? "" : " ") + std::string(kSwitchEventNames[e.event]);
        if (e.data != 0) text += "=" + std::to_string(e.data);
    }
    return text;
}

std::string EventsOf(Report before, Report now, const SwitchRecord& record) {
    // Index 0 stays zero as the report id, which the decoder does not read as a switch.
    const uint8_t p[4] = {0, before.b1, before.b2, before.b3};
    const uint8_t c[4] = {0, now.b1, now.b2, now.b3};
    return Names(DecodeSwitchInput(p, c, record));
}

// Byte 1 of an input report.
constexpr uint8_t kBattery = 0x01, kAlternator = 0x02, kAvionics = 0x04, kFuelPump = 0x08, kDeIce = 0x10,
                  kPitot = 0x20, kCowl = 0x40, kPanelLights = 0x80;
// Byte 2: beacon, nav, strobe, taxi, landing, magneto positions 1-3. Byte 3: magneto 4-5, gear.
constexpr uint8_t kBeacon = 0x01, kLanding = 0x10, kMag1 = 0x20, kMag2 = 0x40, kMag3 = 0x80;
constexpr uint8_t kMag4 = 0x01, kMag5 = 0x02, kLeverUp = 0x04, kLeverDown = 0x08;

}  // namespace

TEST(SwitchRecord, ParsesEveryFieldAtItsOffset) {
    // Each 4-byte slot gets its number, counted from 1, as an int, or as that number divided by
    // 100 as a float for bytes 48 to 63 and from byte 96 on. For example, the slot at byte 48 is
    // number 13 and reads as 0.13 in cowlFlaps[0]. The slot at byte 88 is number 23 and reads as
    // the int gearHandle.
    uint8_t bytes[kSwitchRecordBytes] = {};
    for (size_t at = 0; at < kSwitchRecordBytes; at += 4) {
        const int32_t n = static_cast<int32_t>(at / 4 + 1);
        const float f = static_cast<float>(n) / 100.0f;
        const bool isFloat = (at >= 48 && at < 64) || at >= 96;
        // memcpy places each value's bytes without any alignment or aliasing assumptions about the
        // buffer.
        std::memcpy(bytes + at, isFloat ? static_cast<const void*>(&f) : static_cast<const void*>(&n), 4);
    }
    const SwitchRecord r = ParseSwitchRecord(bytes);
    EXPECT_EQ(r.battery, 1);
    EXPECT_EQ(r.alternators[0], 2);
    EXPECT_EQ(r.alternators[3], 5);
    EXPECT_EQ(r.avionics, 6);
    EXPECT_EQ(r.fuelPumps[0], 7);
    EXPECT_EQ(r.fuelPumps[3], 10);
    EXPECT_EQ(r.antiIce, 11);
    EXPECT_EQ(r.pitotHeat, 12);
    EXPECT_FLOAT_EQ(r.cowlFlaps[0], 0.13f);
    EXPECT_FLOAT_EQ(r.cowlFlaps[3], 0.16f);
    EXPECT_EQ(r.lights[0], 17);
    EXPECT_EQ(r.lights[5], 22);
    EXPECT_EQ(r.gearHandle, 23);
    EXPECT_EQ(r.gearRetractable, 24);
    EXPECT_FLOAT_EQ(r.gearCenter, 0.25f);
    EXPECT_FLOAT_EQ(r.gearLeft, 0.26f);
    EXPECT_FLOAT_EQ(r.gearRight, 0.27f);
}

TEST(SwitchInput, EventsForEachReport) {
    // The aircraft as the switches in kAllOff leave it: nothing on.
    const SwitchRecord dark{};
    // lit has the battery, the first alternator, the avionics and the beacon on; everything else
    // is off.
    SwitchRecord lit{};
    lit.battery = 1;
    lit.alternators[0] = 1;
    lit.avionics = 1;
    lit.lights[1] = 1;  // beacon
    struct Case {
        const char* name;
        Report before, now;
        const SwitchRecord& record;
        const char* events;
    };
    const Report off{0, 0, 0};
    // On a change, each on/off switch that differs from the record is toggled, once per differing
    // engine for the per-engine switches, and avionics is set to the panel's position. Cowl flaps,
    // de-ice, magneto and gear act only when their own bits change, even against a disagreeing
    // record, as the held rows show. Cowl flaps send 0 to open and 16383 to close. Magneto
    // position n sends n-1 to all four engines, and with two bits set the lower position wins.
    // Only a rising lever bit moves the gear; when both rise, up wins.
    const Case cases[] = {
        {"agrees: nothing", off, off, dark, ""},
        {"battery on", off, {kBattery, 0, 0}, dark, "TOGGLE_MASTER_BATTERY"},
        {"alternator: every engine", off, {kAlternator, 0, 0}, dark,
         "TOGGLE_ALTERNATOR1 TOGGLE_ALTERNATOR2 TOGGLE_ALTERNATOR3 TOGGLE_ALTERNATOR4"},
        {"alternator: only engines that differ", {kAlternator, 0, 0}, off, lit, "TOGGLE_MASTER_BATTERY TOGGLE_ALTERNATOR1 "
                                                                               "TOGGLE_BEACON_LIGHTS AVIONICS_MASTER_SET"},
        {"fuel pumps", off, {kFuelPump, 0, 0}, dark,
         "TOGGLE_ELECT_FUEL_PUMP1 TOGGLE_ELECT_FUEL_PUMP2 TOGGLE_ELECT_FUEL_PUMP3 TOGGLE_ELECT_FUEL_PUMP4"},
        {"pitot and panel lights", off, {kPitot | kPanelLights, 0, 0}, dark, "PITOT_HEAT_TOGGLE PANEL_LIGHTS_TOGGLE"},
        {"light groups in order", off, {0, 0x1F, 0}, dark,
         "TOGGLE_BEACON_LIGHTS TOGGLE_NAV_LIGHTS STROBES_TOGGLE TOGGLE_TAXI_LIGHTS LANDING_LIGHTS_TOGGLE"},
        {"avionics set with its position", off, {kAvionics, 0, 0}, dark, "AVIONICS_MASTER_SET=1"},
        {"avionics off against the record", {kBattery | kAlternator | kAvionics, kBeacon, 0},
         {kBattery | kAlternator, kBeacon, 0}, lit,
         "TOGGLE_ALTERNATOR2 TOGGLE_ALTERNATOR3 TOGGLE_ALTERNATOR4 AVIONICS_MASTER_SET"},
        // Another switch moving brings the battery back to the panel's position.
        {"followed whichever switch moved", {0, kLanding, 0}, off, lit,
         "TOGGLE_MASTER_BATTERY TOGGLE_ALTERNATOR1 TOGGLE_BEACON_LIGHTS AVIONICS_MASTER_SET"},
        {"cowl flaps open", off, {kCowl, 0, 0}, dark, "COWLFLAP1_SET COWLFLAP2_SET COWLFLAP3_SET COWLFLAP4_SET"},
        {"cowl flaps closed", {kCowl, 0, 0}, off, dark,
         "COWLFLAP1_SET=16383 COWLFLAP2_SET=16383 COWLFLAP3_SET=16383 COWLFLAP4_SET=16383"},
        {"cowl flaps held: nothing", {kCowl, 0, 0}, {kCowl, 0, 0}, dark, ""},
        {"de-ice on", off, {kDeIce, 0, 0}, dark, "ANTI_ICE_SET=1"},
        {"de-ice off", {kDeIce, 0, 0}, off, dark, "ANTI_ICE_SET"},
        {"de-ice held: nothing", {kDeIce, 0, 0}, {kDeIce, 0, 0}, dark, ""},
        {"magneto 1", off, {0, kMag1, 0}, dark, "MAGNETO1_SET MAGNETO2_SET MAGNETO3_SET MAGNETO4_SET"},
        {"magneto 2", {0, kMag1, 0}, {0, kMag2, 0}, dark,
         "MAGNETO1_SET=1 MAGNETO2_SET=1 MAGNETO3_SET=1 MAGNETO4_SET=1"},
        {"magneto 3", {0, kMag2, 0}, {0, kMag3, 0}, dark,
         "MAGNETO1_SET=2 MAGNETO2_SET=2 MAGNETO3_SET=2 MAGNETO4_SET=2"},
        {"magneto 4", {0, kMag3, 0}, {0, 0, kMag4}, dark,
         "MAGNETO1_SET=3 MAGNETO2_SET=3 MAGNETO3_SET=3 MAGNETO4_SET=3"},
        {"magneto 5", {0, 0, kMag4}, {0, 0, kMag5}, dark,
         "MAGNETO1_SET=4 MAGNETO2_SET=4 MAGNETO3_SET=4 MAGNETO4_SET=4"},
        {"magneto between positions: nothing", {0, kMag2, 0}, off, dark, ""},
        {"magneto held: nothing", {0, kMag2, 0}, {0, kMag2, 0}, dark, ""},
        {"magneto two bits: the lower position", {0, kMag2, 0}, {0, kMag1 | kMag2, 0}, dark,
         "MAGNETO1_SET MAGNETO2_SET MAGNETO3_SET MAGNETO4_SET"},
        {"gear up", off, {0, 0, kLeverUp}, dark, "GEAR_UP"},
        {"gear up held: nothing", {0, 0, kLeverUp}, {0, 0, kLeverUp}, dark, ""},
        {"gear down", {0, 0, kLeverUp}, {0, 0, kLeverDown}, dark, "GEAR_DOWN"},
        {"gear up released: nothing", {0, 0, kLeverUp}, off, dark, ""},
        {"gear both bits rising: up only", off, {0, 0, kLeverUp | kLeverDown}, dark, "GEAR_UP"},
    };
    for (const Case& c : cases) EXPECT_EQ(EventsOf(c.before, c.now, c.record), c.events) << c.name;
}

// kMag1 to kMag3 in byte 2 and kMag4 and kMag5 in byte 3 give positions 1 to 5, and no magneto bit
// gives 0. With two bits set the lower position wins, so kMag3 with kMag5 is 3, and the gear lever
// bit in byte 3 is ignored.
TEST(SwitchInput, MagnetoPositions) {
    const struct {
        uint8_t b2, b3;
        int position;
    } cases[] = {{0, 0, 0}, {kMag1, 0, 1}, {kMag2, 0, 2}, {kMag3, 0, 3}, {0, kMag4, 4}, {0, kMag5, 5},
                 {kMag3, kMag5, 3}, {0, kLeverUp, 0}};
    for (const auto& c : cases) {
        // Byte 1 stays zero, so only bytes 2 and 3 can affect the result.
        const uint8_t report[4] = {0, 0, c.b2, c.b3};
        EXPECT_EQ(MagnetoPosition(report), c.position) << int(c.b2) << " " << int(c.b3);
    }
}

// A leg counts as down above 0.99 (green) and up below 0.01 (dark); anything between, the ends
// included, is in transit (red). So the edge row lights nose red 0x08 and left red 0x10, giving
// 0x18, while 0.009 is up. The battery or any alternator powers the lamps, no power gives 0, and
// fixed gear gives no report at all.
TEST(SwitchLamps, GearLegsAndPower) {
    struct Case {
        const char* name;
        int32_t battery, alternator3, retractable;
        float center, left, right;
        std::optional<uint8_t> lamps;
    };
    const Case cases[] = {
        {"down, in transit, up", 1, 0, 1, 1.0f, 0.5f, 0.0f, 0x11},
        {"all down", 1, 0, 1, 1.0f, 1.0f, 1.0f, 0x07},
        {"all in transit", 1, 0, 1, 0.5f, 0.5f, 0.5f, 0x38},
        {"all up", 1, 0, 1, 0.0f, 0.0f, 0.0f, 0x00},
        {"edges: 0.99 in transit, 0.01 in transit, below up", 1, 0, 1, 0.99f, 0.01f, 0.009f, 0x18},
        {"just above 0.99 down", 1, 0, 1, 0.995f, 0.0f, 0.0f, 0x01},
        {"alternator alone powers", 0, 1, 1, 1.0f, 0.5f, 0.0f, 0x11},
        {"no power: dark", 0, 0, 1, 1.0f, 0.5f, 0.0f, 0x00},
        {"fixed gear: no report", 1, 0, 0, 1.0f, 1.0f, 1.0f, std::nullopt},
    };
    for (const Case& c : cases) {
        SwitchRecord r{};
        r.battery = c.battery;
        // Using the third alternator shows that any engine's alternator gives power, not only the
        // first.
        r.alternators[2] = c.alternator3;
        r.gearRetractable = c.retractable;
        r.gearCenter = c.center;
        r.gearLeft = c.left;
        r.gearRight = c.right;
        EXPECT_EQ(SwitchGearLamps(r), c.lamps) << c.name;
    }
}

TEST(SwitchLamps, ReportFitsTheDevice) {
    // The report is a zero report id and then the lamp byte, padded with zeros or cut to the given
    // length. Length 1 keeps only the id, and 0 gives an empty report.
    EXPECT_EQ(FitSwitchLampReport(0x11, 2), (std::vector<uint8_t>{0, 0x11}));
    EXPECT_EQ(FitSwitchLampReport(0x11, 4), (std::vector<uint8_t>{0, 0x11, 0, 0}));
    EXPECT_EQ(FitSwitchLampReport(0x11, 1), (std::vector<uint8_t>{0}));
    EXPECT_TRUE(FitSwitchLampReport(0x11, 0).empty());
}
