/*
 * Tests ParseDisplayScenario, which turns the "display" lines of a scenario text into
 * DisplayAction records holding a time in milliseconds, device name, display kind, verb, button
 * bits, serial and file. Lines meant for other emulators are passed over. A good line must give
 * exactly one equal action. A bad display line must fail the whole parse, with an error that names
 * the line number and quotes the line. A shared text is read by both ParseScenario and
 * ParseDisplayScenario to show that each keeps only its own lines, and the button-name and
 * device-name lookups are checked directly.
 */
#include "emulator/display/display_scenario.h"

#include <gtest/gtest.h>

#include "emulator/simulator/scenario.h"

using namespace emulator;

namespace {

// One scenario line and the action it must give, compared with ==.
struct GoodLine {
    const char* line;
    DisplayAction expected;
};

// Fills the fields every display line has. With adds buttons, serial and file; where it is not
// used they stay at 0 and empty, so the equality check also proves they were left unset.
DisplayAction Action(uint32_t atMs, const char* device, DisplayKind kind, DisplayVerb verb) {
    DisplayAction action;
    action.atMs = atMs;
    action.device = device;
    action.kind = kind;
    action.verb = verb;
    return action;
}

DisplayAction With(DisplayAction action, uint32_t buttons, const char* serial = "", const char* file = "") {
    action.buttons = buttons;
    action.serial = serial;
    action.file = file;
    return action;
}

}  // namespace

TEST(DisplayScenario, ReadsEachKindOfLine) {
    const auto T = DisplayKind::Text;
    const auto G = DisplayKind::Gauge;
    // Button bits seen here: select 0x1, up 0x2, down 0x4, left 0x8, right 0x10, then numbered
    // buttons from 0x20, so button 3 is 0x20 << 2 = 0x80. Hold and release take several buttons,
    // OR-ed. Tabs, doubled spaces, a trailing CR and a "#" remark are accepted, and a quoted file
    // may hold spaces or "#". The time may be as large as 4294967295, the largest 32-bit value.
    const GoodLine cases[] = {
        {"2000 display text1 plug", Action(2000, "text1", T, DisplayVerb::Plug)},
        {"2000 display gauge1 plug serial GP-1234", With(Action(2000, "gauge1", G, DisplayVerb::Plug), 0, "GP-1234")},
        {"0 display gauge7 unplug", Action(0, "gauge7", G, DisplayVerb::Unplug)},
        {"2500 display text1 page next", Action(2500, "text1", T, DisplayVerb::PageNext)},
        {"2600 display text1 page prev", Action(2600, "text1", T, DisplayVerb::PagePrev)},
        {"3000 display text1 press down", With(Action(3000, "text1", T, DisplayVerb::Press), 0x4)},
        {"3000 display text1 press select", With(Action(3000, "text1", T, DisplayVerb::Press), 0x1)},
        {"3100 display gauge1 press 1", With(Action(3100, "gauge1", G, DisplayVerb::Press), 0x20)},
        {"3100 display gauge1 press 6", With(Action(3100, "gauge1", G, DisplayVerb::Press), 0x400)},
        {"3200 display gauge1 hold up left", With(Action(3200, "gauge1", G, DisplayVerb::Hold), 0x2 | 0x8)},
        {"3300 display gauge1 release right 3", With(Action(3300, "gauge1", G, DisplayVerb::Release), 0x10 | 0x80)},
        {"4000 display gauge1 png \"C:\\frames\\gauge one.png\"",
         With(Action(4000, "gauge1", G, DisplayVerb::Png), 0, "", "C:\\frames\\gauge one.png")},
        {"4000\tdisplay  gauge1 png C:\\x.png\r", With(Action(4000, "gauge1", G, DisplayVerb::Png), 0, "", "C:\\x.png")},
        {"4294967295 display text2 unplug", Action(4294967295u, "text2", T, DisplayVerb::Unplug)},
        {"10 display text2 unplug   # the device leaves", Action(10, "text2", T, DisplayVerb::Unplug)},
        {"10 display gauge1 png \"C:\\#1.png\" # quoted", With(Action(10, "gauge1", G, DisplayVerb::Png), 0, "", "C:\\#1.png")},
    };
    // Each line is parsed alone, so it must give exactly one action.
    for (const GoodLine& c : cases) {
        std::string error;
        const auto actions = ParseDisplayScenario(c.line, &error);
        ASSERT_TRUE(actions.has_value()) << c.line << ": " << error;
        ASSERT_EQ(actions->size(), 1u) << c.line;
        EXPECT_EQ(actions->front(), c.expected) << c.line;
    }
}

