// Aircraft profiles, which users write and share, on element trees of every shape: nothing may
// crash, every binding read holds the text of an attribute the tree has, findings come by line and
// the same tree reads the same twice, and what a panel does with a read profile
// stays in bounds: a knob's steps within the text's bounds, a display's digits 0-9.
//
// The input is the element tree of fuzz/fuzz_tree.h, whose root stands for the file's root.
// The seeds in fuzz/corpus/profile_reader are written by fuzz/tree_seeds.py.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_tree.h"
#include "profiles/profile_match.h"
#include "profiles/profile_reader.h"

namespace {

// The names and values the tree builder draws from: profile element and attribute names, then
// whole and broken scripts, step lists and display formats, an empty and a blank value, one with a
// NUL inside and 300 open parentheses.
FuzzTreeTables MakeTables() {
    FuzzTreeTables tables;
    tables.names = {L"Profile", L"Match", L"Title", L"RadioPanel", L"MultiPanel", L"SwitchPanel", L"BacklitPanel",
                    L"Position", L"Half", L"Mode", L"Name", L"OuterKnob", L"InnerKnob", L"Knob", L"Increment",
                    L"Decrement", L"Acceleration", L"ActStby", L"Press", L"ActiveDisplay", L"StandbyDisplay",
                    L"UpperDisplay", L"LowerDisplay", L"Value", L"Format", L"Button", L"Lamp", L"Flaps",
                    L"TrimWheel", L"AutoThrottle", L"Up", L"Down", L"On", L"Off", L"Switch", L"Magneto",
                    L"GearLever", L"GearLamp", L"Green", L"Red", L"Condition", L"Both", L"Start", L""};
    tables.values = {
        L"COM1", L"XPDR", L"Upper", L"Lower", L"HDG", L"ALT", L"AP", L"REV", L"MasterBattery", L"LandingLights",
        L"Center", L"GearDown", L"MasterWarning", L"Skyliner", L"", L" ",
        L"(>K:Nuvik.AP_HDG_INC)", L"(L:Nuvik_AP_ALT, feet)", L"(>L:Nuvik_AT, bool)", L"(>B:Light_Taxi_Set)",
        L"1 if{ (>K:X) } els{ 2 }", L"if{", L"}", L"(L:x, fleet)", L"(A:AIRSPEED INDICATED, knots) 2 *", L"(L:",
        L"'open", L"g3", L"(L:x, feet per minute)", L"(>K:",
        L"150ms:1,60ms:5,30ms:10", L"60ms:5", L"0ms:1", L"10000ms:1000", L"10001ms:1", L"1ms:1,1ms:2", L",", L"ms:",
        L"###.##", L"-###0", L"######", L"0", L".", L"#.#.#", L"_", L"-",
        std::wstring(L"nul\0inside", 10), std::wstring(300, L'('),
    };
    return tables;
}

// Gathers every attribute value anywhere under the node, so a bound script can be checked against
// text the tree really holds; duplicates merge in the set.
void Collect(const CXmlNode& node, std::set<std::wstring>& values) {
    for (const auto& [name, value] : node.Attributes()) values.insert(value);
    for (size_t i = 0; i < node.ChildCount(); ++i) Collect(*node.Child(i), values);
}

void CheckScript(const ProfileScript& script, const std::set<std::wstring>& values) {
    if (script.bound && values.count(script.text) == 0) std::abort();
    if (!script.bound && (!script.text.empty() || script.line != 0)) std::abort();
}

void CheckKnob(const ProfileKnob& knob, const std::set<std::wstring>& values) {
    CheckScript(knob.increment, values);
    CheckScript(knob.decrement, values);
    // Without an acceleration list, only the two scripts are checked.
    if (!knob.acceleration) return;
    // Starting at the largest value lets any first entry pass the order test; after it, each
    // closerThanMs must be strictly smaller than the one before. So "150ms:1,60ms:5,30ms:10"
    // holds, and "1ms:1,1ms:2" must not come back as read.
    uint32_t previous = 0xFFFFFFFFu;
    for (const AccelerationStep& entry : knob.acceleration->steps) {
        if (entry.closerThanMs == 0 || entry.closerThanMs > kAccelerationLongestMs || entry.step == 0 ||
            entry.step > kAccelerationLargestStep || entry.closerThanMs >= previous) {
            std::abort();
        }
        previous = entry.closerThanMs;
    }
    KnobAccelerator accelerator(*knob.acceleration);
    // The intervals add up to 10478. Starting 256 below the wrap, the tick passes 2^32 at the 149
    // step (179 + 149 = 328), so Detent meets a clock that wraps. The flag passed with each
    // interval is its parity.
    uint32_t tick = 0xFFFFFF00u;
    for (const uint32_t interval : {0u, 1u, 29u, 30u, 59u, 60u, 149u, 150u, 10000u, 0u}) {
        const uint32_t step = accelerator.Detent(tick += interval, interval % 2 == 0);
        if (step == 0 || step > kAccelerationLargestStep) std::abort();
    }
}

void CheckDisplay(const ProfileDisplay& display, const std::set<std::wstring>& values) {
    CheckScript(display.value, values);
    // Decimals must fit the display, from 0 up to kDisplayPositions.
    if (display.format.decimals < 0 || display.format.decimals > int(kDisplayPositions)) std::abort();
    // Values at the edges: zero, a negative half, both infinities' neighbours at 1e300, NaN and a
    // rounding case at 99999.5; every cell must still hold a digit 0-9.
    for (const double value : {0.0, -0.5, 118.35, -1e300, 1e300, std::numeric_limits<double>::quiet_NaN(), 99999.5}) {
        for (const DisplayCell& cell : FormatDisplayValue(display.format, value)) {
            if (cell.digit > 9) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzTreeTables tables = MakeTables();
    FuzzBytes input(data, size);
    const std::unique_ptr<CXmlNode> root = BuildFuzzTree(input, tables);

    // A second reading of the same tree must give an equal profile. This also holds when the tree
    // is null.
    const ProfileReading reading = ReadAircraftProfile(root.get());
    if (!(ReadAircraftProfile(root.get()).profile == reading.profile)) std::abort();
    // Findings must come with non-decreasing line numbers and a non-empty text. Starting at 0 also
    // rejects a negative line.
    int line = 0;
    for (const ProfileFinding& finding : reading.findings) {
        if (finding.line < line || finding.what.empty()) std::abort();
        line = finding.line;
    }
    // With no root the set stays empty, so any bound script or title read from nothing stops the
    // run.
    std::set<std::wstring> values;
    if (root) Collect(*root, values);
    const AircraftProfile& profile = reading.profile;
    // Every title must be non-empty and one of the tree's attribute values.
    for (const std::wstring& title : profile.titles) {
        if (title.empty() || values.count(title) == 0) std::abort();
    }
    // Positions are held per half, each half a list, and each position's knobs, button and both
    // displays are checked.
    for (const auto& half : profile.radio.positions) {
        for (const RadioPositionProfile& position : half) {
            CheckKnob(position.outerKnob, values);
            CheckKnob(position.innerKnob, values);
            CheckScript(position.actStby, values);
            CheckDisplay(position.activeDisplay, values);
            CheckDisplay(position.standbyDisplay, values);
        }
    }
    for (const MultiModeProfile& mode : profile.multi.modes) {
        CheckKnob(mode.knob, values);
        CheckDisplay(mode.upperDisplay, values);
        CheckDisplay(mode.lowerDisplay, values);
    }
    for (const MultiButtonProfile& button : profile.multi.buttons) {
        CheckScript(button.press, values);
        CheckScript(button.lamp, values);
    }
    for (const SwitchProfile& toggle : profile.switches.switches) {
        CheckScript(toggle.on, values);
        CheckScript(toggle.off, values);
    }
    for (const ProfileScript& condition : profile.backlit.conditions) CheckScript(condition, values);

    // A profile that matches some title of its own is chosen for an aircraft of that title.
    if (!profile.titles.empty()) {
        const std::vector<NamedProfile> named = {{L"fuzz.xml", profile}};
        // Wrapping the title in "x" on both sides requires the match to find it inside a longer
        // aircraft title; for "Skyliner" the aircraft is "xSkylinerx".
        if (!MatchAircraftProfile(L"x" + profile.titles.front() + L"x", named)) std::abort();
    }
    return 0;
}
