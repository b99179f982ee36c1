// The six text pages' lines and cursor machines, from their data and selection.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <vector>

#include "pages/text/talvo_adf_rules.h"
#include "pages/text/talvo_autopilot_rules.h"
#include "pages/text/talvo_com_rules.h"
#include "pages/text/talvo_dme_rules.h"
#include "pages/text/talvo_vorhdg_rules.h"
#include "pages/text/talvo_xpndr_rules.h"

// Readable failures: the selection, then the events.
void PrintTo(const CursorResult& result, std::ostream* out) {
    *out << "{" << result.selection << ", {";
    // Events are printed as ints, because a uint8_t streamed directly would print as a character.
    for (const uint8_t event : result.events) *out << int(event) << " ";
    *out << "}}";
}
void PrintTo(const AutopilotResult& result, std::ostream* out) {
    *out << "{handled " << result.handled << ", " << result.selection << ", mode " << result.lateralMode << ", {";
    for (const uint8_t event : result.events) *out << int(event) << " ";
    *out << "}}";
}

namespace {

// Single-button masks; cases combine them with | to press several buttons in one call.
constexpr uint32_t S = kTalvoSelect;
constexpr uint32_t U = kTalvoUp;
constexpr uint32_t D = kTalvoDown;
constexpr float kInfinityF = std::numeric_limits<float>::infinity();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// One call per entry, as presses arrive one after another.
CursorResult Walk(CursorTable table, int32_t selection, std::initializer_list<uint32_t> presses) {
    // Each press starts from the selection the previous one left, and the events are concatenated,
    // so one expected result checks a whole sequence.
    CursorResult walked{selection, {}};
    for (const uint32_t buttons : presses) {
        const CursorResult step = PressButtons(table, walked.selection, buttons);
        walked.selection = step.selection;
        walked.events.insert(walked.events.end(), step.events.begin(), step.events.end());
    }
    return walked;
}

struct WalkCase {
    int32_t start;
    std::initializer_list<uint32_t> presses;
    CursorResult expected;
};

void ExpectWalks(CursorTable table, std::initializer_list<WalkCase> cases) {
    int index = 0;
    for (const WalkCase& c : cases) {
        // The index identifies which entry of the list failed.
        EXPECT_EQ(Walk(table, c.start, c.presses), c.expected) << "case " << index;
        ++index;
    }
}

TalvoLines Lines(const wchar_t* a, const wchar_t* b, const wchar_t* c) { return {a, b, c}; }

}  // namespace

// --- COM/NAV -------------------------------------------------------------------------------

TEST(ComPage, LinesMarkTheSelectedField) {
    // Fields are active COM, standby COM, active NAV and standby NAV. Each nibble prints as a
    // decimal digit after a leading 1, so 0x1850 reads 118.50 and 0x0870 reads 108.70.
    const ComData data{0x1850, 0x2000, 0x0870, 0x0950};
    struct Case {
        int32_t selection;
        TalvoLines lines;
    };
    // Selection 0 and 3 bracket the active COM and NAV fields. 1 and 2 mark standby COM's whole
    // and fractional parts with > and <, and 4 and 5 do the same for standby NAV. The edit states
    // 6 to 9 use » and « on those four parts.
    const Case cases[] = {
        {0, Lines(L"  COM1    NAV1  ", L"[118.50] 108.70 ", L" 120.00  109.50 ")},
        {3, Lines(L"  COM1    NAV1  ", L" 118.50 [108.70]", L" 120.00  109.50 ")},
        {1, Lines(L"  COM1    NAV1  ", L" 118.50  108.70 ", L">120.00  109.50 ")},
        {2, Lines(L"  COM1    NAV1  ", L" 118.50  108.70 ", L" 120.00< 109.50 ")},
        {6, Lines(L"  COM1    NAV1  ", L" 118.50  108.70 ", L"\u00BB120.00  109.50 ")},
        {9, Lines(L"  COM1    NAV1  ", L" 118.50  108.70 ", L" 120.00  109.50\u00AB")},
        {8, Lines(L"  COM1    NAV1  ", L" 118.50  108.70 ", L" 120.00 \u00BB109.50 ")},
    };
    for (const Case& c : cases) EXPECT_EQ(ComLines(data, c.selection, true), c.lines) << c.selection;
    // The row is 16 characters, the width the device shows.
    EXPECT_EQ(ComLines(data, 0, true)[1].size(), 16u);
}

