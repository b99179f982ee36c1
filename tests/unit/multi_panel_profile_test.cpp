#include "panels/multi_panel_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr uint8_t B = kMultiDigitBlank;
constexpr uint8_t M = kMultiDigitMinus;

// Input report bytes 1-3; byte 0 is the report id.
constexpr uint8_t kAltBit = 0x01, kIasBit = 0x04, kHdgBit = 0x08;
constexpr uint8_t kUp = 0x20, kDown = 0x40, kAp = 0x80;  // byte 1
constexpr uint8_t kHdgButton = 0x01, kNavButton = 0x02, kRevButton = 0x40, kThrottle = 0x80;  // byte 2
constexpr uint8_t kFlapsUp = 0x01, kFlapsDown = 0x02, kTrimDn = 0x04, kTrimUp = 0x08;  // byte 3

MultiRecord Powered() {
    MultiRecord r{};
    r.power[1] = 1;  // circuit avionics
    r.power[4] = 1;  // alternator 2
    return r;
}

ProfileScript Bound(const wchar_t* text) { return {true, text, 1, true}; }

DisplayFormat Format(const wchar_t* pattern) {
    std::wstring problem;
    return ParseDisplayFormat(pattern, true, problem).value();
}

KnobAcceleration Acceleration(const wchar_t* text) {
    std::wstring problem;
    return ParseKnobAcceleration(text, problem).value();
}

// A profile that binds some of the panel and leaves the rest: its scripts are named after what
// they stand for, and the runner below hands the name back as the action.
MultiPanelProfile SomeBindings() {
    MultiPanelProfile p;
    p.modes[kModeHdg].knob = {Bound(L"hdg+"), Bound(L"hdg-"), Acceleration(L"150ms:1,60ms:5,30ms:10")};
    p.modes[kModeIas].knob.increment = Bound(L"spd+");  // its decrement stays built-in
    p.modes[kModeAlt].knob.acceleration = Acceleration(L"100ms:3");  // no script: the built-in events
    p.buttons[0].press = Bound(L"ap");
    p.buttons[1].press = Bound(L"hdg");
    p.buttons[7].press = Bound(L"");  // REV does nothing
    p.autoThrottleOn = Bound(L"at-on");
    p.flapsUp = Bound(L"flaps-up");
    p.flapsDown = Bound(L"flaps-down");
    p.trimUp = Bound(L"trim-up");
    return p;
}

std::vector<ProfileAction> Named(const ProfileScript& script) {
    if (script.text.empty()) return {};
    return {{ProfileAction::Kind::Event, script.text, L"", 0}};
}

// "built-in events | script names", each in order.
std::string Describe(const MultiProfileInput& input) {
    std::string text;
    for (const MultiEventSend& e : input.events) {
        text += std::string(kMultiEventNames[e.event]) + (e.data ? "=" + std::to_string(e.data) : "") + " ";
    }
    text += "|";
    for (const ProfileAction& a : input.actions) text += " " + std::string(a.name.begin(), a.name.end());
    return text;
}

struct Report {
    uint8_t b1, b2, b3;
};

MultiProfileInput Decide(const MultiPanelProfile& profile, MultiKnobAccelerators& knobs, uint8_t mode, Report before,
                         Report now, const MultiRecord& record, uint32_t tick = 0) {
    const uint8_t p[4] = {0, before.b1, before.b2, before.b3};
    const uint8_t c[4] = {0, now.b1, now.b2, now.b3};
    const MultiControls controls = DecodeMultiControls(p, c, mode, record);
    return DecideMultiProfileInput(mode, controls, record, profile, knobs, tick, Named);
}

}  // namespace

