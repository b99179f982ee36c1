/*
 * Checks ReadAircraftProfile, which turns a parsed CXmlNode tree into an AircraftProfile plus
 * ProfileFinding entries, each tied to an element's line and a kind. Trees are built from E
 * descriptions, and Build numbers the elements in document order, so expected finding lines can be
 * counted by hand. The tests cover a full good profile, one case per kind of mistake, what faulty
 * attributes leave bound, and input that is no profile at all.
 */
#include "profiles/profile_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Kind = ProfileFinding::Kind;

// An element of a profile file, written as nested initialisers; each element starts on the next
// line of the file, in document order, so a case's expected lines can be counted.
struct E {
    using Attributes = std::vector<std::pair<std::wstring, std::wstring>>;
    // The defaults let a bare name stand for an empty element; attributes keep their written
    // order.
    E(std::wstring n, Attributes a = {}, std::vector<E> c = {}, std::wstring t = {})
        : name(std::move(n)), attributes(std::move(a)), children(std::move(c)), text(std::move(t)) {}
    std::wstring name;
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    std::vector<E> children;
    std::wstring text;
};

// A pre-order walk sharing one counter: each node takes its line before its children do. In
// Profile(...) the root is 1, kMatch 2, the panel 3 and the panel's first child 4.
void Build(const E& description, CXmlNode& node, int& line) {
    node.SetName(description.name);
    node.SetText(description.text);
    node.SetLine(++line);
    for (const auto& [name, value] : description.attributes) node.SetAttribute(name, value);
    for (const E& child : description.children) Build(child, *node.AddChild(), line);
}

ProfileReading Read(const E& root) {
    CXmlNode node;
    int line = 0;
    Build(root, node, line);
    return ReadAircraftProfile(&node);
}

// A valid Match, so that cases about other mistakes do not also draw the finding for a profile
// that names no aircraft.
const E kMatch = {L"Match", {{L"Title", L"Skyliner"}}};

// A profile of the one panel element given, with a Match before it (line 2): the panel is line 3.
E Profile(E panel) { return {L"Profile", {}, {kMatch, std::move(panel)}}; }

// Each wide character is cut to a char, enough for the plain-letter messages here.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// One "line: message" row per finding, so an empty string means no findings. Comparing this text
// rather than a count prints every unexpected finding.
std::string Describe(const std::vector<ProfileFinding>& findings) {
    std::string text;
    for (const ProfileFinding& f : findings) text += std::to_string(f.line) + ": " + Narrow(f.what) + "\n";
    return text;
}

}  // namespace

