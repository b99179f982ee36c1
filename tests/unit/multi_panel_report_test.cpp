/*
 * Checks the panel's report layer. It formats values into five digit cells, reads the simulator's
 * record from fixed byte offsets, and decides power and failure. It lays out the display report:
 * byte 0 is 0, the upper display is bytes 1-5, the lower is bytes 6-10, and the lamps sit at
 * kMultiLampByte. It fits that report to a device's length, and turns the previous and current
 * input reports into a mode and simulator events.
 */
#include "panels/multi_panel_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr uint8_t B = kMultiDigitBlank;
constexpr uint8_t M = kMultiDigitMinus;
// Five blank cells: what a dark display or an unused lower display shows.
constexpr MultiDigits kBlank = {B, B, B, B, B};

// Zero everywhere except these two power entries, so no hold is engaged and no failure is set.
// Clearing either entry unpowers it, as the tests below do.
MultiRecord Powered() {
    MultiRecord r{};
    r.power[1] = 1;  // circuit avionics
    r.power[4] = 1;  // alternator 2
    return r;
}

// The upper display is read from byte 1 and the lower from byte 6.
MultiDigits Display(const std::array<uint8_t, kMultiDisplayReportBytes>& report, size_t first) {
    MultiDigits d;
    std::memcpy(d.data(), report.data() + first, 5);
    return d;
}

// Input report bytes 1-3; byte 0 is the report id.
struct Report {
    uint8_t b1, b2, b3;
};

// Builds the four-byte reports with id 0 and keeps only the events, dropping the decoded mode.
std::vector<MultiEventSend> EventsOf(Report before, Report now, uint8_t mode, const MultiRecord& record) {
    const uint8_t p[4] = {0, before.b1, before.b2, before.b3};
    const uint8_t c[4] = {0, now.b1, now.b2, now.b3};
    return DecodeMultiInput(p, c, mode, record).events;
}

// Joins names with single spaces and appends "=data" only when data is nonzero, so
// {kAutoThrottleArm, 1} reads "AUTO_THROTTLE_ARM=1" and no events read "".
std::string Names(const std::vector<MultiEventSend>& events) {
    std::string text;
    for (const MultiEventSend& e : events) {
        text += (text.empty() ? "" : " ") + std::string(kMultiEventNames[e.event]);
        if (e.data != 0) text += "=" + std::to_string(e.data);
    }
    return text;
}

}  // namespace