TEST(MultiProfileControls, BoundControlsRunTheirScriptsUnboundOnesSendTheBuiltInEvents) {
    const MultiPanelProfile profile = SomeBindings();
    MultiRecord armed = Powered();
    armed.throttleArm = 1;
    MultiRecord failed = Powered();
    failed.partialPanelAvionics = 1;
    struct Case {
        const char* name;
        uint8_t mode;
        Report before, now;
        MultiRecord record;
        const char* expected;
    };
    const Case cases[] = {
        {"bound knob", kModeHdg, {kHdgBit, 0, 0}, {kHdgBit | kUp, 0, 0}, Powered(), "| hdg+"},
        {"bound knob, other way", kModeHdg, {kHdgBit, 0, 0}, {kHdgBit | kDown, 0, 0}, Powered(), "| hdg-"},
        {"half-bound knob's other way", kModeIas, {kIasBit, 0, 0}, {kIasBit | kDown, 0, 0}, Powered(),
         "AP_SPD_VAR_DEC |"},
        {"unbound mode's knob", kModeVs, {0x02, 0, 0}, {0x02 | kUp, 0, 0}, Powered(), "AP_VS_VAR_INC |"},
        {"the selector first, then its mode's knob", kModeAlt, {kAltBit, 0, 0}, {kHdgBit | kUp, 0, 0}, Powered(),
         "| hdg+"},
        {"bound and unbound buttons", kModeAlt, {0, 0, 0}, {kAp, kHdgButton | kNavButton, 0}, Powered(),
         "AP_NAV1_HOLD | ap hdg"},
        {"a button bound to nothing", kModeAlt, {0, 0, 0}, {0, kRevButton, 0}, Powered(), "|"},
        {"held, not pressed again", kModeAlt, {kAp, 0, 0}, {kAp, 0, 0}, Powered(), "|"},
        // Bound, the switch follows the aircraft's own arm, not the simulator's standard one.
        {"auto-throttle on, bound", kModeAlt, {0, 0, 0}, {0, kThrottle, 0}, armed, "| at-on"},
        {"auto-throttle off, built-in", kModeAlt, {0, kThrottle, 0}, {0, 0, 0}, armed, "AUTO_THROTTLE_ARM |"},
        {"auto-throttle off, built-in, already off", kModeAlt, {0, kThrottle, 0}, {0, 0, 0}, Powered(), "|"},
        {"levers", kModeAlt, {0, 0, 0}, {0, 0, kFlapsUp | kFlapsDown | kTrimDn | kTrimUp}, Powered(),
         "ELEV_TRIM_DN | flaps-up flaps-down trim-up"},
        // A failed autopilot takes neither knob nor buttons, bound or not; the levers act.
        {"failed", kModeHdg, {kHdgBit, 0, 0}, {kHdgBit | kUp | kAp, kNavButton, kFlapsDown}, failed, "| flaps-down"},
        {"unpowered", kModeHdg, {kHdgBit, 0, 0}, {kHdgBit | kUp, kHdgButton, kTrimDn}, MultiRecord{},
         "ELEV_TRIM_DN |"},
    };
    for (const Case& c : cases) {
        MultiKnobAccelerators knobs;
        EXPECT_EQ(Describe(Decide(profile, knobs, c.mode, c.before, c.now, c.record)), c.expected) << c.name;
    }
}

TEST(MultiProfileControls, AnEmptyProfileIsTheBuiltInPanel) {
    const MultiPanelProfile none;
    MultiRecord armed = Powered();
    armed.throttleArm = 1;
    const Report reports[][2] = {
        {{kHdgBit, 0, 0}, {kHdgBit | kUp | kAp, 0x7F, 0x0F}},
        {{0, kThrottle, 0}, {kDown, 0, 0}},
        {{0, 0, 0}, {0, kThrottle, kTrimUp}},
    };
    for (const MultiRecord& record : {Powered(), armed, MultiRecord{}}) {
        for (const auto& [before, now] : reports) {
            const uint8_t p[4] = {0, before.b1, before.b2, before.b3};
            const uint8_t c[4] = {0, now.b1, now.b2, now.b3};
            MultiKnobAccelerators knobs;
            const MultiProfileInput input = Decide(none, knobs, kModeAlt, before, now, record, 5);
            EXPECT_EQ(input.events, DecodeMultiInput(p, c, kModeAlt, record).events);
            EXPECT_TRUE(input.actions.empty());
        }
    }
}

