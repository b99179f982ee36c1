/*
 * Tests how a SwitchPanelProfile changes the switch panel's built-in handling. DecideSwitchInput
 * takes the previous and current input reports plus the aircraft's SwitchRecord. It returns the
 * built-in events together with the profile scripts bound to switch positions just entered, and a
 * bound position replaces the built-in event for it. DecodeSwitchInput supplies the plain built-in
 * rule for comparison. DecideGearLamps builds the gear lamp byte, taking bound lamps from a
 * caller-supplied evaluator and the rest from the built-in rule; it returns nothing when no lamp
 * is to be sent.
 */
#include "panels/switch_panel_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

// Bytes 1 to 3 of an input report; the helpers below put a zero report id in front.
struct Report {
    uint8_t b1, b2, b3;
};

// Byte 1 of an input report.
constexpr uint8_t kBattery = 0x01, kAlternator = 0x02, kAvionics = 0x04, kCowl = 0x40;
// Byte 2: beacon, nav, strobe, taxi, landing, magneto positions 1-3. Byte 3: magneto 4-5, gear.
constexpr uint8_t kBeacon = 0x01, kLanding = 0x10, kMag1 = 0x20, kMag2 = 0x40, kMag3 = 0x80;
constexpr uint8_t kMag4 = 0x01, kLeverUp = 0x04, kLeverDown = 0x08;

// Only the text is read in these tests. It is also the key the lamp evaluator looks up, so each
// binding gets a distinct text.
ProfileScript Bound(const wchar_t* text) { return {true, text, 1, true}; }

// Each wide character is truncated to one byte, which is enough for the ASCII script texts used
// here.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The built-in events by name, then "|" and the scripts' texts, each in its order.
std::string Decided(const SwitchPanelProfile* profile, Report before, Report now, const SwitchRecord& record) {
    // Index 0 is the report id slot and stays zero; the switches are in bytes 1 to 3.
    const uint8_t p[4] = {0, before.b1, before.b2, before.b3};
    const uint8_t c[4] = {0, now.b1, now.b2, now.b3};
    const SwitchInputDecision decision = DecideSwitchInput(profile, p, c, record);
    std::string text;
    for (const SwitchEventSend& e : decision.events) {
        // Zero data is left out, so an event whose data is 0 prints as its bare name.
        text += std::string(text.empty() ? "" : " ") + kSwitchEventNames[e.event];
        if (e.data != 0) text += "=" + std::to_string(e.data);
    }
    // The bar is appended even with no scripts, so an empty decision reads " |" and events-only
    // reads "NAME |".
    text += " |";
    for (const ProfileScript* script : decision.scripts) text += " " + Narrow(script->text);
    return text;
}

// The airliner-like binding: battery both ways, landing lights on only, the alternator and cowl
// flaps on only, avionics off only, magneto position 2 (R), the gear lever up.
SwitchPanelProfile SomeBound() {
    SwitchPanelProfile profile;
    // The braced pair assigns the on binding, then the off binding.
    profile.switches[kSwitchMasterBattery] = {Bound(L"bat-on"), Bound(L"bat-off")};
    profile.switches[kSwitchMasterAlternator].on = Bound(L"alt-on");
    profile.switches[kSwitchAvionicsMaster].off = Bound(L"avio-off");
    profile.switches[kSwitchCowlFlaps].on = Bound(L"cowl-on");
    profile.switches[kSwitchLandingLights].on = Bound(L"land-on");
    // Magneto index 1 is the second position, kMag2, which the cases call R.
    profile.magneto[1] = Bound(L"mag-R");
    profile.gearUp = Bound(L"gear-up");
    return profile;
}

}  // namespace

