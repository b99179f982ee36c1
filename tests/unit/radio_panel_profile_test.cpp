/*
 * Tests the aircraft-profile layer of the radio panel: which controls run a profile script instead
 * of their built-in event, how knob acceleration turns the gap between detents into a repeat
 * count, how acceleration lets detents through the encoder filter, and how bound displays are
 * formatted. Helpers build a profile that binds a few upper and lower positions, a powered record,
 * and a device state with both selector modes set. Each test sets changed state bytes to 1, then
 * compares RadioActionsFor's output (rendered as text by Describe) or the display report bytes
 * with expected values. RadioKnobAccelerators keeps timing between calls, so detent checks share
 * one accelerator and pass rising ticks.
 */
#include "panels/radio_panel_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Digits = std::array<uint8_t, 5>;
using C = RadioControl;
// kUpper and kLower pick the panel half in the first index of profile.radio.positions; they are
// separate from kUpperModule and kLowerModule, which are offsets into the device state.
constexpr size_t kUpper = 0, kLower = 1;
// Five 0xFF codes are what every test expects from a display that shows nothing, such as one on an
// unpowered panel or an unavailable mode.
constexpr Digits kBlank = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Display uses a default ProfileScript instead when the value text is empty.
ProfileScript Script(const std::wstring& text) { return {true, text}; }

// A spec that fails to parse fails the current test with the parser's problem text, narrowed one
// character at a time, and returns a default KnobAcceleration so the test can go on.
KnobAcceleration Acceleration(const std::wstring& text) {
    std::wstring problem;
    const auto acceleration = ParseKnobAcceleration(text, problem);
    EXPECT_TRUE(acceleration) << std::string(problem.begin(), problem.end());
    return acceleration.value_or(KnobAcceleration{});
}

// An empty value gives an unbound script, so only the format is bound; the standby COM1 case
// relies on this to keep the built-in contents.
ProfileDisplay Display(const std::wstring& value, const std::wstring& pattern) {
    std::wstring problem;
    const auto format = ParseDisplayFormat(pattern, false, problem);
    EXPECT_TRUE(format) << std::string(problem.begin(), problem.end());
    return {value.empty() ? ProfileScript{} : Script(value), format.value_or(DisplayFormat{})};
}

// Upper COM1 binds everything but the inner knob's decrement; lower NAV1 only its button; the
// upper DME and XPDR positions bind their button alone.
AircraftProfile BindingProfile() {
    AircraftProfile profile;
    // com1 is a reference, so the assignments below fill the returned profile in place.
    RadioPositionProfile& com1 = profile.radio.positions[kUpper][kCom1];
    com1.outerKnob.increment = Script(L"(>K:Maker.OUTER_INC)");
    com1.outerKnob.decrement = Script(L"(>K:Maker.OUTER_DEC)");
    com1.innerKnob.increment = Script(L"(>K:Maker.INNER_INC)");
    com1.actStby = Script(L"(>K:Maker.XFER)");
    profile.radio.positions[kLower][kNav1].actStby = Script(L"(>K:Maker.NAV_XFER)");
    profile.radio.positions[kUpper][kDme].actStby = Script(L"(>K:Maker.DME_PUSH)");
    profile.radio.positions[kUpper][kXpdr].actStby = Script(L"(>K:Maker.XPDR_PUSH)");
    return profile;
}

RadioRecord Powered() {
    RadioRecord r{};
    r.power[0] = 1;  // avionics master
    r.power[2] = 1;  // battery
    return r;
}

// Only the two selector bytes change from NewRadioDeviceState; kNoMode leaves a half at no
// position.
RadioDeviceState InModes(uint8_t upper, uint8_t lower) {
    RadioDeviceState s = NewRadioDeviceState();
    s[kUpperModule + kModeByte] = upper;
    s[kLowerModule + kModeByte] = lower;
    return s;
}

// An action as text: the script it runs, or the built-in event's slot, and how many times.
std::string Describe(const RadioAction& action) {
    // A built-in event prints as "xpdr" or "row", the slot's row and mode; " xN" is added only
    // when times is not 1, so single steps carry no suffix.
    std::string text = action.script ? std::string(action.script->text.begin(), action.script->text.end())
                                     : (action.event.transponder ? "xpdr " : "row ") + std::to_string(action.event.row) +
                                           " mode " + std::to_string(action.event.mode);
    return action.times == 1 ? text : text + " x" + std::to_string(action.times);
}