// Detents at given ticks on the HDG knob (150ms:1, 60ms:5, 30ms:10, a script) and on the ALT knob
// (100ms:3, built-in events): each takes the steps its interval gives, a turn back or a mode just
// selected starts again at one, and the other knob's detents do not count for it.
TEST(MultiProfileControls, AcceleratedKnobsStepByTheIntervalBetweenDetents) {
    const MultiPanelProfile profile = SomeBindings();
    MultiKnobAccelerators knobs;
    uint8_t mode = kModeHdg;
    uint8_t selector = kHdgBit;
    struct Detent {
        uint32_t tick;
        uint8_t turn;         // kUp, kDown, or a selector bit to change mode first
        size_t scriptRuns;    // of hdg+ / hdg-
        size_t builtInSends;  // of AP_ALT_VAR_INC / DEC
    };
    const Detent detents[] = {
        {1000, kUp, 1, 0},    // the first
        {1200, kUp, 1, 0},    // 200 ms: slower than every entry
        {1300, kUp, 1, 0},    // 100 ms
        {1340, kUp, 5, 0},    // 40 ms
        {1360, kUp, 10, 0},   // 20 ms
        {1390, kUp, 5, 0},    // exactly 30 ms is not closer than 30
        {1400, kDown, 1, 0},  // a turn back
        {1410, kDown, 10, 0},
        {1411, kAltBit, 0, 0},  // to ALT, no detent
        {1412, kUp, 0, 1},      // ALT's first, 2 ms after HDG's last
        {1420, kUp, 0, 3},      // 8 ms < 100: three built-in events
        {1421, kHdgBit, 0, 0},  // back to HDG
        {1425, kDown, 1, 0},    // 15 ms after HDG's last detent, the same way: a mode just selected starts at one
        {1445, kDown, 10, 0},
    };
    for (const Detent& d : detents) {
        const bool turn = d.turn == kUp || d.turn == kDown;
        const uint8_t now = turn ? static_cast<uint8_t>(selector | d.turn) : d.turn;
        const MultiProfileInput input = Decide(profile, knobs, mode, {selector, 0, 0}, {now, 0, 0}, Powered(), d.tick);
        const uint8_t p[4] = {0, selector, 0, 0};
        const uint8_t c[4] = {0, now, 0, 0};
        mode = DecodeMultiControls(p, c, mode, Powered()).mode;
        if (!turn) selector = d.turn;
        EXPECT_EQ(input.actions.size(), d.scriptRuns) << d.tick;
        EXPECT_EQ(input.events.size(), d.builtInSends) << d.tick;
        for (const ProfileAction& action : input.actions) EXPECT_EQ(action.name, d.turn == kUp ? L"hdg+" : L"hdg-");
        for (const MultiEventSend& send : input.events) EXPECT_EQ(send.event, kApAltVarInc);
    }
}

TEST(MultiProfileControls, KnobsWithoutAccelerationTakeOneStepHoweverFast) {
    const MultiPanelProfile profile = SomeBindings();
    MultiKnobAccelerators knobs;
    for (uint32_t tick = 0; tick < 50; tick += 5) {
        const MultiProfileInput ias =
            Decide(profile, knobs, kModeIas, {kIasBit, 0, 0}, {kIasBit | kUp, 0, 0}, Powered(), tick);
        EXPECT_EQ(Describe(ias), "| spd+") << tick;
        const MultiProfileInput crs =
            Decide(profile, knobs, kModeCrs, {0x10, 0, 0}, {0x10 | kDown, 0, 0}, Powered(), tick);
        EXPECT_EQ(Describe(crs), "VOR1_OBI_DEC |") << tick;
    }
}