// A profile that binds a control or display of every panel: each lands where its panel looks it up.
TEST(ProfileReader, AGoodProfileBindsEachControlWhereItsPanelLooksItUp) {
    const ProfileReading reading = Read(
        {L"Profile",
         {},
         {{L"Match", {{L"Title", L"Nuvik Skyliner"}}},
          {L"match", {{L"title", L"Skyliner Freighter"}}},  // element and attribute words ignore case
          {L"RadioPanel",
           {},
           {{L"Position",
             {{L"Name", L"COM1"}, {L"Half", L"Upper"}},
             {{L"OuterKnob", {{L"Increment", L"(>K:Nuvik.COM1_WHOLE_UP)"}, {L"Acceleration", L"100ms:2"}}},
              {L"ActiveDisplay", {{L"Value", L"(L:Nuvik_COM1, MHz)"}, {L"Format", L"###.##"}}}}},
            {L"Position",
             {{L"Name", L"xpdr"}},  // both halves
             {{L"ActStby", {{L"Press", L"(>B:XPDR_Ident_Push)"}}}}}}},
          {L"MultiPanel",
           {},
           {{L"Mode",
             {{L"Name", L"HDG"}},
             {{L"Knob",
               {{L"Increment", L"(>K:Nuvik.AP_HDG_INC)"},
                {L"Decrement", L"(>K:Nuvik.AP_HDG_DEC)"},
                {L"Acceleration", L"150ms:1,60ms:5,30ms:10"}}},
              {L"UpperDisplay", {{L"Value", L"(L:Nuvik_AP_HDG, number)"}}}}},
            {L"Button", {{L"Name", L"AP"}, {L"Press", L"1 (>L:Nuvik_AP_Push, bool)"}, {L"Lamp", L"(L:Nuvik_AP, bool)"}}},
            {L"TrimWheel", {{L"Up", L"(>K:ELEV_TRIM_UP)"}}},
            {L"AutoThrottle", {{L"On", L"1 (>L:Nuvik_AT, number)"}, {L"Off", L""}}}}},
          {L"SwitchPanel",
           {},
           {{L"Switch", {{L"Name", L"BeaconLights"}, {L"On", L"1 (>L:Nuvik_Beacon)"}}},
            {L"Magneto", {{L"Both", L"3 (>K:MAGNETO1_SET)"}}},
            {L"GearLever", {{L"Down", L"(>K:GEAR_DOWN)"}}},
            {L"GearLamp", {{L"Name", L"Left"}, {L"Red", L"(L:Nuvik_GearL, percent) 1 99 rng !"}}}}},
          {L"BacklitPanel", {}, {{L"Lamp", {{L"Name", L"GearDown"}, {L"Condition", L"(L:Nuvik_Gear) 1 =="}}}}}}});
    EXPECT_EQ(Describe(reading.findings), "");
    const AircraftProfile& p = reading.profile;
    // Titles are collected from every Match in order, including the one written in lower case.
    EXPECT_EQ(p.titles, (std::vector<std::wstring>{L"Nuvik Skyliner", L"Skyliner Freighter"}));

    // positions is indexed [half][position]. Half="Upper" fills only index 0, and COM1 is position
    // 0. The xpdr Position with no Half fills position 6 in both halves.
    const RadioPositionProfile& com1 = p.radio.positions[0][0];
    EXPECT_EQ(com1.outerKnob.increment, (ProfileScript{true, L"(>K:Nuvik.COM1_WHOLE_UP)", 6, true}));
    EXPECT_FALSE(com1.outerKnob.decrement.bound);
    ASSERT_TRUE(com1.outerKnob.acceleration.has_value());
    // "100ms:2" reads as one step {100, 2}; the HDG knob's three comma-separated entries give
    // three steps.
    EXPECT_EQ(com1.outerKnob.acceleration->steps, (std::vector<AccelerationStep>{{100, 2}}));
    EXPECT_EQ(com1.activeDisplay.value.text, L"(L:Nuvik_COM1, MHz)");
    // Two # after the point give two decimals.
    EXPECT_EQ(com1.activeDisplay.format.decimals, 2);
    EXPECT_FALSE(com1.standbyDisplay.value.bound);
    EXPECT_EQ(p.radio.positions[1][0], RadioPositionProfile{});  // Half="Upper" leaves the lower one alone
    EXPECT_EQ(p.radio.positions[0][6].actStby.text, L"(>B:XPDR_Ident_Push)");
    EXPECT_EQ(p.radio.positions[1][6].actStby.text, L"(>B:XPDR_Ident_Push)");

    // HDG is mode 3. Its display was given no Format, so it keeps kDefaultDisplayPattern.
    const MultiModeProfile& hdg = p.multi.modes[3];
    EXPECT_EQ(hdg.knob.decrement.text, L"(>K:Nuvik.AP_HDG_DEC)");
    ASSERT_TRUE(hdg.knob.acceleration.has_value());
    EXPECT_EQ(hdg.knob.acceleration->steps.size(), 3u);
    EXPECT_EQ(hdg.upperDisplay.format.pattern, kDefaultDisplayPattern);
    EXPECT_FALSE(p.multi.modes[0].knob.increment.bound);
    // AP is button 0; a button with no element stays unbound.
    EXPECT_EQ(p.multi.buttons[0].press.text, L"1 (>L:Nuvik_AP_Push, bool)");
    EXPECT_EQ(p.multi.buttons[0].lamp.text, L"(L:Nuvik_AP, bool)");
    EXPECT_FALSE(p.multi.buttons[1].press.bound);
    EXPECT_TRUE(p.multi.trimUp.bound);
    EXPECT_FALSE(p.multi.trimDown.bound);
    // An empty value still binds, unlike a missing attribute, which leaves its control unbound as
    // trimDown shows.
    EXPECT_TRUE(p.multi.autoThrottleOff.bound);  // bound to nothing: the switch does nothing
    EXPECT_EQ(p.multi.autoThrottleOff.text, L"");

    EXPECT_EQ(p.switches.switches[kSwitchBeaconLights].on.text, L"1 (>L:Nuvik_Beacon)");
    EXPECT_FALSE(p.switches.switches[kSwitchBeaconLights].off.bound);
    // Magneto Both lands at index 3 and the Left gear lamp at index 1; only the attributes written
    // are bound.
    EXPECT_EQ(p.switches.magneto[3].text, L"3 (>K:MAGNETO1_SET)");
    EXPECT_FALSE(p.switches.magneto[2].bound);
    EXPECT_TRUE(p.switches.gearDown.bound);
    EXPECT_TRUE(p.switches.gearLamps[1].red.bound);
    EXPECT_FALSE(p.switches.gearLamps[1].green.bound);
    EXPECT_EQ(p.backlit.conditions[kLampGearDown].text, L"(L:Nuvik_Gear) 1 ==");
    // Lamp Name GearDown selects kLampGearDown's slot; GearUp, never written, stays unbound.
    EXPECT_FALSE(p.backlit.conditions[kLampGearUp].bound);
}