std::vector<std::string> Describe(const std::vector<RadioAction>& actions) {
    std::vector<std::string> texts;
    for (const RadioAction& action : actions) texts.push_back(Describe(action));
    return texts;
}

// The tests read the upper active, upper standby, lower active and lower standby displays at
// offsets 1, 6, 11 and 16.
Digits DisplayAt(const std::array<uint8_t, kRadioDisplayReportBytes>& report, size_t first) {
    Digits digits;
    std::memcpy(digits.data(), report.data() + first, 5);
    return digits;
}

}  // namespace

TEST(RadioProfileActions, BoundControlsRunTheirScriptAndTheOthersKeepTheirBuiltInEvent) {
    const AircraftProfile profile = BindingProfile();
    struct Case {
        const char* what;
        uint8_t upper, lower;
        std::vector<std::pair<size_t, size_t>> moved;  // module, state byte
        bool withProfile;
        std::vector<std::string> expected;
    };
    // The expected mode in each text is the half's position (COM1 0, COM2 1, NAV1 2, NAV2 3), and
    // the built-in rows are 4 for the button, 0 for whole increment, 2 for fraction increment and
    // 3 for fraction decrement. Results come upper half first, then lower, with the button before
    // the knobs, whatever order moved lists them in; the transponder sends its knob event before
    // its button.
    const std::vector<Case> cases = {
        {"upper COM1: each knob way and the button",
         kCom1, kNav1,
         {{kUpperModule, kButtonByte}, {kUpperModule, kWholeIncByte}, {kUpperModule, kFractIncByte}},
         true,
         {"(>K:Maker.XFER)", "(>K:Maker.OUTER_INC)", "(>K:Maker.INNER_INC)"}},
        {"the outer knob down, and the unbound inner knob down keeps its event",
         kCom1, kNav1,
         {{kUpperModule, kWholeDecByte}, {kUpperModule, kFractDecByte}},
         true,
         {"(>K:Maker.OUTER_DEC)", "row 3 mode 0"}},
        {"the same position on the other half is not bound",
         kNav1, kCom1,
         {{kLowerModule, kButtonByte}, {kLowerModule, kWholeIncByte}, {kUpperModule, kButtonByte}},
         true,
         {"row 4 mode 2", "row 4 mode 0", "row 0 mode 0"}},
        {"another position of the half is not bound",
         kCom2, kNav2,
         {{kUpperModule, kWholeIncByte}, {kLowerModule, kButtonByte}},
         true,
         {"row 0 mode 1", "row 4 mode 3"}},
        {"the transponder's bound button does not swap the pair its unbound knob steps",
         kXpdr, kNoMode,
         {{kUpperModule, kWholeIncByte}, {kUpperModule, kButtonByte}},
         true,
         {"xpdr 4 mode 6", "(>K:Maker.XPDR_PUSH)"}},
        {"the DME's bound button", kDme, kNoMode, {{kUpperModule, kButtonByte}}, true, {"(>K:Maker.DME_PUSH)"}},
        {"no profile: every control its event",
         kCom1, kNav1,
         {{kUpperModule, kButtonByte}, {kUpperModule, kWholeIncByte}, {kLowerModule, kButtonByte}},
         false,
         {"row 4 mode 0", "row 0 mode 0", "row 4 mode 2"}},
        {"no selector position", kNoMode, kNoMode, {{kUpperModule, kButtonByte}}, true, {}},
    };
    // Each case gets a fresh accelerator at tick 0, so every detent is a first detent and takes
    // one step.
    for (const Case& c : cases) {
        RadioDeviceState state = InModes(c.upper, c.lower);
        for (const auto& [module, byte] : c.moved) state[module + byte] = 1;
        RadioKnobAccelerators accelerators;
        const auto actions = RadioActionsFor(state, Powered(), c.withProfile ? &profile.radio : nullptr, accelerators, 0);
        EXPECT_EQ(Describe(actions), c.expected) << c.what;
    }

    // A bound button leaves the state its built-in one flips (the DME selection, the transponder pair).
    for (const uint8_t mode : {kDme, kXpdr}) {
        for (const bool withProfile : {true, false}) {
            RadioDeviceState state = InModes(mode, kNoMode);
            state[kUpperModule + kButtonByte] = 1;
            const RadioDeviceState before = state;
            RadioKnobAccelerators accelerators;
            RadioActionsFor(state, Powered(), withProfile ? &profile.radio : nullptr, accelerators, 0);
            // Without a profile the built-in button flips the DME selection or the transponder
            // pair, so the state changes; a bound button leaves it as it was.
            EXPECT_EQ(state == before, withProfile) << int(mode);
        }
    }
}