// In these cases the altitude form shows hundreds with two trailing zeros and no sign: 99999 gives
// 9,9,9,0,0, and 123456 keeps only 234. The vertical-speed form does the same but puts a minus
// just before the first digit. The three-digit form truncates, keeps the last three digits and
// blanks the first two.
TEST(MultiDigits, Formats) {
    struct Case {
        const char* format;
        float x;
        MultiDigits digits;
    };
    const Case cases[] = {
        {"alt", 12300, {1, 2, 3, 0, 0}},
        {"alt", 500, {0, 0, 5, 0, 0}},
        {"alt", -2500, {0, 2, 5, 0, 0}},  // no sign shown
        {"alt", 99999, {9, 9, 9, 0, 0}},
        {"alt", 123456, {2, 3, 4, 0, 0}},  // beyond five digits the upper digits wrap
        {"vs", -1500, {M, 1, 5, 0, 0}},
        {"vs", -500, {B, M, 5, 0, 0}},
        {"vs", 800, {B, B, 8, 0, 0}},
        {"vs", 1200, {B, 1, 2, 0, 0}},
        {"vs", 12000, {B, 2, 0, 0, 0}},
        {"vs", 0, {B, B, 0, 0, 0}},
        {"vs", -999.9f, {B, M, 9, 0, 0}},  // not below -999.9: no room taken for the thousands
        {"three", 5, {B, B, 0, 0, 5}},
        {"three", 250, {B, B, 2, 5, 0}},
        {"three", 359.9f, {B, B, 3, 5, 9}},  // truncated, not rounded
        {"three", 1234, {B, B, 2, 3, 4}},
        {"three", std::nanf(""), {B, B, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::string format = c.format;
        // Any format name other than "alt" or "vs" selects ThreeDigits.
        const MultiDigits digits = format == "alt" ? AltitudeDigits(c.x, false)
                                   : format == "vs" ? VerticalSpeedDigits(c.x, false)
                                                    : ThreeDigits(c.x, false);
        EXPECT_EQ(digits, c.digits) << c.format << " " << c.x;
    }
    // Huge values do not overflow the conversion (the sanitizers watch it): still digits.
    for (uint8_t digit : AltitudeDigits(-3.0e38f, false)) EXPECT_LE(digit, 9);
    // A true second argument blanks every cell, whatever the format.
    EXPECT_EQ(AltitudeDigits(12300, true), kBlank);
    EXPECT_EQ(VerticalSpeedDigits(-1500, true), kBlank);
    EXPECT_EQ(ThreeDigits(250, true), kBlank);
}

// Writes int32 and float fields in host byte order at their offsets; every other byte stays zero.
// Offset 24 is the seventh four-byte power entry, which together with offset 0 makes the record
// powered.
TEST(MultiRecordLayout, FieldsAtTheirOffsets) {
    uint8_t bytes[kMultiRecordBytes] = {};
    auto putInt = [&](size_t offset, int32_t v) { std::memcpy(bytes + offset, &v, 4); };
    auto putFloat = [&](size_t offset, float v) { std::memcpy(bytes + offset, &v, 4); };
    putInt(0, 1);
    putInt(24, 1);  // alternator 4
    putFloat(28, 12300);
    putFloat(32, -1500);
    putFloat(36, 270);
    putFloat(40, 120);
    putFloat(44, 45);
    putInt(48, 1);
    putInt(80, 1);
    putInt(88, 2);
    const MultiRecord r = ParseMultiRecord(bytes);
    EXPECT_TRUE(IsMultiPowered(r));
    EXPECT_EQ(r.altitude, 12300);
    EXPECT_EQ(r.verticalSpeed, -1500);
    EXPECT_EQ(r.heading, 270);
    EXPECT_EQ(r.airspeed, 120);
    EXPECT_EQ(r.course, 45);
    EXPECT_EQ(r.throttleArm, 1);
    EXPECT_EQ(r.airspeedHold, 1);
    EXPECT_EQ(r.partialPanelElectrical, 0);
    // A failure value of 2 is kept as written and still counts as failed, so any nonzero value is
    // a failure.
    EXPECT_EQ(r.partialPanelAvionics, 2);
    EXPECT_TRUE(IsMultiFailed(r));
}

// Power needs entry 0 together with a source such as entry 6; either alone is not enough.
TEST(MultiRecordLayout, PowerNeedsAvionicsAndASource) {
    MultiRecord r{};
    r.power[0] = 1;
    EXPECT_FALSE(IsMultiPowered(r));  // avionics without battery or alternator
    r.power[6] = 1;
    EXPECT_TRUE(IsMultiPowered(r));
    r.power[0] = 0;
    EXPECT_FALSE(IsMultiPowered(r));  // a source without avionics
}

// ALT and VS both show altitude above and vertical speed below. IAS, HDG and CRS show their
// reference in three digits above and leave the lower display blank. Mode 7, outside the known
// modes, blanks both.
TEST(MultiDisplays, EachModeShowsItsReference) {
    MultiRecord r = Powered();
    r.altitude = 12300;
    r.verticalSpeed = -1500;
    r.airspeed = 250;
    r.heading = 5;
    r.course = 180;
    struct Case {
        uint8_t mode;
        MultiDigits upper, lower;
    };
    const Case cases[] = {
        {kModeAlt, {1, 2, 3, 0, 0}, {M, 1, 5, 0, 0}}, {kModeVs, {1, 2, 3, 0, 0}, {M, 1, 5, 0, 0}},
        {kModeIas, {B, B, 2, 5, 0}, kBlank},          {kModeHdg, {B, B, 0, 0, 5}, kBlank},
        {kModeCrs, {B, B, 1, 8, 0}, kBlank},          {7, kBlank, kBlank},
    };
    for (const Case& c : cases) {
        const auto report = FormatMultiDisplays(c.mode, r);
        EXPECT_EQ(report[0], 0);
        EXPECT_EQ(Display(report, 1), c.upper) << int(c.mode);
        EXPECT_EQ(Display(report, 6), c.lower) << int(c.mode);
    }
}

// Each engaged flag alone lights exactly its own lamp bit. Meanwhile `all` gathers every flag, set
// to -1, so after the loop it lights all eight bits (0xFF) in another mode too.
TEST(MultiDisplays, LampsFollowTheEngagedModes) {
    struct Case {
        int32_t MultiRecord::*engaged;
        uint8_t lamp;
    };
    const Case cases[] = {
        {&MultiRecord::master, 0x01},       {&MultiRecord::headingLock, 0x02},  {&MultiRecord::nav1Lock, 0x04},
        {&MultiRecord::airspeedHold, 0x08}, {&MultiRecord::altitudeLock, 0x10}, {&MultiRecord::verticalHold, 0x20},
        {&MultiRecord::approachHold, 0x40}, {&MultiRecord::backcourseHold, 0x80},
    };
    MultiRecord all = Powered();
    for (const Case& c : cases) {
        MultiRecord r = Powered();
        r.*c.engaged = 1;
        all.*c.engaged = -1;  // any value but 0 is engaged
        EXPECT_EQ(FormatMultiDisplays(kModeAlt, r)[kMultiLampByte], c.lamp);
    }
    EXPECT_EQ(FormatMultiDisplays(kModeHdg, all)[kMultiLampByte], 0xFF);
    // Arming the auto-throttle leaves the lamp byte unchanged.
    all.throttleArm = 1;  // has no lamp
    EXPECT_EQ(FormatMultiDisplays(kModeHdg, all)[kMultiLampByte], 0xFF);
}

// Losing power or either partial-panel failure blanks both displays and turns every lamp off in
// each mode from kModeAlt to kModeCrs. The loop relies on those modes being consecutive values.
TEST(MultiDisplays, UnpoweredOrFailedIsBlankWithoutLamps) {
    MultiRecord engaged = Powered();
    engaged.altitude = 12300;
    engaged.master = 1;
    engaged.headingLock = 1;
    MultiRecord unpowered = engaged;
    unpowered.power[1] = 0;
    MultiRecord electrical = engaged;
    electrical.partialPanelElectrical = 1;
    MultiRecord avionics = engaged;
    avionics.partialPanelAvionics = 1;
    for (const MultiRecord* r : {&unpowered, &electrical, &avionics}) {
        for (uint8_t mode = kModeAlt; mode <= kModeCrs; ++mode) {
            const auto report = FormatMultiDisplays(mode, *r);
            EXPECT_EQ(Display(report, 1), kBlank) << int(mode);
            EXPECT_EQ(Display(report, 6), kBlank) << int(mode);
            EXPECT_EQ(report[kMultiLampByte], 0) << int(mode);
        }
    }
    // With power and no failure, the same record lights master and heading: 0x01 | 0x02 = 0x03.
    EXPECT_EQ(FormatMultiDisplays(kModeAlt, engaged)[kMultiLampByte], 0x03);
}

// The closed report is 13 bytes: id 0, ten cells of 0x0F, then two zero bytes.
TEST(MultiDisplays, ClosedReportAndShortDevices) {
    EXPECT_EQ(ClosedMultiDisplays(), (std::array<uint8_t, kMultiClosedReportBytes>{
                                         0, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0, 0}));
    // The sample lamp byte 0x13 is 0x01 | 0x02 | 0x10.
    const uint8_t report[kMultiDisplayReportBytes] = {0, 1, 2, 3, 0, 0, B, B, 8, 0, 0, 0x13};
    struct Case {
        size_t length;
        std::vector<uint8_t> written;
    };
    const Case cases[] = {
        {12, {0, 1, 2, 3, 0, 0, B, B, 8, 0, 0, 0x13}},
        {11, {0, 1, 2, 3, 0, 0, B, B, 8, 0, 0}},  // the digits without the lamps
        {5, {0, 1, 2, 3, 0}},
        {16, {0, 1, 2, 3, 0, 0, B, B, 8, 0, 0, 0x13, 0, 0, 0, 0}},
        {0, {}},
    };
    // The report is cut or zero-padded to the device's length. At 11 the lamp byte is dropped, and
    // a length of 0 writes nothing.
    for (const Case& c : cases) EXPECT_EQ(FitMultiReport(report, sizeof report, c.length), c.written) << c.length;
}

// Only the low five bits belong to the selector: exactly one set bit names a mode, while none or
// several keep the current one. 0xE8 has only 0x08 among them, so it gives HDG.
TEST(MultiSelector, OneBitNamesAPositionAnythingElseKeepsTheMode) {
    struct Case {
        uint8_t bits, current, mode;
    };
    const Case cases[] = {
        {0x01, kModeCrs, kModeAlt}, {0x02, kModeAlt, kModeVs},  {0x04, kModeAlt, kModeIas},
        {0x08, kModeAlt, kModeHdg}, {0x10, kModeAlt, kModeCrs}, {0x00, kModeHdg, kModeHdg},
        {0x03, kModeHdg, kModeHdg},  // two positions at once
        {0xE8, kModeAlt, kModeHdg},  // encoder and AP bits are not the selector's
    };
    for (const Case& c : cases) EXPECT_EQ(ModeFromSelector(c.bits, c.current), c.mode) << int(c.bits);
}

// The encoder (0x20 up, 0x40 down) and the buttons act only on bits newly set since the previous
// report. The mode is taken from the selector first, so 0x01 to 0x28 becomes HDG and then steps
// the heading bug. Events come in bit order: AP, then byte 2's buttons, then byte 3's levers.
TEST(MultiInputEvents, PressesSendTheirEvents) {
    MultiRecord r = Powered();
    struct Case {
        const char* name;
        uint8_t mode;
        Report before, now;
        const char* events;
    };
    const Case cases[] = {
        {"encoder up in ALT", kModeAlt, {0x01, 0, 0}, {0x21, 0, 0}, "AP_ALT_VAR_INC"},
        {"encoder down in VS", kModeVs, {0x02, 0, 0}, {0x42, 0, 0}, "AP_VS_VAR_DEC"},
        {"encoder up in IAS", kModeIas, {0x04, 0, 0}, {0x24, 0, 0}, "AP_SPD_VAR_INC"},
        {"encoder down in HDG", kModeHdg, {0x08, 0, 0}, {0x48, 0, 0}, "HEADING_BUG_DEC"},
        {"encoder up in CRS", kModeCrs, {0x10, 0, 0}, {0x30, 0, 0}, "VOR1_OBI_INC"},
        {"turned to HDG and stepped at once", kModeAlt, {0x01, 0, 0}, {0x28, 0, 0}, "HEADING_BUG_INC"},
        {"encoder held", kModeAlt, {0x21, 0, 0}, {0x21, 0, 0}, ""},
        {"AP", kModeAlt, {0, 0, 0}, {0x80, 0, 0}, "AP_MASTER"},
        {"AP held, HDG pressed", kModeAlt, {0x80, 0, 0}, {0x80, 0x01, 0}, "AP_PANEL_HEADING_HOLD"},
        {"every button", kModeAlt, {0, 0, 0}, {0x80, 0x7F, 0},
         "AP_MASTER AP_PANEL_HEADING_HOLD AP_NAV1_HOLD AP_PANEL_SPEED_HOLD AP_PANEL_ALTITUDE_HOLD AP_VS_HOLD "
         "AP_APR_HOLD AP_BC_HOLD"},
        {"released", kModeAlt, {0x80, 0x7F, 0x0F}, {0, 0, 0}, ""},
        {"flaps and trim", kModeAlt, {0, 0, 0}, {0, 0, 0x0F}, "FLAPS_DECR FLAPS_INCR ELEV_TRIM_DN ELEV_TRIM_UP"},
        {"flaps down", kModeAlt, {0, 0, 0}, {0, 0, 0x02}, "FLAPS_INCR"},
        {"auto-throttle on", kModeAlt, {0, 0, 0}, {0, 0x80, 0}, "AUTO_THROTTLE_ARM=1"},
        {"auto-throttle held on", kModeAlt, {0, 0x80, 0}, {0, 0x80, 0}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Names(EventsOf(c.before, c.now, c.mode, r)), c.events) << c.name;
}

// Without power, or with a failure, the encoder, the AP button and the panel buttons are dropped,
// but the levers and the auto-throttle switch still send events.
TEST(MultiInputEvents, AutopilotControlsNeedPowerAndNoFailureLeversDoNot) {
    MultiRecord unpowered = Powered();
    unpowered.power[4] = 0;
    MultiRecord failed = Powered();
    failed.partialPanelAvionics = 1;
    for (const MultiRecord* r : {&unpowered, &failed}) {
        EXPECT_EQ(Names(EventsOf({0x01, 0, 0}, {0xE1, 0x7F, 0x0F}, kModeAlt, *r)),
                  "FLAPS_DECR FLAPS_INCR ELEV_TRIM_DN ELEV_TRIM_UP");
        EXPECT_EQ(Names(EventsOf({0, 0, 0}, {0, 0x80, 0}, kModeAlt, *r)), "AUTO_THROTTLE_ARM=1");
    }
}

// The switch sends only when its new position differs from the simulator's arm. Turning it off
// while armed sends the arm event with data 0; turning it off while already off sends nothing.
TEST(MultiInputEvents, AutoThrottleSwitchOnlyMovesTheSimulatorsArm) {
    MultiRecord armed = Powered();
    armed.throttleArm = 1;
    // Already where the simulator is: nothing.
    EXPECT_EQ(Names(EventsOf({0, 0, 0}, {0, 0x80, 0}, kModeAlt, armed)), "");
    EXPECT_EQ(EventsOf({0, 0x80, 0}, {0, 0, 0}, kModeAlt, armed), (std::vector<MultiEventSend>{{kAutoThrottleArm, 0}}));
    EXPECT_EQ(Names(EventsOf({0, 0x80, 0}, {0, 0, 0}, kModeAlt, Powered())), "");
}

// Only bits set now and not before count: 0x04 to 0x0C leaves the single new bit 0x08, so the mode
// becomes HDG. Two new bits at once keep the mode.
TEST(MultiInputEvents, ModeFollowsNewlyPressedSelectorBits) {
    const MultiRecord r = Powered();
    struct Case {
        Report before, now;
        uint8_t mode, after;
    };
    const Case cases[] = {
        {{0x01, 0, 0}, {0x08, 0, 0}, kModeAlt, kModeHdg},
        {{0x08, 0, 0}, {0x08, 0, 0}, kModeAlt, kModeAlt},  // the same position: no new bit
        {{0x00, 0, 0}, {0x0C, 0, 0}, kModeAlt, kModeAlt},  // two positions at once
        {{0x04, 0, 0}, {0x0C, 0, 0}, kModeAlt, kModeHdg},  // one newly pressed among two set
    };
    for (const Case& c : cases) {
        const uint8_t p[4] = {0, c.before.b1, c.before.b2, c.before.b3};
        const uint8_t cur[4] = {0, c.now.b1, c.now.b2, c.now.b3};
        EXPECT_EQ(DecodeMultiInput(p, cur, c.mode, r).mode, c.after) << int(c.now.b1);
    }
}