// Each kind of mistake is one finding on its element's line, and leaves the rest of the file read.
TEST(ProfileReader, EachMistakeIsOneFindingOnItsLine) {
    const struct {
        const char* name;
        E root;
        std::vector<std::pair<int, Kind>> findings;
        // findings lists the expected (line, kind) pairs in order; words need only occur somewhere
        // in the first finding's text.
        const wchar_t* words;  // in the first finding
    } cases[] = {
        {"an unknown panel", Profile({L"RadioPanels"}), {{3, Kind::Unknown}}, L"<RadioPanels> is not read inside"},
        {"an unknown control",
         Profile({L"RadioPanel", {}, {{L"Position", {{L"Name", L"NAV1"}}, {{L"Knob", {{L"Increment", L"1"}}}}}}}),
         {{5, Kind::Unknown}},
         L"<Knob> is not read inside <Position>"},
        {"an unknown attribute",
         Profile({L"MultiPanel", {}, {{L"Flaps", {{L"Up", L"1"}, {L"Middle", L"2"}}}}}),
         {{4, Kind::Unknown}},
         L"<Flaps> has no attribute Middle"},
        {"an unknown position", Profile({L"RadioPanel", {}, {{L"Position", {{L"Name", L"COM3"}}}}}),
         {{4, Kind::Unknown}}, L"Name \"COM3\" is none of COM1, COM2"},
        {"a button without a name", Profile({L"MultiPanel", {}, {{L"Button", {{L"Press", L"1"}}}}}),
         {{4, Kind::Unknown}}, L"<Button> has no Name (AP, HDG"},
        {"an unknown half", Profile({L"RadioPanel", {}, {{L"Position", {{L"Name", L"ADF"}, {L"Half", L"Top"}}}}}),
         {{4, Kind::Unknown}}, L"Half \"Top\" is none of Upper, Lower"},
        {"an unknown lamp function",
         Profile({L"BacklitPanel", {}, {{L"Lamp", {{L"Name", L"GearHalf"}, {L"Condition", L"1"}}}}}),
         {{4, Kind::Unknown}},
         L"<Lamp> Name \"GearHalf\" is none of EngineFire"},
        {"a script that does not parse",
         Profile({L"SwitchPanel", {}, {{L"Switch", {{L"Name", L"PitotHeat"}, {L"On", L"1 if{ (>K:PITOT_HEAT_ON)"}}}}}),
         {{4, Kind::Script}},
         L"<Switch> On: 'if{' at character 3 is never closed"},
        {"a unit the simulator does not know",
         Profile({L"MultiPanel", {}, {{L"Button", {{L"Name", L"ALT"}, {L"Lamp", L"(L:Nuvik_ALT, fleet)"}}}}}),
         {{4, Kind::Unit}},
         L"<Button> Lamp: '(L:Nuvik_ALT, fleet)' at character 1 names the unit 'fleet'"},
        {"a format that cannot be shown",
         Profile({L"RadioPanel", {}, {{L"Position", {{L"Name", L"COM2"}}, {{L"StandbyDisplay", {{L"Value", L"1"}, {L"Format", L"-##"}}}}}}}),
         {{5, Kind::Format}},
         L"<StandbyDisplay> Format \"-##\" has a sign"},
        {"a format with no value",
         Profile({L"MultiPanel", {}, {{L"Mode", {{L"Name", L"VS"}}, {{L"LowerDisplay", {{L"Format", L"-###0"}}}}}}}),
         {{5, Kind::Format}},
         L"formats no Value"},
        {"acceleration that cannot be read",
         Profile({L"MultiPanel", {}, {{L"Mode", {{L"Name", L"ALT"}}, {{L"Knob", {{L"Acceleration", L"fast"}}}}}}}),
         {{5, Kind::Acceleration}},
         L"<Knob> Acceleration \"fast\" entry \"fast\" is not of the form 60ms:5"},
        {"a control bound twice",
         Profile({L"SwitchPanel", {}, {{L"GearLever", {{L"Up", L"1"}}}, {L"GearLever", {{L"UP", L"2"}}}}}),
         {{5, Kind::BoundTwice}},
         L"<GearLever> Up is bound already on line 4; this one replaces it"},
        {"a position bound for both halves, then one half again",
         Profile({L"RadioPanel", {}, {{L"Position", {{L"Name", L"DME"}}, {{L"ActStby", {{L"Press", L"1"}}}}},
                                      {L"Position", {{L"Name", L"DME"}, {L"Half", L"Lower"}}, {{L"ActStby", {{L"Press", L"2"}}}}}}}),
         {{7, Kind::BoundTwice}},
         L"<ActStby> Press is bound already on line 5"},
        {"a script written as text", Profile({L"MultiPanel", {}, {{L"Flaps", {}, {}, L"(>K:FLAPS_UP)"}}}),
         {{4, Kind::Unknown}}, L"text inside <Flaps> is not read"},
        {"a Match without its title", {L"Profile", {}, {kMatch, {L"Match", {{L"Title", L""}}}}},
         {{3, Kind::Match}}, L"<Match> gives no Title"},
        {"no Match at all", {L"Profile", {}, {{L"RadioPanel"}}}, {{1, Kind::Match}}, L"the profile names no aircraft"},
        {"another root", {L"Gauge", {}, {kMatch}}, {{1, Kind::Unknown}}, L"<Gauge> is no profile's root"},
    };
    for (const auto& c : cases) {
        const ProfileReading reading = Read(c.root);
        std::vector<std::pair<int, Kind>> found;
        for (const ProfileFinding& f : reading.findings) found.push_back({f.line, f.kind});
        // Each case must give exactly its findings, no more, with the messages printed on failure.
        EXPECT_EQ(found, c.findings) << c.name << "\n" << Describe(reading.findings);
        if (!reading.findings.empty()) {
            EXPECT_NE(reading.findings[0].what.find(c.words), std::wstring::npos)
                << c.name << "\n" << Describe(reading.findings);
        }
        // Every finding's message must be a single line.
        for (const ProfileFinding& f : reading.findings) EXPECT_EQ(f.what.find(L'\n'), std::wstring::npos) << c.name;
    }
}

