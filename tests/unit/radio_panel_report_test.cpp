/*
 * Tests the radio panel's built-in behaviour with no profile: BCD and float values turned into
 * five digit codes, the display report for each selector mode, raw input decoded into device
 * state, built-in events per mode, the encoder filter's timing, and the raw record layout. In the
 * report byte 0 stays 0, and the upper active and standby displays start at 1 and 6, the lower
 * ones at 11 and 16. A digit code is the digit itself, 0xD0 plus the digit marks the digit before
 * the decimal point, and 0xFF is blank.
 */
#include "panels/radio_panel_report.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Digits = std::array<uint8_t, 5>;

// A powered record with everything available; tests change what they need.
RadioRecord Powered() {
    RadioRecord r{};
    r.power[0] = 1;  // avionics master
    r.power[2] = 1;  // battery
    return r;
}

// lower defaults to kNoMode, so only the upper half has a position.
RadioDeviceState InMode(uint8_t upper, uint8_t lower = kNoMode) {
    RadioDeviceState s = NewRadioDeviceState();
    s[kUpperModule + kModeByte] = upper;
    s[kLowerModule + kModeByte] = lower;
    return s;
}

Digits Upper(const std::array<uint8_t, kRadioDisplayReportBytes>& report, bool standby) {
    Digits d;
    std::memcpy(d.data(), report.data() + (standby ? 6 : 1), 5);
    return d;
}

constexpr Digits kBlank = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

}  // namespace

TEST(RadioDigits, Formats) {
    // Bcd16Digits puts a 1 before the four nibbles, so 0x2345 shows 123.45. Bcd32Digits uses the
    // top four nibbles, so 0x03450000 shows 0345.0. DecimalDigits leaves the first cell blank and
    // keeps one decimal, so 12.34 shows 012.3.
    EXPECT_EQ(Bcd16Digits(0x2345), (Digits{0x01, 0x02, 0xD3, 0x04, 0x05}));  // 123.45
    EXPECT_EQ(Bcd32Digits(0x03450000), (Digits{0x00, 0x03, 0x04, 0xD5, 0x00}));  // 0345.0
    EXPECT_EQ(DecimalDigits(12.34f), (Digits{0xFF, 0x00, 0x01, 0xD2, 0x03}));
    EXPECT_EQ(DecimalDigits(140.0f), (Digits{0xFF, 0x01, 0x04, 0xD0, 0x00}));
    EXPECT_EQ(DecimalDigits(1234.5f), (Digits{0xFF, 0x02, 0x03, 0xD4, 0x05}));  // beyond 999.9 wraps
    EXPECT_EQ(DecimalDigits(3.0e38f)[0], 0xFF);  // huge values do not overflow the conversion
}

TEST(RadioDisplays, EachModeShowsItsValues) {
    RadioRecord r = Powered();
    r.comActive[0] = 0x2345;
    r.comStandby[0] = 0x1850;
    r.navActive[1] = 0x0850;
    r.adfStandby = 0x03450000;
    r.transponder = 0x1200;
    r.dme[0] = 12.34f;
    r.dmeSpeed[0] = 140.0f;
    struct Case {
        uint8_t mode;
        Digits active, standby;
    };
    // NAV2 reads navActive[1], so 0x0850 shows 108.50 and an unset standby shows 100.00. DME shows
    // dme[0] as active and dmeSpeed[0] as standby, and XPDR leaves its active display blank.
    const Case cases[] = {
        {kCom1, {0x01, 0x02, 0xD3, 0x04, 0x05}, {0x01, 0x01, 0xD8, 0x05, 0x00}},
        {kNav2, {0x01, 0x00, 0xD8, 0x05, 0x00}, {0x01, 0x00, 0xD0, 0x00, 0x00}},
        {kAdf, {0x00, 0x00, 0x00, 0xD0, 0x00}, {0x00, 0x03, 0x04, 0xD5, 0x00}},
        {kXpdr, kBlank, {0xFF, 0x01, 0x02, 0x00, 0x00}},
        {kDme, {0xFF, 0x00, 0x01, 0xD2, 0x03}, {0xFF, 0x01, 0x04, 0xD0, 0x00}},
        {kNoMode, kBlank, kBlank},
    };
    for (const Case& c : cases) {
        const auto report = FormatRadioDisplays(InMode(c.mode), r);
        EXPECT_EQ(Upper(report, false), c.active) << int(c.mode);
        EXPECT_EQ(Upper(report, true), c.standby) << int(c.mode);
        // Byte 0 of the report is 0 in every mode.
        EXPECT_EQ(report[0], 0);
    }
}