TEST(RadioProfileActions, ABoundControlIsSilentWithoutPowerAndOnAnUnavailableModule) {
    const AircraftProfile profile = BindingProfile();
    RadioKnobAccelerators accelerators;
    RadioDeviceState state = InModes(kCom1, kNav1);
    state[kUpperModule + kButtonByte] = 1;
    state[kLowerModule + kButtonByte] = 1;
    // RadioRecord{} has no power source set, so even bound buttons produce no action.
    EXPECT_TRUE(RadioActionsFor(state, RadioRecord{}, &profile.radio, accelerators, 0).empty());
    RadioRecord com1Failed = Powered();
    // A comStatus of 2 makes COM1 unavailable and silences upper COM1's bound button; lower NAV1
    // still runs its script.
    com1Failed.comStatus[0] = 2;
    EXPECT_EQ(Describe(RadioActionsFor(state, com1Failed, &profile.radio, accelerators, 0)),
              std::vector<std::string>{"(>K:Maker.NAV_XFER)"});
}

// Detents of one knob at the ticks given, each with the steps it takes. The outer knob has a
// script, the inner one none: it sends its built-in event the steps' number of times.
TEST(RadioProfileAcceleration, DetentsAtGivenIntervalsTakeTheirSteps) {
    AircraftProfile profile = BindingProfile();
    RadioPositionProfile& com1 = profile.radio.positions[kUpper][kCom1];
    // A detent takes the steps of the smallest threshold its gap is strictly under, otherwise 1.
    // With this spec a 100 ms gap gives 1, 40 ms gives 5 (under 60) and 20 ms gives 10 (under 30).
    com1.outerKnob.acceleration = Acceleration(L"150ms:1,60ms:5,30ms:10");
    // Clearing the inner knob removes its scripts, so its detents send the built-in event,
    // repeated by the step count.
    com1.innerKnob = {};
    com1.innerKnob.acceleration = Acceleration(L"100ms:4");
    struct Detent {
        uint32_t tick;
        size_t byte;
        std::string expected;
    };
    const std::vector<Detent> detents = {
        {1000, kWholeIncByte, "(>K:Maker.OUTER_INC)"},        // the first detent: 1
        {1100, kWholeIncByte, "(>K:Maker.OUTER_INC)"},        // 100 ms: under 150 only
        {1140, kWholeIncByte, "(>K:Maker.OUTER_INC) x5"},     // 40 ms
        {1160, kWholeIncByte, "(>K:Maker.OUTER_INC) x10"},    // 20 ms
        {1220, kWholeIncByte, "(>K:Maker.OUTER_INC)"},        // exactly 60 ms is not under 60
        {1230, kWholeDecByte, "(>K:Maker.OUTER_DEC)"},        // a turn back is a correction
        {1240, kWholeDecByte, "(>K:Maker.OUTER_DEC) x10"},
        {1245, kFractIncByte, "row 2 mode 0"},                // the inner knob's own first detent
        {1250, kFractIncByte, "row 2 mode 0 x4"},
        {5000, kFractDecByte, "row 3 mode 0"},
    };
    // The detents share one accelerator, which remembers each knob's last detent separately. The
    // inner knob's first turn at 1245 takes one step although the outer knob moved 5 ms earlier,
    // and the reversal at 1230 takes one step although it comes only 10 ms after the previous
    // detent.
    RadioKnobAccelerators accelerators;
    const auto shared = std::make_shared<const AircraftProfile>(profile);
    // Follow ties the accelerator's memory to this shared profile object; the checks at the end
    // show that following the same pointer again keeps it.
    accelerators.Follow(shared);
    for (const Detent& d : detents) {
        RadioDeviceState state = InModes(kCom1, kNoMode);
        state[kUpperModule + d.byte] = 1;
        EXPECT_EQ(Describe(RadioActionsFor(state, Powered(), &shared->radio, accelerators, d.tick)),
                  std::vector<std::string>{d.expected})
            << "at " << d.tick;
    }

    // The same position on the other half, and a knob without acceleration, take 1 step.
    RadioDeviceState state = InModes(kCom2, kCom1);
    state[kLowerModule + kWholeIncByte] = 1;
    state[kUpperModule + kWholeIncByte] = 1;
    // Upper COM2 has no acceleration and the lower half's COM1 has no profile, so both take one
    // step even though the last detent was only 10 ms earlier.
    EXPECT_EQ(Describe(RadioActionsFor(state, Powered(), &shared->radio, accelerators, 5010)),
              (std::vector<std::string>{"row 0 mode 1", "row 0 mode 0"}));

    // Another profile starts afresh; the same one goes on where it was.
    auto detentAt = [&](uint32_t tick) {
        RadioDeviceState turned = InModes(kCom1, kNoMode);
        turned[kUpperModule + kWholeIncByte] = 1;
        return RadioActionsFor(turned, Powered(), &shared->radio, accelerators, tick).at(0).times;
    };
    // The last upper COM1 outer detent was at 1240, so the gap is far over 150 ms and the detent
    // takes one step.
    EXPECT_EQ(detentAt(6000), 1u);
    accelerators.Follow(shared);
    // Following the same pointer keeps the memory: 20 ms after 6000 is under 30, giving 10 steps.
    EXPECT_EQ(detentAt(6020), 10u);
    // A new copy with equal contents counts as another profile, so the 20 ms gap that would give
    // 10 steps gives 1.
    accelerators.Follow(std::make_shared<const AircraftProfile>(profile));
    EXPECT_EQ(detentAt(6040), 1u);
}