TEST(MultiProfileDisplays, CellsBecomeThePanelsDigitCodes) {
    EXPECT_EQ(MultiDigitsOf(FormatDisplayValue(Format(L"-###0"), -700)), (MultiDigits{M, B, 7, 0, 0}));
    EXPECT_EQ(MultiDigitsOf(FormatDisplayValue(Format(L"000"), 5)), (MultiDigits{B, B, 0, 0, 5}));
    // The panel has no decimal point: the digits stand without it.
    EXPECT_EQ(MultiDigitsOf(FormatDisplayValue(Format(L"##0.0"), 12.34)), (MultiDigits{B, B, 1, 2, 3}));
    EXPECT_EQ(MultiDigitsOf(FormatDisplayValue(Format(L"####0"), std::nan(""))), (MultiDigits{B, B, B, B, B}));
}

TEST(MultiProfileDisplays, BoundDisplaysAndLampsShowTheProfilesValuesTheRestTheBuiltIn) {
    MultiPanelProfile profile;
    profile.modes[kModeAlt].upperDisplay = {Bound(L"alt"), Format(L"####0")};
    profile.modes[kModeIas].upperDisplay = {Bound(L"spd"), Format(L"##0")};
    profile.modes[kModeIas].lowerDisplay = {Bound(L"mach"), Format(L"_0000")};
    profile.buttons[0].lamp = Bound(L"engaged");  // lit by the profile
    profile.buttons[1].lamp = Bound(L"zero");     // dark, though the simulator's heading hold is on
    profile.buttons[2].lamp = Bound(L"nan");
    const std::map<std::wstring, double> values = {
        {L"alt", 12345}, {L"spd", 250.4}, {L"mach", 78}, {L"engaged", 2}, {L"zero", 0}, {L"nan", std::nan("")}};
    std::vector<std::wstring> evaluated;
    const ProfileExpressionEvaluator evaluate = [&](const ProfileScript& expression) {
        evaluated.push_back(expression.text);
        return values.at(expression.text);
    };

    MultiRecord r = Powered();
    r.altitude = 8000;
    r.verticalSpeed = -500;
    r.airspeed = 120;
    r.headingLock = 1;
    r.altitudeLock = 1;
    constexpr uint8_t kLamps = 0x01 | 0x10;  // AP from the profile, ALT from the simulator
    struct Case {
        uint8_t mode;
        MultiDigits upper, lower;
    };
    const Case cases[] = {
        {kModeAlt, {1, 2, 3, 4, 5}, {B, M, 5, 0, 0}},  // the lower display stays the simulator's
        {kModeIas, {B, B, 2, 5, 0}, {B, 0, 0, 7, 8}},
        {kModeHdg, {B, B, 0, 0, 0}, {B, B, B, B, B}},  // nothing bound: the simulator's heading, 0
    };
    for (const Case& c : cases) {
        const auto report = FormatMultiProfileDisplays(c.mode, r, profile, evaluate);
        MultiDigits upper, lower;
        std::memcpy(upper.data(), report.data() + 1, 5);
        std::memcpy(lower.data(), report.data() + 6, 5);
        EXPECT_EQ(upper, c.upper) << int(c.mode);
        EXPECT_EQ(lower, c.lower) << int(c.mode);
        EXPECT_EQ(report[kMultiLampByte], kLamps) << int(c.mode);
    }

    // Unpowered or failed, the panel is dark as without a profile, and nothing is evaluated.
    MultiRecord failed = r;
    failed.partialPanelElectrical = 1;
    for (const MultiRecord& dead : {MultiRecord{}, failed}) {
        evaluated.clear();
        EXPECT_EQ(FormatMultiProfileDisplays(kModeAlt, dead, profile, evaluate), FormatMultiDisplays(kModeAlt, dead));
        EXPECT_TRUE(evaluated.empty());
    }
}