TEST(ComPage, RadioTwoHasItsOwnTitleAndEvents) {
    // The bool picks radio one (true) or two. The event name tables are indexed by radio first,
    // then by event.
    EXPECT_EQ(ComLines({}, 0, false)[0], L"  COM2    NAV2  ");
    EXPECT_STREQ(kComEventNames[1][kComSwap], "COM2_RADIO_SWAP");
    EXPECT_STREQ(kComEventNames[1][kNavFractionDown], "NAV2_RADIO_FRACT_DEC_CARRY");
    EXPECT_STREQ(kComEventNames[0][kComSwap], "COM_STBY_RADIO_SWAP");
}

TEST(ComPage, NibblesAboveNineShowAsTwoDigits) {
    // The nibble A prints as "10", so the row grows to 17 characters. A zero active NAV reads
    // 100.00.
    EXPECT_EQ(ComLines({0x1A50, 0, 0, 0}, 5, true)[1], L" 1110.50  100.00 ");
}

TEST(ComPage, Cursor) {
    // Down steps through 0 to 5 and wraps, and Up steps back. Select on 0 or 3 swaps. Select on 1,
    // 2, 4 or 5 enters edit states 6 to 9, where Up and Down send that part's events and Select
    // returns. For example 0, Down, Down, Select reaches 7 for the COM fraction.
    ExpectWalks(ComCursor(), {
        {0, {D, D, S}, {7, {}}},
        {7, {U}, {7, {kComFractionUp}}},
        {0, {S}, {0, {kComSwap}}},
        {3, {S}, {3, {kNavSwap}}},
        {0, {D, D, D, D, D}, {5, {}}},
        {5, {D}, {0, {}}},
        {0, {U}, {5, {}}},
        {1, {S, U, D, S}, {1, {kComWholeUp, kComWholeDown}}},
        {4, {S, D, S}, {4, {kNavWholeDown}}},
        {5, {S, U, S}, {5, {kNavFractionUp}}},
        {2, {S, D, S}, {2, {kComFractionDown}}},
        {0, {D | U}, {0, {}}},     // within one call: Up to 5, then Down back to 0
    });
}

// --- ADF -----------------------------------------------------------------------------------

TEST(AdfPage, Lines) {
    struct Case {
        AdfData data;
        int32_t selection;
        TalvoLines lines;
    };
    // Fields are the ident flag, the frequency and the radial. The top five nibbles give
    // thousands, hundreds, tens, units and tenths, so 0x03445000 reads 0344.5. The radial is
    // wrapped into range, so -90 shows 270.00, 725.5 shows 5.50 and exactly 360 stays 360.00,
    // while infinity and NaN show dashes. Selection 0 brackets the ident state, 1 and 2 mark the
    // whole and tenths parts, and 3 and 4 are their edit states.
    const Case cases[] = {
        {{1, 0x03445000, -90.0f}, 0, Lines(L" ADF  [ON] ", L" 0344.5 ", L" 270.00\u00B0")},
        {{0, 0x03445000, 725.5f}, 1, Lines(L" ADF   OFF  ", L">0344.5 ", L" 005.50\u00B0")},
        {{0, 0x03445000, 360.0f}, 4, Lines(L" ADF   OFF  ", L" 0344.5\u00AB", L" 360.00\u00B0")},
        {{0, 0x01234000, 0.0f}, 3, Lines(L" ADF   OFF  ", L"\u00BB0123.4 ", L" 000.00\u00B0")},
        // The thousands digit keeps the sign of the shifted value.
        {{0, static_cast<int32_t>(0x81234000), 0.0f}, 2, Lines(L" ADF   OFF  ", L" -8123.4<", L" 000.00\u00B0")},
        {{0, 0, kInfinityF}, 2, Lines(L" ADF   OFF  ", L" 0000.0<", L" ---.--\u00B0")},
        {{0, 0, std::nanf("")}, 2, Lines(L" ADF   OFF  ", L" 0000.0<", L" ---.--\u00B0")},
        {{0, 0, 3.0e38f}, 2, {L" ADF   OFF  ", L" 0000.0<",
                              L" " + PrintfText("%06.2lf", std::fmod(double(3.0e38f), 360.0)) + L"\u00B0"}},
    };
    for (const Case& c : cases) EXPECT_EQ(AdfLines(c.data, c.selection), c.lines) << c.selection;
}