// The built-in filter drops every second detent closer than 150 ms; a knob its profile
// accelerates (in the position its half stands at) takes them all.
TEST(RadioProfileAcceleration, AnAcceleratedKnobTakesEveryDetentPastTheFilter) {
    AircraftProfile profile;
    profile.radio.positions[kUpper][kCom1].outerKnob.acceleration = Acceleration(L"150ms:5");
    profile.radio.positions[kLower][kNav1].innerKnob.acceleration = Acceleration(L"150ms:5");
    struct Case {
        const char* what;
        uint8_t b1, b2, knob;
        bool withProfile;
        std::vector<bool> accepted;  // of four detents 50 ms apart
    };
    // The rest and detent reports differ only in the knob byte, so each call is one detent edge.
    // The selector bytes in positions 1 and 2 tell the filter which position each half stands at.
    constexpr uint8_t kUpperCom1 = 0x01, kUpperCom2 = 0x02, kLowerNav1 = 0x02;
    const std::vector<Case> cases = {
        {"upper COM1 outer: accelerated", kUpperCom1, kLowerNav1, 0x04, true, {true, true, true, true}},
        {"upper COM1 inner: filtered", kUpperCom1, kLowerNav1, 0x01, true, {true, false, true, false}},
        {"upper COM2 outer: filtered", kUpperCom2, kLowerNav1, 0x04, true, {true, false, true, false}},
        {"lower NAV1 inner: accelerated", kUpperCom1, kLowerNav1, 0x10, true, {true, true, true, true}},
        {"lower NAV1 outer: filtered", kUpperCom1, kLowerNav1, 0x40, true, {true, false, true, false}},
        {"no profile: filtered", kUpperCom1, kLowerNav1, 0x04, false, {true, false, true, false}},
    };
    for (const Case& c : cases) {
        auto filters = NewRadioEncoderFilters();
        const uint8_t rest[4] = {0, c.b1, c.b2, 0};
        const uint8_t detent[4] = {0, c.b1, c.b2, c.knob};
        std::vector<bool> accepted;
        // Four detents 50 ms apart are each under 150 ms, so the built-in filter keeps only the
        // first and third.
        for (uint32_t tick = 1000; tick < 1200; tick += 50) {
            accepted.push_back(
                AcceptRadioReportUnder(c.withProfile ? &profile.radio : nullptr, rest, detent, filters, tick));
        }
        EXPECT_EQ(accepted, c.accepted) << c.what;
    }
}