TEST(RadioDisplays, DmeNeedsDistanceAndSpeedAndShowsItsMarkWhileTheButtonIsHeld) {
    RadioRecord r = Powered();
    r.dme[0] = 12.34f;
    // Only the distance is set, so both DME displays stay blank.
    RadioDeviceState s = InMode(kDme);
    EXPECT_EQ(Upper(FormatRadioDisplays(s, r), false), kBlank);  // speed 0
    EXPECT_EQ(Upper(FormatRadioDisplays(s, r), true), kBlank);
    // Holding the button with DME selection 0 replaces the standby display with the mark codes and
    // blanks the active one.
    s[kButtonByte] = 1;
    s[kDmeSelectionByte] = 0;
    r.partialPanelAvionics = 2;  // the mark is shown whatever the status
    EXPECT_EQ(Upper(FormatRadioDisplays(s, r), true), (Digits{0xFF, 0xE0, 0x02, 0xE0, 0xFF}));
    EXPECT_EQ(Upper(FormatRadioDisplays(s, r), false), kBlank);
}

TEST(RadioDisplays, UnavailableModeBlanksOnlyItsModuleAndUnpoweredBlanksAll) {
    RadioRecord r = Powered();
    r.comActive[0] = 0x2345;
    r.comActive[1] = 0x2000;
    // COM1 unavailable blanks only the upper module; the lower COM2 still shows 0x2000 as 120.00,
    // with 0x01 at offset 11 and 0xD0 at 13.
    r.comStatus[0] = 2;
    const auto report = FormatRadioDisplays(InMode(kCom1, kCom2), r);
    EXPECT_EQ(Upper(report, false), kBlank);
    EXPECT_EQ(report[11], 0x01);
    EXPECT_EQ(report[13], 0xD0);
    r.comStatus[0] = 3;  // 3 counts as available
    EXPECT_EQ(Upper(FormatRadioDisplays(InMode(kCom1), r), false)[1], 0x02);

    // With power[0] and power[1] cleared, the report is all blank even though power[2] is still
    // set.
    RadioRecord off = r;
    off.power[0] = 0;
    off.power[1] = 0;
    EXPECT_EQ(FormatRadioDisplays(InMode(kCom1), off), BlankRadioDisplays());
    RadioRecord noSource = r;
    noSource.power[2] = 0;
    noSource.power[6] = 1;  // alternator 4 is a source too
    // power[6] alone, with the battery off, still counts as powered.
    EXPECT_TRUE(IsPowered(noSource));
}

TEST(RadioInput, DecodesSelectorsButtonsAndKnobs) {
    RadioDeviceState s = NewRadioDeviceState();
    // The transponder pair is set beforehand to show that decoding leaves it alone.
    s[kTransponderPairByte] = 1;
    // One call decodes all three input bytes: the upper selector, both halves' buttons and knobs,
    // and the lower selector.
    DecodeRadioInput(0x04 | 0x10, 0x40 | 0x08, 0x01 | 0x08 | 0x40, s);
    EXPECT_EQ(s[kUpperModule + kModeByte], kNav1);  // lowest set bit wins
    EXPECT_EQ(s[kUpperModule + kButtonByte], 1);
    EXPECT_EQ(s[kUpperModule + kFractIncByte], 1);
    EXPECT_EQ(s[kUpperModule + kWholeDecByte], 1);
    EXPECT_EQ(s[kLowerModule + kModeByte], kAdf);  // byte 2 bit 3
    EXPECT_EQ(s[kLowerModule + kWholeIncByte], 1);
    EXPECT_EQ(s[kTransponderPairByte], 1);  // kept
    // NewRadioDeviceState starts the DME selection at 1, as the unpowered DME case below also
    // shows.
    EXPECT_EQ(s[kDmeSelectionByte], 1);

    // 0x80 in the first byte alone moves the lower selector to COM1 and leaves the upper one at no
    // position; all zeros leave both at none.
    DecodeRadioInput(0x80, 0x00, 0x00, s);
    EXPECT_EQ(s[kUpperModule + kModeByte], kNoMode);
    EXPECT_EQ(s[kLowerModule + kModeByte], kCom1);
    DecodeRadioInput(0x00, 0x00, 0x00, s);
    EXPECT_EQ(s[kLowerModule + kModeByte], kNoMode);
}

TEST(RadioEvents, KnobsAndButtonsByMode) {
    const RadioRecord r = Powered();
    RadioDeviceState s = InMode(kCom2);
    // Bytes indexed without a module offset act on the upper half, as the COM2 events show.
    s[kButtonByte] = s[kWholeIncByte] = s[kFractDecByte] = 1;
    const std::vector<RadioEventSlot> com = RadioEventsFor(s, r);
    const std::vector<RadioEventSlot> expected = {
        {false, kSwapRow, kCom2}, {false, kWholeIncRow, kCom2}, {false, kFractDecRow, kCom2}};
    EXPECT_EQ(com, expected);

    // Transponder: tens with the whole knob, units with the fraction knob, then the button
    // switches to thousands and hundreds after the knob events of the same report.
    RadioDeviceState x = InMode(kXpdr);
    x[kWholeIncByte] = x[kFractIncByte] = x[kButtonByte] = 1;
    EXPECT_EQ(RadioEventsFor(x, r),
              (std::vector<RadioEventSlot>{{true, kXpndr1Inc, kXpdr}, {true, kXpndr10Inc, kXpdr}}));
    // The previous call's button flipped the pair stored in x, so the same knobs now step hundreds
    // and thousands.
    x[kButtonByte] = 0;
    EXPECT_EQ(RadioEventsFor(x, r),
              (std::vector<RadioEventSlot>{{true, kXpndr100Inc, kXpdr}, {true, kXpndr1000Inc, kXpdr}}));

    RadioDeviceState d = InMode(kDme);
    d[kButtonByte] = 1;
    // The DME button sends no event but flips the selection from 1 to 0.
    EXPECT_TRUE(RadioEventsFor(d, r).empty());
    EXPECT_EQ(d[kDmeSelectionByte], 0);
}