TEST(AdfPage, Cursor) {
    // Only 0 to 2 are reached by Up and Down, which wrap: three Downs return to 0, and Up from 0
    // gives 2. Select on 1 or 2 enters an edit state where Up and Down send that part's events.
    ExpectWalks(AdfCursor(), {
        {0, {S}, {0, {kAdfIdentToggle}}},
        {0, {D, D, D}, {0, {}}},
        {0, {U}, {2, {}}},
        {1, {S, U, D, S}, {1, {kAdfWholeUp, kAdfWholeDown}}},
        {2, {S, U, D, S}, {2, {kAdfTenthsUp, kAdfTenthsDown}}},
    });
}

// --- DME -----------------------------------------------------------------------------------

TEST(DmePage, LinesShowTheSelectedReceiver) {
    // Distances come first, then speeds, one of each per receiver. Negative, NaN or infinite
    // values show dashes, 0 shows as zeros, and the distance is rounded to one decimal (1234.56
    // reads 1234.6).
    const DmeData data{{-1.0f, 12.34f}, {140.0f, -1.0f}};
    EXPECT_EQ(DmeLines(data, 0), Lines(L" DME     [R1]", L" ---- NM", L" 0140.0 Knots"));
    EXPECT_EQ(DmeLines(data, 1), Lines(L" DME     [R2]", L" 0012.3 NM", L" --- Knots"));
    const DmeData reaches{{1234.56f, std::nanf("")}, {0.0f, kInfinityF}};
    EXPECT_EQ(DmeLines(reaches, 0), Lines(L" DME     [R1]", L" 1234.6 NM", L" 0000.0 Knots"));
    EXPECT_EQ(DmeLines(reaches, 1), Lines(L" DME     [R2]", L" ---- NM", L" --- Knots"));
}

TEST(DmePage, OnlySelectSwitchesTheReceiver) {
    // Select switches between the two receivers even when pressed with Up and Down. Without Select
    // the result is empty, which means no change.
    EXPECT_EQ(PressDmeButtons(0, S), 1);
    EXPECT_EQ(PressDmeButtons(1, S), 0);
    EXPECT_EQ(PressDmeButtons(0, S | U | D), 1);
    EXPECT_EQ(PressDmeButtons(0, U), std::nullopt);
    EXPECT_EQ(PressDmeButtons(0, D), std::nullopt);
    EXPECT_EQ(PressDmeButtons(1, 0), std::nullopt);
}

// --- Transponder ---------------------------------------------------------------------------

TEST(XpndrPage, Lines) {
    // Selections 0 to 3 put ^ under the thousands to units digit. The edit states 4 to 7 put -
    // under the same digit, so 7 marks the units and 5 the hundreds.
    EXPECT_EQ(XpndrLines(0x1200, 0), Lines(L"   Transponder   ", L"     1200       ", L"     ^          "));
    EXPECT_EQ(XpndrLines(0x7654, 7), Lines(L"   Transponder   ", L"     7654       ", L"        -       "));
    EXPECT_EQ(XpndrLines(0x7654, 5)[2], L"      -         ");
    EXPECT_EQ(XpndrLines(0, 0)[0].size(), 17u);  // kept whole; the device shows 16
}

