/*
 * Decides what the multi panel's controls do, and what its displays show, when an aircraft profile
 * binds them. DecideMultiProfileInput takes each decoded act and either runs the profile's script
 * through the caller's runner or falls back to BuiltInMultiEvent. Per-mode knob accelerators,
 * created lazily from the profile, can repeat one knob detent several times.
 * FormatMultiProfileDisplays starts from the built-in display report and overlays the displays and
 * lamps the profile binds, using values from the caller's evaluator.
 */
#include "panels/multi_panel_profile.h"

#include <cstring>

// These guarantee that the per-mode and per-button arrays of a profile can be indexed by every
// mode and every lamp bit.
static_assert(kMultiModes == kModeCrs + 1, "a profile binds each of the selector's modes");
static_assert(kMultiButtons == 8, "a profile binds each button of the lamp byte");

namespace {

using Control = MultiControlAct::Control;

bool IsKnob(const MultiControlAct& act) {
    return act.control == Control::KnobIncrease || act.control == Control::KnobDecrease;
}

// The profile's script for the act, or null when the profile leaves that control unbound. A knob
// in a mode the panel does not have is bound to nothing.
const ProfileScript* BoundScript(const MultiControlAct& act, uint8_t mode, const MultiPanelProfile& profile) {
    // The mode is checked before it indexes profile.modes; a Button act's index is a lamp bit 0-7,
    // as produced by DecodeMultiControls.
    if (IsKnob(act) && mode >= kMultiModes) return nullptr;
    const ProfileScript* script = nullptr;
    switch (act.control) {
        case Control::KnobIncrease: script = &profile.modes[mode].knob.increment; break;
        case Control::KnobDecrease: script = &profile.modes[mode].knob.decrement; break;
        case Control::Button: script = &profile.buttons[act.index].press; break;
        // Index 1 is the switch moved to ARM, and index 0 is the switch moved off.
        case Control::AutoThrottle: script = act.index != 0 ? &profile.autoThrottleOn : &profile.autoThrottleOff; break;
        case Control::FlapsUp: script = &profile.flapsUp; break;
        case Control::FlapsDown: script = &profile.flapsDown; break;
        case Control::TrimDown: script = &profile.trimDown; break;
        case Control::TrimUp: script = &profile.trimUp; break;
    }
    // A null result makes the caller fall back to the built-in event.
    return script->bound ? script : nullptr;
}

// How many steps the act takes: a knob with acceleration as fast as it turns, anything else one.
uint32_t StepsOf(const MultiControlAct& act, uint8_t mode, const MultiPanelProfile& profile,
                 MultiKnobAccelerators& knobs, uint32_t tick) {
    if (!IsKnob(act) || mode >= kMultiModes) return 1;
    const std::optional<KnobAcceleration>& acceleration = profile.modes[mode].knob.acceleration;
    if (!acceleration) return 1;
    // The accelerator for a mode is created from the profile's settings on that mode's first
    // detent. After that, Detent returns how many steps this detent at this tick and in this
    // direction takes.
    std::optional<KnobAccelerator>& knob = knobs[mode];
    if (!knob) knob.emplace(*acceleration);
    return knob->Detent(tick, act.control == Control::KnobIncrease);
}

}  // namespace

MultiProfileInput DecideMultiProfileInput(uint8_t previousMode, const MultiControls& controls,
                                          const MultiRecord& record, const MultiPanelProfile& profile,
                                          MultiKnobAccelerators& knobs, uint32_t tick, const ProfileScriptRunner& run) {
    MultiProfileInput input;
    const uint8_t mode = controls.mode;
    // Only an accelerator that already exists for the newly selected mode is reset; one not yet
    // created starts fresh anyway.
    if (mode != previousMode && mode < kMultiModes && knobs[mode]) knobs[mode]->Reset();
    for (const MultiControlAct& act : controls.acts) {
        // Scripts and steps are looked up under the mode after the report, not previousMode.
        const ProfileScript* script = BoundScript(act, mode, profile);
        // Steps are counted even for an unbound knob, so accelerated built-in knob events repeat
        // too. For example, 3 steps on an unbound knob send its increment event three times.
        const uint32_t steps = StepsOf(act, mode, profile, knobs, tick);
        for (uint32_t step = 0; step < steps; ++step) {
            if (script) {
                std::vector<ProfileAction> actions = run(*script);
                input.actions.insert(input.actions.end(), actions.begin(), actions.end());
            } else if (const auto send = BuiltInMultiEvent(act, mode, record)) {
                input.events.push_back(*send);
            }
        }
    }
    return input;
}

MultiDigits MultiDigitsOf(const DisplayCells& cells) {
    MultiDigits digits{};
    // Each cell becomes one panel digit code; a minus becomes 0x0E and a blank 0xFF.
    for (size_t i = 0; i < cells.size(); ++i) {
        switch (cells[i].kind) {
            case DisplayCell::Kind::Digit: digits[i] = cells[i].digit; break;
            case DisplayCell::Kind::Minus: digits[i] = kMultiDigitMinus; break;
            case DisplayCell::Kind::Blank: digits[i] = kMultiDigitBlank; break;
        }
    }
    return digits;
}

std::array<uint8_t, kMultiDisplayReportBytes> FormatMultiProfileDisplays(uint8_t mode, const MultiRecord& record,
                                                                         const MultiPanelProfile& profile,
                                                                         const ProfileExpressionEvaluator& evaluate) {
    std::array<uint8_t, kMultiDisplayReportBytes> report = FormatMultiDisplays(mode, record);
    // Unpowered, failed or out-of-range modes keep the built-in report untouched, so no profile
    // value is evaluated then.
    if (!IsMultiPowered(record) || IsMultiFailed(record) || mode >= kMultiModes) return report;

    auto show = [&](const ProfileDisplay& display, size_t first) {
        if (!display.value.bound) return;
        const MultiDigits digits = MultiDigitsOf(FormatDisplayValue(display.format, evaluate(display.value)));
        std::memcpy(report.data() + first, digits.data(), digits.size());
    };
    // The upper display occupies bytes 1-5 and the lower bytes 6-10; a display the profile leaves
    // unbound keeps the built-in digits.
    show(profile.modes[mode].upperDisplay, 1);
    show(profile.modes[mode].lowerDisplay, 6);

    // Bit i of the lamp byte belongs to button i. A bound lamp sets or clears its bit whatever the
    // built-in lamp showed, while an unbound lamp keeps the built-in bit.
    for (size_t bit = 0; bit < kMultiButtons; ++bit) {
        const ProfileScript& lamp = profile.buttons[bit].lamp;
        if (!lamp.bound) continue;
        const auto mask = static_cast<uint8_t>(1u << bit);
        if (LightsLamp(evaluate(lamp))) {
            report[kMultiLampByte] |= mask;
        } else {
            report[kMultiLampByte] &= static_cast<uint8_t>(~mask);
        }
    }
    return report;
}
