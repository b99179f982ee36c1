#include "emulator/panels/panel_scenario.h"

#include <gtest/gtest.h>

#include "emulator/display/display_scenario.h"
#include "emulator/panels/panel_timeline.h"
#include "emulator/simulator/scenario.h"

using namespace emulator;

namespace {

struct Sent {
    uint32_t atMs;
    PanelBits report;
    bool operator==(const Sent&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Sent& sent) {
    out << sent.atMs << ":";
    for (uint8_t byte : sent.report) out << " " << std::hex << static_cast<int>(byte) << std::dec;
    return out;
}

// The reports the scenario's input lines send, in order.
std::vector<Sent> ReportsOf(const std::string& text) {
    const PanelScenario scenario = ParsePanelScenario(text);
    EXPECT_TRUE(scenario.errors.empty()) << (scenario.errors.empty() ? "" : scenario.errors.front());
    std::vector<Sent> sent;
    for (const PanelStep& step : PanelTimeline(scenario.actions)) {
        if (scenario.actions[step.action].verb == PanelVerb::Input) sent.push_back({step.atMs, step.report});
    }
    return sent;
}

struct LineCase {
    const char* line;
    std::vector<Sent> reports;
};

}  // namespace

// Each control lands on the bits the add-on's report decoders read for it, from the panel's
// starting positions: radio COM1 above and below (byte 1 = 0x81), multi on ALT (0x01), switch
// panel off with magnetos off and gear down (0x00 0x20 0x08).
TEST(PanelScenario, EachControlSendsItsReportBits) {
    const uint32_t half = kDetentMs / 2;
    const LineCase cases[] = {
        {"100 panel radio1 select upper nav2", {{100, {0, 0x88, 0, 0}}}},
        {"100 panel radio1 select upper xpdr", {{100, {0, 0xC0, 0, 0}}}},
        {"100 panel radio1 select lower xpdr", {{100, {0, 0x01, 0x20, 0}}}},
        {"100 panel radio1 select lower com2", {{100, {0, 0x01, 0x01, 0}}}},
        {"100 panel radio1 knob outer +1", {{100, {0, 0x81, 0, 0x04}}, {100 + half, {0, 0x81, 0, 0}}}},
        {"100 panel radio1 knob upper inner -1", {{100, {0, 0x81, 0, 0x02}}, {100 + half, {0, 0x81, 0, 0}}}},
        {"100 panel radio1 knob lower outer -1", {{100, {0, 0x81, 0, 0x80}}, {100 + half, {0, 0x81, 0, 0}}}},
        {"100 panel radio1 knob lower inner +2",
         {{100, {0, 0x81, 0, 0x10}}, {100 + half, {0, 0x81, 0, 0}},
          {100 + kDetentMs, {0, 0x81, 0, 0x10}}, {100 + kDetentMs + half, {0, 0x81, 0, 0}}}},
        {"100 panel radio1 button act", {{100, {0, 0x81, 0x40, 0}}, {100 + half, {0, 0x81, 0, 0}}}},
        {"100 panel radio1 button lower act", {{100, {0, 0x81, 0x80, 0}}, {100 + half, {0, 0x81, 0, 0}}}},
        {"100 panel multi1 select hdg", {{100, {0, 0x08, 0, 0}}}},
        {"100 panel multi1 select crs", {{100, {0, 0x10, 0, 0}}}},
        {"100 panel multi1 knob +1", {{100, {0, 0x21, 0, 0}}, {100 + half, {0, 0x01, 0, 0}}}},
        {"100 panel multi1 knob -1", {{100, {0, 0x41, 0, 0}}, {100 + half, {0, 0x01, 0, 0}}}},
        {"100 panel multi1 knob +2 fast",
         {{100, {0, 0x21, 0, 0}}, {100 + kFastDetentMs / 2, {0, 0x01, 0, 0}},
          {100 + kFastDetentMs, {0, 0x21, 0, 0}}, {100 + kFastDetentMs * 3 / 2, {0, 0x01, 0, 0}}}},
        {"100 panel radio1 knob lower outer -1 fast",
         {{100, {0, 0x81, 0, 0x80}}, {100 + kFastDetentMs / 2, {0, 0x81, 0, 0}}}},
        {"100 panel multi1 button ap", {{100, {0, 0x81, 0, 0}}, {100 + half, {0, 0x01, 0, 0}}}},
        {"100 panel multi1 button hdg", {{100, {0, 0x01, 0x01, 0}}, {100 + half, {0, 0x01, 0, 0}}}},
        {"100 panel multi1 button rev", {{100, {0, 0x01, 0x40, 0}}, {100 + half, {0, 0x01, 0, 0}}}},
        {"100 panel multi1 flaps up", {{100, {0, 0x01, 0, 0x01}}, {100 + half, {0, 0x01, 0, 0}}}},
        {"100 panel multi1 flaps down", {{100, {0, 0x01, 0, 0x02}}, {100 + half, {0, 0x01, 0, 0}}}},
        {"100 panel multi1 trim down", {{100, {0, 0x01, 0, 0x04}}, {100 + half, {0, 0x01, 0, 0}}}},
        {"100 panel multi1 trim up", {{100, {0, 0x01, 0, 0x08}}, {100 + half, {0, 0x01, 0, 0}}}},
        {"100 panel multi1 throttle arm", {{100, {0, 0x01, 0x80, 0}}}},
        {"100 panel switch1 set battery on", {{100, {0, 0x01, 0x20, 0x08}}}},
        {"100 panel switch1 set alternator on", {{100, {0, 0x02, 0x20, 0x08}}}},
        {"100 panel switch1 set avionics on", {{100, {0, 0x04, 0x20, 0x08}}}},
        {"100 panel switch1 set fuelpump on", {{100, {0, 0x08, 0x20, 0x08}}}},
        {"100 panel switch1 set deice on", {{100, {0, 0x10, 0x20, 0x08}}}},
        {"100 panel switch1 set pitotheat on", {{100, {0, 0x20, 0x20, 0x08}}}},
        {"100 panel switch1 set cowl on", {{100, {0, 0x40, 0x20, 0x08}}}},
        {"100 panel switch1 set panel on", {{100, {0, 0x80, 0x20, 0x08}}}},
        {"100 panel switch1 set beacon on", {{100, {0, 0, 0x21, 0x08}}}},
        {"100 panel switch1 set nav on", {{100, {0, 0, 0x22, 0x08}}}},
        {"100 panel switch1 set strobe on", {{100, {0, 0, 0x24, 0x08}}}},
        {"100 panel switch1 set taxi on", {{100, {0, 0, 0x28, 0x08}}}},
        {"100 panel switch1 set landing on", {{100, {0, 0, 0x30, 0x08}}}},
        {"100 panel switch1 set mag right", {{100, {0, 0, 0x40, 0x08}}}},
        {"100 panel switch1 set mag left", {{100, {0, 0, 0x80, 0x08}}}},
        {"100 panel switch1 set mag both", {{100, {0, 0, 0x00, 0x09}}}},
        {"100 panel switch1 set mag start", {{100, {0, 0, 0x00, 0x0A}}}},
        {"100 panel switch1 set gear up", {{100, {0, 0, 0x20, 0x04}}}},
        {"100 panel switch1 set battery off", {{100, {0, 0, 0x20, 0x08}}}},  // already off: sent as is
        {"100\tpanel  switch1 set gear down   # comment\r", {{100, {0, 0, 0x20, 0x08}}}},
        // A turn at the end of the 32-bit clock stays at its end.
        {"4294967000 panel radio1 knob outer +3",
         {{4294967000u, {0, 0x81, 0, 0x04}}, {4294967125u, {0, 0x81, 0, 0}}, {4294967250u, {0, 0x81, 0, 0x04}},
          {UINT32_MAX, {0, 0x81, 0, 0}}, {UINT32_MAX, {0, 0x81, 0, 0x04}}, {UINT32_MAX, {0, 0x81, 0, 0}}}},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(ReportsOf(std::string("0 panel radio1 plug\n") + c.line + "\n"), c.reports) << c.line;
    }
}

// Controls stay where a line put them, per panel, and a lever's pulse keeps the other positions.
TEST(PanelScenario, PositionsCarryFromLineToLinePerPanel) {
    const std::vector<Sent> sent = ReportsOf(
        "100 panel radio1 select upper adf\n"
        "200 panel radio2 knob inner +1\n"
        "300 panel radio1 knob inner +1\n"
        "400 panel switch1 set battery on\n"
        "500 panel switch1 set mag both\n"
        "600 panel switch1 set battery off\n");
    const uint32_t half = kDetentMs / 2;
    const std::vector<Sent> expected = {
        {100, {0, 0x90, 0, 0}},
        {200, {0, 0x81, 0, 0x01}}, {200 + half, {0, 0x81, 0, 0}},  // radio2 is still on COM1
        {300, {0, 0x90, 0, 0x01}}, {300 + half, {0, 0x90, 0, 0}},
        {400, {0, 0x01, 0x20, 0x08}},
        {500, {0, 0x01, 0x00, 0x09}},
        {600, {0, 0x00, 0x00, 0x09}},
    };
    EXPECT_EQ(sent, expected);
}

// The selectors read back from the bits the lines leave them at, as the snapshot reports them;
// a knob turn or a button moves none of them.
TEST(PanelScenario, SelectorPositionsReadBackWhereTheLinesLeftThem) {
    const struct {
        const char* lines;
        PanelKind kind;
        std::vector<SelectorPosition> positions;
    } cases[] = {
        {"", PanelKind::Radio, {{"upper", "com1"}, {"lower", "com1"}}},
        {"100 panel radio1 select upper xpdr\n200 panel radio1 select lower nav2\n300 panel radio1 knob inner +1\n",
         PanelKind::Radio, {{"upper", "xpdr"}, {"lower", "nav2"}}},
        {"100 panel radio1 select lower adf\n200 panel radio1 button lower act\n", PanelKind::Radio,
         {{"upper", "com1"}, {"lower", "adf"}}},
        {"", PanelKind::Multi, {{"mode", "alt"}}},
        {"100 panel multi1 select crs\n200 panel multi1 button ap\n", PanelKind::Multi, {{"mode", "crs"}}},
        {"100 panel switch1 set gear up\n", PanelKind::Switch, {}},
        {"", PanelKind::Backlit, {}},
    };
    for (const auto& c : cases) {
        PanelBits level = InitialPanelBits(c.kind);
        for (const PanelStep& step : PanelTimeline(ParsePanelScenario(c.lines).actions)) level = step.level;
        EXPECT_EQ(SelectorPositions(c.kind, level), c.positions) << c.lines;
    }
    // Between positions, as no scenario line leaves a selector: no bit, or two.
    EXPECT_EQ(SelectorPositions(PanelKind::Multi, {0, 0x00, 0, 0}), (std::vector<SelectorPosition>{{"mode", "none"}}));
    EXPECT_EQ(SelectorPositions(PanelKind::Radio, {0, 0x83, 0x01, 0}),
              (std::vector<SelectorPosition>{{"upper", "none"}, {"lower", "none"}}));
}

TEST(PanelScenario, PlugUnplugAndSnapshotLines) {
    const PanelScenario scenario = ParsePanelScenario(
        "0 panel backlit1 plug\n"
        "100 panel radio2 unplug\n"
        "200 snapshot \"after the \\\\ unplug\"\n"
        "300 panel multi12 plug\n"
        "400 snapshot \"\"   # an empty label\n");
    ASSERT_TRUE(scenario.errors.empty()) << scenario.errors.front();
    ASSERT_EQ(scenario.actions.size(), 5u);
    EXPECT_EQ(scenario.actions[0].verb, PanelVerb::Plug);
    EXPECT_EQ(scenario.actions[0].kind, PanelKind::Backlit);
    EXPECT_EQ(scenario.actions[1].verb, PanelVerb::Unplug);
    EXPECT_EQ(scenario.actions[1].panel, "radio2");
    EXPECT_EQ(scenario.actions[2].verb, PanelVerb::Snapshot);
    EXPECT_EQ(scenario.actions[2].snapshot, (SnapshotLine{200, "after the \\\\ unplug"}));
    EXPECT_EQ(scenario.actions[2].ordinal, 1u);
    EXPECT_EQ(scenario.actions[3].kind, PanelKind::Multi);
    EXPECT_EQ(scenario.actions[4].ordinal, 2u);
    EXPECT_EQ(scenario.actions[4].atMs, 400u);
    EXPECT_EQ(PanelTimeline(scenario.actions).size(), 5u);  // one step each
}

// A line not understood is named with its number and skipped; the lines around it still play.
TEST(PanelScenario, BadLinesAreNamedAndSkipped) {
    const char* const cases[] = {
        "x panel radio1 plug",                     // no time
        "-1 panel radio1 plug",                    // negative time
        "100 panel radio1",                        // no verb
        "100 panel radio plug",                    // no ordinal
        "100 panel radio0 plug",                   // ordinals start at 1
        "100 panel joystick1 plug",                // no such kind
        "100 panel radio1 plug now",               // extra word
        "100 panel radio1 select upper fm",        // no such mode
        "100 panel radio1 select middle com1",     // no such selector
        "100 panel radio1 select com1",            // which selector?
        "100 panel radio1 knob outer 3",           // no sign
        "100 panel radio1 knob outer +0",          // no turn
        "100 panel radio1 knob outer +101",        // too far
        "100 panel radio1 knob sideways +1",       // no such knob
        "100 panel radio1 knob lower +1",          // which ring?
        "100 panel radio1 button stby",            // the button is act
        "100 panel multi1 select rpm",             // no such mode
        "100 panel multi1 button ap hdg",          // one button a line
        "100 panel multi1 flaps half",             // up or down
        "100 panel multi1 throttle on",            // arm or off
        "100 panel multi1 knob outer +1",          // the multi panel has one knob
        "100 panel multi1 knob +1 quick",          // fast, or nothing
        "100 panel multi1 button ap fast",         // only a knob spins
        "100 panel radio1 knob outer fast",        // how far?
        "100 panel switch1 set battery maybe",     // on or off
        "100 panel switch1 set wipers on",         // no such switch
        "100 panel switch1 set mag both extra",    // extra word
        "100 panel switch1 set gear on",           // up or down
        "100 panel switch1 knob +1",               // another kind's control
        "100 panel backlit1 set gear down",        // the backlit panel has no controls
        "100 snapshot label",                      // label without quotes
        "100 snapshot \"label",                    // unclosed quote
        "100 snapshot \"a\" b",                    // extra word
        "later snapshot \"a\"",                    // no time
    };
    for (const char* line : cases) {
        const PanelScenario scenario =
            ParsePanelScenario(std::string("0 panel radio1 plug\n") + line + "\n500 panel radio1 unplug\n");
        ASSERT_EQ(scenario.errors.size(), 1u) << line;
        EXPECT_EQ(scenario.errors[0], std::string("scenario line 2 not understood: ") + line);
        ASSERT_EQ(scenario.actions.size(), 2u) << line;
        EXPECT_EQ(scenario.actions[1].verb, PanelVerb::Unplug) << line;
    }
}

// One file drives the three stand-ins: each takes its own lines, passes over the others', and
// all three number the snapshots alike.
TEST(PanelScenario, TheThreeParsersShareOneFile) {
    const char* const text =
        "# a cockpit\n"
        "0 run\n"
        "0 display text1 plug\n"
        "0 panel radio1 plug\n"
        "1000 snapshot \"plugged\"\n"
        "1500 panel radio1 knob outer +1\n"
        "1600 set \"COM ACTIVE FREQUENCY:1\" 118.5\n"
        "1700 display text1 page next\n"
        "2000 snapshot \"turned\"\n";
    std::string error;
    const auto simulator = ParseScenario(text, &error);
    ASSERT_TRUE(simulator.has_value()) << error;
    const auto displays = ParseDisplayScenario(text, &error);
    ASSERT_TRUE(displays.has_value()) << error;
    const PanelScenario panels = ParsePanelScenario(text);
    ASSERT_TRUE(panels.errors.empty());

    ASSERT_EQ(simulator->size(), 4u);
    EXPECT_EQ((*simulator)[1].verb, "snapshot");
    EXPECT_EQ((*simulator)[1].name, "plugged");
    EXPECT_EQ((*simulator)[1].ordinal, 1u);
    EXPECT_EQ((*simulator)[3].ordinal, 2u);
    EXPECT_EQ((*simulator)[3].atMs, 2000u);

    ASSERT_EQ(displays->size(), 4u);
    EXPECT_EQ((*displays)[1].verb, DisplayVerb::Snapshot);
    EXPECT_EQ((*displays)[1].snapshot.label, "plugged");
    EXPECT_EQ((*displays)[1].ordinal, 1u);
    EXPECT_EQ((*displays)[3].ordinal, 2u);

    ASSERT_EQ(panels.actions.size(), 4u);
    EXPECT_EQ(panels.actions[1].ordinal, 1u);
    EXPECT_EQ(panels.actions[3].snapshot.label, "turned");
    EXPECT_EQ(panels.actions[3].ordinal, 2u);

    // A broken snapshot line is refused by the two strict parsers as well.
    EXPECT_FALSE(ParseScenario("100 snapshot oops\n", &error).has_value());
    EXPECT_FALSE(ParseDisplayScenario("100 snapshot oops\n", &error).has_value());
}