TEST(RadioProfileDisplays, CellsBecomeTheRadioPanelsDigitCodes) {
    using K = DisplayCell::Kind;
    const DisplayCells cells = {DisplayCell{K::Blank}, DisplayCell{K::Digit, 1}, DisplayCell{K::Digit, 8, true},
                                DisplayCell{K::Digit, 0}, DisplayCell{K::Minus}};
    // A blank cell and a minus sign both give 0xFF, a digit gives its value, and a digit with its
    // flag set gives 0xD0 plus the digit (8 becomes 0xD8). An empty cell list gives all blanks.
    EXPECT_EQ(RadioDigitCodes(cells), (Digits{0xFF, 0x01, 0xD8, 0x00, 0xFF}));
    EXPECT_EQ(RadioDigitCodes(DisplayCells{}), kBlank);
}

TEST(RadioProfileDisplays, ABoundDisplayShowsItsValueThroughItsFormatWithinTheBuiltInBlanking) {
    AircraftProfile profile;
    RadioPositionProfile& upperCom1 = profile.radio.positions[kUpper][kCom1];
    upperCom1.activeDisplay = Display(L"(L:Active, MHz)", L"###.##");
    upperCom1.standbyDisplay = Display(L"", L"000");  // a format alone keeps the built-in contents
    profile.radio.positions[kLower][kXpdr].activeDisplay = Display(L"(L:Squawk, number)", L"0000");
    profile.radio.positions[kLower][kXpdr].standbyDisplay = Display(L"(L:Nothing, number)", L"####0");
    // evaluate looks up each script's text; map::at throws for any other text. The NAN for the
    // lower standby binding leaves that display blank in the first case.
    const std::map<std::wstring, double> values = {
        {L"(L:Active, MHz)", 118.3}, {L"(L:Squawk, number)", 7}, {L"(L:Nothing, number)", NAN}};
    // For example 118.3 through "###.##" shows 118.30 as 0x01 0x01 0xD8 0x03 0x00, and 7 through
    // "0000" shows 0007 after one blank cell.
    auto evaluate = [&](const ProfileScript& script) { return values.at(script.text); };

    RadioRecord record = Powered();
    // These BCD values show 123.45, 118.50 and 1200 on the built-in displays, as the digit tests
    // in the report tests confirm.
    record.comActive[0] = 0x2345;
    record.comStandby[0] = 0x1850;
    record.transponder = 0x1200;
    struct Case {
        const char* what;
        uint8_t upper, lower;
        int32_t comStatus, transponderPartial;
        bool powered;
        Digits upperActive, upperStandby, lowerActive, lowerStandby;
    };
    const Digits com1Standby = {0x01, 0x01, 0xD8, 0x05, 0x00};
    const Digits squawk = {0xFF, 0x01, 0x02, 0x00, 0x00};
    const Digits shows118_30 = {0x01, 0x01, 0xD8, 0x03, 0x00};
    const Digits shows0007 = {0xFF, 0x00, 0x00, 0x00, 0x07};
    // In the second case the bound positions sit on the wrong halves, so upper XPDR shows the
    // built-in blank active and squawk standby, and lower COM1 shows its built-in frequencies. In
    // the third case comStatus 2 and a partial-panel transponder value of 1 blank even the bound
    // displays.
    const std::vector<Case> cases = {
        {"upper COM1 bound, lower XPDR bound", kCom1, kXpdr, 0, 0, true, shows118_30, com1Standby, shows0007, kBlank},
        {"the same positions on the other halves are not bound", kXpdr, kCom1, 0, 0, true, kBlank, squawk,
         {0x01, 0x02, 0xD3, 0x04, 0x05}, com1Standby},
        {"an unavailable mode stays blank", kCom1, kXpdr, 2, 1, true, kBlank, kBlank, kBlank, kBlank},
        {"no power, no digits", kCom1, kXpdr, 0, 0, false, kBlank, kBlank, kBlank, kBlank},
    };
    for (const Case& c : cases) {
        RadioRecord r = c.powered ? record : RadioRecord{};
        r.comStatus[0] = c.comStatus;
        r.partialPanelTransponder = c.transponderPartial;
        const auto report = FormatRadioDisplaysUnder(&profile.radio, InModes(c.upper, c.lower), r, evaluate);
        EXPECT_EQ(DisplayAt(report, 1), c.upperActive) << c.what;
        EXPECT_EQ(DisplayAt(report, 6), c.upperStandby) << c.what;
        EXPECT_EQ(DisplayAt(report, 11), c.lowerActive) << c.what;
        EXPECT_EQ(DisplayAt(report, 16), c.lowerStandby) << c.what;
    }
}