TEST(RadioEvents, NothingWithoutPowerOrForAnUnavailableModule) {
    RadioRecord r = Powered();
    RadioDeviceState s = InMode(kCom1, kNav1);
    s[kUpperModule + kWholeIncByte] = 1;
    s[kLowerModule + kWholeIncByte] = 1;
    // A comStatus of 1 makes COM1 unavailable, so only the lower NAV1 knob sends its event.
    r.comStatus[0] = 1;
    EXPECT_EQ(RadioEventsFor(s, r), (std::vector<RadioEventSlot>{{false, kWholeIncRow, kNav1}}));
    // Clearing power[0] alone silences both halves even though power[2] stays set.
    r.power[0] = 0;
    EXPECT_TRUE(RadioEventsFor(s, r).empty());
    RadioDeviceState d = InMode(kDme);
    d[kButtonByte] = 1;
    EXPECT_TRUE(RadioEventsFor(d, r).empty());
    EXPECT_EQ(d[kDmeSelectionByte], 1);  // unpowered: the button does nothing
}

TEST(RadioKnobFilter, DropsBounceAndEverySecondFastStep) {
    // Each step is a report with the knob bit, following a report without it.
    struct Step {
        uint8_t knobBits;
        uint32_t at;
        bool accepted;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Reversals are dropped within 100 ms, and a same-way step under 150 ms after an accepted one
    // is dropped, so at 100 ms apart only every second step passes. Both knob bits in one report
    // (0x05) are each first steps, so 10 ms later they still pass. The clock wraps as unsigned
    // 32-bit: 0xFFFFFFF0 to 0x20 is 48 ms, which counts as a fast step.
    const Case cases[] = {
        {"reversal within 100 ms", {{0x01, 1000, true}, {0x02, 1060, false}}},
        {"reversal after 100 ms", {{0x01, 1000, true}, {0x02, 1100, true}}},
        {"same way 100 ms apart", {{0x01, 1000, true}, {0x01, 1100, false}, {0x01, 1200, true}}},
        {"same way 200 ms apart", {{0x01, 1000, true}, {0x01, 1200, true}, {0x01, 1400, true}}},
        {"two knobs in one report", {{0x05, 1000, true}, {0x05, 1010, true}}},
        {"clock wraps", {{0x04, 0xFFFFFFF0u, true}, {0x04, 0x00000020u, false}}},
    };
    for (const Case& c : cases) {
        // Each case starts with fresh filters, and each step is an edge from a report without knob
        // bits.
        auto filters = NewRadioEncoderFilters();
        for (const Step& step : c.steps) {
            const uint8_t none[4] = {0, 0, 0, 0};
            const uint8_t knob[4] = {0, 0, 0, step.knobBits};
            EXPECT_EQ(AcceptRadioReport(none, knob, filters, step.at), step.accepted) << c.name << " at " << step.at;
        }
    }
}

TEST(RadioKnobFilter, SelectorAndButtonEdgesAreAlwaysAccepted) {
    auto filters = NewRadioEncoderFilters();
    const uint8_t before[4] = {0, 0x01, 0x00, 0x00};
    const uint8_t after[4] = {0, 0x01, 0x40, 0x02};  // button pressed, fraction knob in the same report
    // A selector or button edge is accepted whatever the timing, even with a knob bit in the same
    // report.
    EXPECT_TRUE(AcceptRadioReport(before, after, filters, 5));
    const uint8_t same[4] = {0, 0x01, 0x40, 0x00};
    EXPECT_TRUE(AcceptRadioReport(after, same, filters, 6));  // nothing new: code 0
}

TEST(RadioRecord, ParsesTheLittleEndianFieldsAtTheirOffsets) {
    uint8_t bytes[kRadioRecordBytes] = {};
    const int32_t com = 0x1850;
    const float dme = 5.5f;
    const int32_t avionics = 7;
    std::memcpy(bytes + 32, &com, 4);
    std::memcpy(bytes + 80, &dme, 4);
    std::memcpy(bytes + 116, &avionics, 4);
    // The record keeps comStandby[0] at offset 32, dme[1] at 80 and partialPanelAvionics at 116,
    // each four bytes.
    const RadioRecord r = ParseRadioRecord(bytes);
    EXPECT_EQ(r.comStandby[0], 0x1850);
    EXPECT_FLOAT_EQ(r.dme[1], 5.5f);
    EXPECT_EQ(r.partialPanelAvionics, 7);
}