TEST(DisplayScenario, RefusesDisplayLinesItDoesNotUnderstand) {
    // Each line breaks one rule of a display line; the remarks say which.
    const char* const cases[] = {
        "x display text1 plug",                  // no time
        "-5 display text1 plug",                 // negative time
        "4294967296 display text1 plug",         // beyond 32 bits
        "100 display",                           // nothing to do
        "100 display text1",                     // no verb
        "100 display panel1 plug",               // neither a text display nor a gauge panel
        "100 display text1 plug serial T-1",     // a text display has no serial
        "100 display gauge1 plug serial",        // serial without a value
        "100 display gauge1 plug GP-1",          // value without the word serial
        "100 display text1 unplug now",          // extra word
        "100 display text1 page",                // page without a direction
        "100 display text1 page up",             // not a direction
        "100 display text1 press",               // no button
        "100 display text1 press 7",             // no such button
        "100 display text1 hold select fire",    // one good button does not save the line
        "100 display gauge1 png",                // no file
        "100 display gauge1 png \"C:\\x.png",    // unclosed quote
        "100 display gauge1 png a.png b.png",    // two files
        "100 display gauge1 fly",                // unknown verb
    };
    for (const char* line : cases) {
        std::string error;
        const std::string text = std::string("# header\n0 run\n") + line + "\n";
        EXPECT_FALSE(ParseDisplayScenario(text, &error).has_value()) << line;
        EXPECT_NE(error.find("line 3"), std::string::npos) << line << ": " << error;
        EXPECT_NE(error.find(line), std::string::npos) << error;
    }
}

// One file drives all the emulators: each takes its own lines and passes over the others'.
TEST(DisplayScenario, SharedFileSplitsBetweenSimulatorAndDisplays) {
    const char* const text =
        "# a cockpit\n"
        "0 run\n"
        "500 simstart\n"
        "2000 display text1 plug\n"
        "2000 display gauge1 plug serial GP-1234\n"
        "2100 panel radio1 plug\n"
        "2500 display text1 page next\n"
        "3000 set \"COM ACTIVE FREQUENCY:1\" 118.5\n"
        "5000 quit\n";
    std::string error;
    const auto simulator = ParseScenario(text, &error);
    ASSERT_TRUE(simulator.has_value()) << error;
    // The simulator keeps run, simstart, set and quit, so "set" is at index 2. The panel and
    // display lines are not its own.
    ASSERT_EQ(simulator->size(), 4u);
    EXPECT_EQ((*simulator)[2].verb, "set");

    const auto displays = ParseDisplayScenario(text, &error);
    ASSERT_TRUE(displays.has_value()) << error;
    // Only the three display lines are kept; the panel line and the simulator lines are passed
    // over.
    ASSERT_EQ(displays->size(), 3u);
    EXPECT_EQ((*displays)[0].device, "text1");
    EXPECT_EQ((*displays)[1].serial, "GP-1234");
    EXPECT_EQ((*displays)[2].verb, DisplayVerb::PageNext);

    // A broken simulator line is the simulator's to refuse, and a broken display line the displays'.
    EXPECT_TRUE(ParseDisplayScenario("100 fly\n", &error).has_value());
    // Each parser accepts lines that belong to another, however wrong they are. A broken display
    // line and a panel line with extra words still let the simulator parse succeed.
    EXPECT_TRUE(ParseScenario("100 display text1 fly\n100 panel x y z\n", &error).has_value());
}

TEST(DisplayScenario, ButtonNamesAndDeviceNames) {
    EXPECT_EQ(SoftButtonBitOf("select"), 0x1u);
    EXPECT_EQ(SoftButtonBitOf("right"), 0x10u);
    EXPECT_EQ(SoftButtonBitOf("1"), 0x20u);
    EXPECT_EQ(SoftButtonBitOf("6"), 0x400u);
    // Button names are case-sensitive, and numbering starts at 1.
    EXPECT_EQ(SoftButtonBitOf("Select"), 0u);
    EXPECT_EQ(SoftButtonBitOf("0"), 0u);
    EXPECT_EQ(DisplayKindOfName("text"), DisplayKind::Text);
    // The kind comes from the start of the name: "text" alone is accepted, and so is "gauge"
    // followed by digits. "atext1" is refused, so the word must open the name.
    EXPECT_EQ(DisplayKindOfName("gauge12"), DisplayKind::Gauge);
    EXPECT_EQ(DisplayKindOfName("radio1"), std::nullopt);
    EXPECT_EQ(DisplayKindOfName("atext1"), std::nullopt);
}