TEST(ProfileReader, WhatAFindingLeavesBound) {
    // Four findings come out, one each from the unclosed if{, the unknown unit, the acceleration
    // "x" and the display; their effects differ as checked below.
    const ProfileReading reading = Read(Profile(
        {L"RadioPanel",
         {},
         {{L"Position",
           {{L"Name", L"NAV2"}},
           {{L"InnerKnob", {{L"Increment", L"1 if{ (>K:X)"}, {L"Decrement", L"(>L:Y, fleet)"}, {L"Acceleration", L"x"}}},
            {L"ActiveDisplay", {{L"Value", L"(L:Nuvik_NAV2)"}, {L"Format", L"######"}}}}}}}));
    // No Half was given, so NAV2, position 3, fills both halves; the upper one is read here.
    const RadioPositionProfile& nav2 = reading.profile.radio.positions[0][3];
    // A script the dialect does not read as written stays bound, marked; a wrong unit is still read.
    EXPECT_TRUE(nav2.innerKnob.increment.bound);
    EXPECT_FALSE(nav2.innerKnob.increment.parses);
    EXPECT_TRUE(nav2.innerKnob.decrement.parses);
    // Acceleration and displays that cannot be used keep the built-in behaviour.
    EXPECT_FALSE(nav2.innerKnob.acceleration.has_value());
    EXPECT_FALSE(nav2.activeDisplay.value.bound);
    EXPECT_EQ(reading.findings.size(), 4u) << Describe(reading.findings);
}

TEST(ProfileReader, AFileThatIsNotAProfileIsOneFinding) {
    // A null root gives exactly one Xml finding and a default-constructed profile.
    const ProfileReading empty = ReadAircraftProfile(nullptr);
    ASSERT_EQ(empty.findings.size(), 1u);
    EXPECT_EQ(empty.findings[0].kind, Kind::Xml);
    EXPECT_EQ(empty.profile, AircraftProfile{});

    // Each CR and LF inside the parser's message becomes a space, so a mid-message "\r\n" leaves
    // two spaces, while trailing ones are dropped. The rest goes in parentheses, and the given
    // line passes through unchanged.
    EXPECT_EQ(ProfileXmlFinding(4, L"End tag does not match\r\nthe start tag.\r\n"),
              (ProfileFinding{4, L"not well-formed XML (End tag does not match  the start tag.); the file is not used",
                              Kind::Xml}));
    // An empty parser message drops the parenthesised part altogether.
    EXPECT_EQ(ProfileXmlFinding(0, L"").what, L"not well-formed XML; the file is not used");
}