TEST(XpndrPage, Cursor) {
    // Unlike the COM cursor, Down here moves from 0 to 3, and four Ups wrap back to 0. Select
    // moves digit n into edit state n+4, and in a combined press Select acts before Up: S|U from 0
    // enters 4 and sends the thousands increment.
    ExpectWalks(XpndrCursor(), {
        {0, {D, S, U}, {7, {kXpndr1Up}}},
        {0, {S | U}, {4, {kXpndr1000Up}}},
        {0, {U, U, U, U}, {0, {}}},
        {1, {S, D, S}, {1, {kXpndr100Down}}},
        {2, {S, U, D, S}, {2, {kXpndr10Up, kXpndr10Down}}},
        {3, {S, D}, {7, {kXpndr1Down}}},
        {4, {D}, {4, {kXpndr1000Down}}},
    });
    EXPECT_STREQ(kXpndrEventNames[kXpndr1Up], "XPNDR_1_INC");
}

// --- Autopilot -----------------------------------------------------------------------------

TEST(AutopilotPage, Lines) {
    AutopilotData data{};
    // The row 0 label shows ALT when the altitude lock is on and --- when it is off, as the last
    // check below shows. The altitude target is zero-padded to six digits.
    data.master = 1;
    data.altitudeLock = 1;
    data.altitudeTarget = 4500;
    data.verticalSpeedTarget = -1500;
    data.headingLock = 1;
    data.approachHold = 1;  // HDG is shown first
    // Selection 0 and 4 bracket ALT and AP. 1, 3 and 5 mark the altitude target, the vertical
    // speed and the lateral mode, and 6, 7 and 8 are their edit states with « and ».
    EXPECT_EQ(AutopilotLines(data, 0), Lines(L"[ALT]   004500 ", L" VS      -1500 ", L" AP      HDG "));
    EXPECT_EQ(AutopilotLines(data, 6)[0], L" ALT    004500\u00AB");
    EXPECT_EQ(AutopilotLines(data, 3)[1], L" VS      -1500<");
    EXPECT_EQ(AutopilotLines(data, 7)[1], L" VS      -1500\u00AB");
    EXPECT_EQ(AutopilotLines(data, 4)[2], L"[AP]     HDG ");
    EXPECT_EQ(AutopilotLines(data, 5)[2], L" AP     <HDG>");
    EXPECT_EQ(AutopilotLines(data, 8)[2], L" AP     \u00ABHDG\u00BB");

    struct Case {
        int32_t master, heading, nav, approach, backcourse;
        const wchar_t* line2;
    };
    // With several modes on, the first of HDG, NAV, APR and BC is shown. With the master off, the
    // AP field reads --, and with no mode on, the mode field reads ---.
    const Case cases[] = {
        {0, 0, 0, 0, 0, L" --      --- "},
        {1, 0, 1, 1, 1, L" AP      NAV "},
        {1, 0, 0, 1, 1, L" AP      APR "},
        {0, 0, 0, 0, 1, L" --      BC  "},
    };
    for (const Case& c : cases) {
        AutopilotData modes{};
        modes.master = c.master;
        modes.headingLock = c.heading;
        modes.nav1Lock = c.nav;
        modes.approachHold = c.approach;
        modes.backcourseHold = c.backcourse;
        EXPECT_EQ(AutopilotLines(modes, 0)[2], c.line2);
    }
    EXPECT_EQ(AutopilotLines({}, 1)[0], L" ---    000000<");
}