TEST(SwitchProfileInput, BoundPositionsRunTheirScriptsInPlaceOfTheBuiltInEvents) {
    const SwitchPanelProfile profile = SomeBound();
    // The built-in rule brings each disagreeing switch to the panel's position whenever the report
    // changes. With lit, unbound switches add events: in the battery-off row the panel's
    // alternator is off while lit's first one is on, hence TOGGLE_ALTERNATOR1. The avionics off
    // binding swallows the AVIONICS_MASTER_SET that would otherwise follow.
    SwitchRecord dark{};
    SwitchRecord lit{};
    lit.battery = 1;
    lit.alternators[0] = 1;
    lit.avionics = 1;
    struct Case {
        const char* name;
        Report before, now;
        const SwitchRecord& record;
        const char* decided;
    };
    const Report off{0, 0, 0};
    // In the last row the magneto moves from position 1 to R while battery, alternator, landing
    // lights and gear lever all rise. Scripts come out in report order: byte 1's bits, then byte
    // 2's, then byte 3's. No built-in event is left, because each change is bound and the dark
    // aircraft agrees with every other switch.
    const Case cases[] = {
        {"battery turned on: its script, no toggle", off, {kBattery, 0, 0}, dark, " | bat-on"},
        // The avionics, off and bound off, are not set against the aircraft either.
        {"battery turned off: its script, no toggle", {kBattery, 0, 0}, off, lit, "TOGGLE_ALTERNATOR1 | bat-off"},
        // The aircraft is not compared with a bound switch: only turning it runs the script.
        {"battery held on against an aircraft without it: nothing", {kBattery, 0, 0}, {kBattery, kBeacon, 0}, dark,
         "TOGGLE_BEACON_LIGHTS |"},
        {"alternator on: one script for the four engines", off, {kAlternator, 0, 0}, dark, " | alt-on"},
        // Off is not bound: the built-in rule follows the aircraft there, as without a profile.
        {"alternator off: the built-in toggles follow", {kAlternator, 0, 0}, off, lit, "TOGGLE_ALTERNATOR1 |"},
        {"avionics off against the aircraft: the script in place of the set", {kAvionics, 0, 0}, off, lit,
         "TOGGLE_ALTERNATOR1 | avio-off"},
        {"avionics on: built-in", off, {kAvionics, 0, 0}, dark, "AVIONICS_MASTER_SET=1 |"},
        {"cowl flaps opened: script", off, {kCowl, 0, 0}, dark, " | cowl-on"},
        {"cowl flaps closed: built-in", {kCowl, 0, 0}, off, dark,
         "COWLFLAP1_SET=16383 COWLFLAP2_SET=16383 COWLFLAP3_SET=16383 COWLFLAP4_SET=16383 |"},
        {"landing lights on: script", off, {0, kLanding, 0}, dark, " | land-on"},
        {"landing lights off as the aircraft: built-in, nothing to do", {0, kLanding, 0}, off, dark, " |"},
        {"magneto to the bound R: script", {0, kMag1, 0}, {0, kMag2, 0}, dark, " | mag-R"},
        {"magneto to the unbound L: built-in", {0, kMag2, 0}, {0, kMag3, 0}, dark,
         "MAGNETO1_SET=2 MAGNETO2_SET=2 MAGNETO3_SET=2 MAGNETO4_SET=2 |"},
        {"magneto held on R: nothing", {0, kMag2, 0}, {0, kMag2, 0}, dark, " |"},
        {"gear lever up: script", off, {0, 0, kLeverUp}, dark, " | gear-up"},
        {"gear lever down: built-in", {0, 0, kLeverUp}, {0, 0, kLeverDown}, dark, "GEAR_DOWN |"},
        {"several at once, in the report's order", {0, kMag1, 0}, {kBattery | kAlternator, kLanding | kMag2, kLeverUp},
         dark, " | bat-on alt-on land-on mag-R gear-up"},
    };
    for (const Case& c : cases) EXPECT_EQ(Decided(&profile, c.before, c.now, c.record), c.decided) << c.name;
}

// No profile, or one that binds nothing on this panel, is the built-in rule exactly.
TEST(SwitchProfileInput, WithoutBindingsTheBuiltInRuleDecides) {
    // A default-constructed profile binds nothing.
    const SwitchPanelProfile unbound;
    SwitchRecord lit{};
    lit.battery = 1;
    lit.avionics = 1;
    // Each pair of reports makes the built-in rule send at least one event, so the comparison
    // below is never between two empty lists.
    const struct {
        Report before, now;
    } reports[] = {
        {{0, 0, 0}, {kBattery | kAlternator | kCowl, kBeacon | kMag1, kLeverUp}},
        {{kCowl, kMag2, kLeverUp}, {0, 0, kMag4 | kLeverDown}},
        {{kBattery, 0, 0}, {kBattery, 0, 0}},
    };
    for (const auto& r : reports) {
        const uint8_t p[4] = {0, r.before.b1, r.before.b2, r.before.b3};
        const uint8_t c[4] = {0, r.now.b1, r.now.b2, r.now.b3};
        const std::vector<SwitchEventSend> builtIn = DecodeSwitchInput(p, c, lit);
        EXPECT_FALSE(builtIn.empty());
        // A null profile and an empty profile must both give the built-in events exactly, with no
        // scripts.
        for (const SwitchPanelProfile* profile : {static_cast<const SwitchPanelProfile*>(nullptr), &unbound}) {
            const SwitchInputDecision decision = DecideSwitchInput(profile, p, c, lit);
            EXPECT_EQ(decision.events, builtIn);
            EXPECT_TRUE(decision.scripts.empty());
        }
    }
}