TEST(AutopilotPage, FieldsAreWalkedWithSingleButtons) {
    struct Case {
        int32_t start;
        std::vector<uint32_t> presses;
        int32_t selection;
        std::vector<uint8_t> events;
    };
    // Up and Down walk 0, 1, 3, 4, 5 and wrap, skipping 2. Select on 0 or 4 sends the altitude
    // hold or master toggle. Select on 1 or 3 enters an edit state where Up and Down change the
    // altitude or vertical speed, and Select returns.
    const Case cases[] = {
        {0, {D, D, D, D}, 5, {}},
        {0, {D, D, D, D, D}, 0, {}},
        {5, {U}, 4, {}},
        {0, {U, U, U, U, U}, 0, {}},
        {0, {S}, 0, {kApAltHold}},
        {4, {S}, 4, {kApMasterToggle}},
        {1, {S, U, D, S}, 1, {kApAltUp, kApAltDown}},
        {3, {S, U, D, S}, 3, {kApVsUp, kApVsDown}},
        {2, {S, U, D}, 2, {}},  // no such state: nothing moves it
    };
    for (const Case& c : cases) {
        int32_t selection = c.start;
        std::vector<uint8_t> events;
        for (const uint32_t buttons : c.presses) {
            // A single button is handled true even in state 2, where nothing happens.
            const AutopilotResult result = PressAutopilotButtons(selection, kLateralNone, buttons);
            EXPECT_TRUE(result.handled);
            EXPECT_EQ(result.lateralMode, kLateralNone);
            selection = result.selection;
            events.insert(events.end(), result.events.begin(), result.events.end());
        }
        EXPECT_EQ(selection, c.selection) << c.start;
        EXPECT_EQ(events, c.events) << c.start;
    }
}

TEST(AutopilotPage, LateralModeSteps) {
    using Events = std::vector<uint8_t>;
    struct Case {
        int32_t mode;
        uint32_t button;
        int32_t newMode;
        Events events;
    };
    // In the lateral edit state 8, Up cycles None, HDG, NAV, APR, BC, None, and Down goes the
    // other way. Each step sends on for the new mode and off for the others, in HDG, NAV, APR, BC
    // order; None sends four offs. The mode is passed in and returned, so the caller keeps it
    // between presses.
    const Case cases[] = {
        {kLateralNone, U, kLateralHdg, Events{kApHdgOn, kApNavOff, kApAprOff, kApBcOff}},
        {kLateralHdg, U, kLateralNav, Events{kApHdgOff, kApNavOn, kApAprOff, kApBcOff}},
        {kLateralNav, U, kLateralApr, Events{kApHdgOff, kApNavOff, kApAprOn, kApBcOff}},
        {kLateralBc, U, kLateralNone, Events{kApHdgOff, kApNavOff, kApAprOff, kApBcOff}},
        {kLateralNone, D, kLateralBc, Events{kApHdgOff, kApNavOff, kApAprOff, kApBcOn}},
        {kLateralApr, D, kLateralNav, Events{kApHdgOff, kApNavOn, kApAprOff, kApBcOff}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PressAutopilotButtons(8, c.mode, c.button), (AutopilotResult{true, 8, c.newMode, c.events}))
            << c.mode << " " << c.button;
    }
    // Select enters the lateral mode's edit state and leaves it again, without a step.
    EXPECT_EQ(PressAutopilotButtons(5, kLateralNav, S), (AutopilotResult{true, 8, kLateralNav, {}}));
    EXPECT_EQ(PressAutopilotButtons(8, kLateralNav, S), (AutopilotResult{true, 5, kLateralNav, {}}));
}

TEST(AutopilotPage, AnythingButOneOfTheThreeButtonsDoesNothing) {
    // Exactly one of the three buttons must be pressed. Combinations, no button, or an extra bit
    // such as 0x8 give handled false with the selection and mode unchanged.
    for (const uint32_t buttons : {S | U, S | D, U | D, 0u, 0x8u, S | 0x8u}) {
        EXPECT_EQ(PressAutopilotButtons(8, kLateralHdg, buttons), (AutopilotResult{false, 8, kLateralHdg, {}}))
            << buttons;
    }
}

// --- VOR/HDG -------------------------------------------------------------------------------

TEST(VorHdgPage, Lines) {
    const double pi = 3.1415926535;
    struct Case {
        VorHdgData data;
        int32_t selection;
        const wchar_t* line1;
    };
    // Course and heading are radians shown as whole degrees: 2π+0.1 shows 005, a tiny negative
    // shows 359, and 2π itself shows 360. Infinite, NaN or huge values show ---. Selection 0 and 2
    // mark the course and heading, and 1 and 3 are their edit states.
    const Case cases[] = {
        {{2 * pi + 0.1, 0.0}, 0, L" >005\u00B0    000\u00B0  "},
        {{pi, -0.0001}, 1, L" \u00BB180\u00B0    359\u00B0  "},
        {{0.0, pi / 2}, 2, L"  000\u00B0    090\u00B0< "},
        {{0.0, 2 * pi}, 3, L"  000\u00B0    360\u00B0\u00AB "},
        {{kInfinity, std::nan("")}, 0, L" >---\u00B0    ---\u00B0  "},
        {{1e308, -1e308}, 0, L" >---\u00B0    ---\u00B0  "},
    };
    for (const Case& c : cases) {
        // The page always has an empty third row.
        EXPECT_EQ(VorHdgLines(c.data, c.selection), Lines(L"  VOR     HDG   ", c.line1, L"")) << c.selection;
    }
}

TEST(VorHdgPage, Cursor) {
    // Up and Down only swap between 0 and 2. Select on either enters its edit state, where Up and
    // Down send course or heading-bug events, and S|U from 0 enters state 1 and sends one course
    // increment.
    ExpectWalks(VorHdgCursor(), {
        {0, {U}, {2, {}}},
        {0, {D}, {2, {}}},
        {2, {U}, {0, {}}},
        {0, {S, U, D, S}, {0, {kVorCourseUp, kVorCourseDown}}},
        {2, {S, U, D, S}, {2, {kHeadingBugUp, kHeadingBugDown}}},
        {0, {S | U}, {1, {kVorCourseUp}}},
    });
}

// --- Reading the data records --------------------------------------------------------------

TEST(TalvoData, RecordsAreReadInDefinitionOrder) {
    // Each reader takes its fields in order from raw bytes: 4-byte ints or floats, and 8-byte
    // doubles.
    uint8_t bytes[32] = {};
    const int32_t ints[8] = {1, 2, 3, 4, 5, 6, 7, -8};
    std::memcpy(bytes, ints, sizeof ints);
    // The autopilot record is eight ints, with master first, backcourse hold fifth and the
    // vertical speed target last.
    const AutopilotData autopilot = ReadAutopilotData(bytes);
    EXPECT_EQ(autopilot.master, 1);
    EXPECT_EQ(autopilot.backcourseHold, 5);
    EXPECT_EQ(autopilot.verticalSpeedTarget, -8);
    const ComData com = ReadComData(bytes);
    EXPECT_EQ(com.navStandby, 4);
    // The transponder code is a single int read at the given pointer, here the second int.
    EXPECT_EQ(ReadXpndrCode(bytes + 4), 2);

    const float floats[4] = {1.5f, 2.5f, 3.5f, 4.5f};
    std::memcpy(bytes, floats, sizeof floats);
    // DME floats are the two distances, then the two speeds.
    const DmeData dme = ReadDmeData(bytes);
    EXPECT_EQ(dme.distance[1], 2.5f);
    EXPECT_EQ(dme.speed[0], 3.5f);

    const double doubles[2] = {0.25, -0.5};
    std::memcpy(bytes + 1, doubles, sizeof doubles);  // no alignment is assumed
    // Two doubles read from an odd address, with the heading bug second.
    const VorHdgData vor = ReadVorHdgData(bytes + 1);
    EXPECT_EQ(vor.headingBug, -0.5);

    const int32_t adf[3] = {1, 0x03445000, 0};
    std::memcpy(bytes, adf, sizeof adf);
    const float radial = -90.0f;
    // The radial overwrites the third int, so the ADF record is two ints followed by a float at
    // byte 8.
    std::memcpy(bytes + 8, &radial, sizeof radial);
    const AdfData adfData = ReadAdfData(bytes);
    EXPECT_EQ(adfData.frequency, 0x03445000);
    EXPECT_EQ(adfData.radial, -90.0f);
}