TEST(SwitchProfileLamps, BoundLampsFollowTheirConditionsUnderThePanelsPower) {
    SwitchPanelProfile leftBound;
    // gearLamps index 1 is the left leg and index 0 the nose, as the expected bits show.
    leftBound.gearLamps[1] = {Bound(L"left-green"), Bound(L"left-red")};
    SwitchPanelProfile noseGreenOnly;
    noseGreenOnly.gearLamps[0].green = Bound(L"nose-green");
    const SwitchPanelProfile unbound;

    // Lamp bits: 0x01, 0x02 and 0x04 are the nose, left and right greens, and 0x08, 0x10 and 0x20
    // the matching reds. The built-in rule gives 0x11 here: nose green and left red. With the left
    // leg bound, its green at 1 gives 0x01|0x02 = 0x03. Any nonzero value lights, negative too,
    // but NaN does not. With fixed gear, only bound lamps are set.
    struct Case {
        const char* name;
        const SwitchPanelProfile* profile;
        int32_t battery, alternator2, retractable;
        std::map<std::wstring, double> values;
        std::optional<uint8_t> lamps;
    };
    // The legs as the aircraft reports them: nose down, left in transit, right up.
    const Case cases[] = {
        {"no profile: built-in", nullptr, 1, 0, 1, {}, 0x11},
        {"nothing bound: built-in", &unbound, 1, 0, 1, {}, 0x11},
        {"left leg from its conditions, the others built-in", &leftBound, 1, 0, 1,
         {{L"left-green", 1}, {L"left-red", 0}}, 0x03},
        {"any value but 0 lights", &leftBound, 1, 0, 1, {{L"left-green", -0.5}, {L"left-red", 2}}, 0x13},
        {"both dark", &leftBound, 1, 0, 1, {{L"left-green", 0}, {L"left-red", 0}}, 0x01},
        {"a condition that is not a number lights nothing", &leftBound, 1, 0, 1,
         {{L"left-green", std::nan("")}, {L"left-red", 1}}, 0x11},
        {"an alternator alone powers them", &leftBound, 0, 1, 1, {{L"left-green", 1}, {L"left-red", 0}}, 0x03},
        {"no power: dark whatever the conditions", &leftBound, 0, 0, 1, {{L"left-green", 1}, {L"left-red", 1}}, 0},
        // The nose's red stays the built-in rule's: the nose is down, so it is dark.
        {"one side bound: the other keeps its rule", &noseGreenOnly, 1, 0, 1, {{L"nose-green", 0}}, 0x10},
        {"fixed gear, nothing bound: lamps left alone", &unbound, 1, 0, 0, {}, std::nullopt},
        {"fixed gear with a bound lamp: that lamp alone", &leftBound, 1, 0, 0,
         {{L"left-green", 0}, {L"left-red", 1}}, 0x10},
    };
    for (const Case& c : cases) {
        SwitchRecord r{};
        r.battery = c.battery;
        r.alternators[1] = c.alternator2;
        r.gearRetractable = c.retractable;
        // Every case uses the same legs: nose down (1.0), left in transit (0.5), right up (0.0).
        r.gearCenter = 1.0f;
        r.gearLeft = 0.5f;
        r.gearRight = 0.0f;
        // at() throws for a name missing from the case's map. So evaluating a lamp that should
        // stay built-in fails the test instead of reading a default value.
        const auto evaluate = [&](const ProfileScript& condition) { return c.values.at(condition.text); };
        EXPECT_EQ(DecideGearLamps(c.profile, r, evaluate), c.lamps) << c.name;
    }
}
