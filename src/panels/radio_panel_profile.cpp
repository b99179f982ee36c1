/*
 * Applies an aircraft profile's radio bindings as pure functions over a report, the device state
 * and the simulator record, falling back to the built-in rules where nothing is bound.
 * RadioKnobAccelerators is the only state kept between calls: one accelerator per half, mode and
 * knob, all reset when another profile is followed. The panel calls AcceptRadioReportUnder first,
 * then RadioActionsFor and FormatRadioDisplaysUnder.
 */
#include "panels/radio_panel_profile.h"

#include <cstring>

namespace {

// Maps a half to its module's offset in the device state, where kModeByte finds that module's
// selector.
constexpr size_t kModules[kRadioHalves] = {kUpperModule, kLowerModule};

// Every control but ActStby is a knob direction.
bool IsKnob(RadioControl control) { return control != RadioControl::ActStby; }
bool IsOuter(RadioControl control) {
    return control == RadioControl::OuterIncrement || control == RadioControl::OuterDecrement;
}
bool IsIncrease(RadioControl control) {
    return control == RadioControl::OuterIncrement || control == RadioControl::InnerIncrement;
}

const ProfileKnob& KnobOf(const RadioPositionProfile& position, bool outer) {
    return outer ? position.outerKnob : position.innerKnob;
}

}  // namespace

const RadioPositionProfile* RadioPositionOf(const RadioPanelProfile* profile, size_t half, uint8_t mode) {
    // A mode out of range, kNoMode included, gives null.
    if (!profile || half >= kRadioHalves || mode >= kRadioPositions) return nullptr;
    return &profile->positions[half][mode];
}

const ProfileScript& RadioControlScript(const RadioPositionProfile& position, RadioControl control) {
    switch (control) {
        case RadioControl::OuterIncrement: return position.outerKnob.increment;
        case RadioControl::OuterDecrement: return position.outerKnob.decrement;
        case RadioControl::InnerIncrement: return position.innerKnob.increment;
        case RadioControl::InnerDecrement: return position.innerKnob.decrement;
        // ActStby ends here and falls through to the button's script below.
        case RadioControl::ActStby: break;
    }
    return position.actStby;
}

void RadioKnobAccelerators::Follow(const std::shared_ptr<const AircraftProfile>& profile) {
    // Compared by pointer: the same profile keeps every knob's history, while another, null
    // included, clears them all.
    if (profile == m_profile) return;
    m_profile = profile;
    for (auto& knob : m_knobs) knob.reset();
}

uint32_t RadioKnobAccelerators::Detent(size_t half, uint8_t mode, bool outer, const KnobAcceleration& acceleration,
                                       uint32_t tick, bool increase) {
    // Slot (half * kRadioPositions + mode) * 2, plus 1 for the outer knob. Callers pass only a
    // mode RadioPositionOf accepted, so the slot stays in range.
    std::optional<KnobAccelerator>& knob = m_knobs[(half * kRadioPositions + mode) * 2 + (outer ? 1 : 0)];
    // Made at the knob's first detent; its acceleration is kept until Follow clears it.
    if (!knob) knob.emplace(acceleration);
    return knob->Detent(tick, increase);
}

bool AcceptRadioReportUnder(const RadioPanelProfile* profile, const uint8_t* previous, const uint8_t* current,
                            std::array<EncoderFilter, 4>& filters, uint32_t now) {
    // Bits newly set in bytes 1 and 2 (a selector moved or a button pressed), and knob bits newly
    // set in byte 3.
    const uint8_t newSelectorsOrButtons = (current[1] & ~previous[1]) | (current[2] & ~previous[2]);
    const uint8_t code = current[3] & ~previous[3];
    // The filter looks only at a report that brings one knob's detent and nothing else.
    const bool oneDetent = code != 0 && (code & (code - 1)) == 0;
    if (profile && newSelectorsOrButtons == 0 && oneDetent) {
        // Byte 3: bits 0-3 the upper module's knobs, 4-7 the lower's; in each, inner then outer.
        const size_t half = code >= 0x10 ? 1 : 0;
        // With the inner bits lower in each half, 0xCC picks bits 2-3 and 6-7, so code 0x40 is the
        // lower half's outer knob.
        const bool outer = (code & 0xCC) != 0;
        RadioDeviceState decoded = NewRadioDeviceState();
        // Decoded afresh to read the selector as this report sets it, not as the device's stored
        // state has it.
        DecodeRadioInput(current[1], current[2], current[3], decoded);
        const RadioPositionProfile* position = RadioPositionOf(profile, half, decoded[kModules[half] + kModeByte]);
        // An accelerated knob skips the filter, so the filter never sees this report.
        if (position && KnobOf(*position, outer).acceleration) return true;
    }
    return AcceptRadioReport(previous, current, filters, now);
}

std::vector<RadioAction> RadioActionsFor(RadioDeviceState& state, const RadioRecord& record,
                                         const RadioPanelProfile* profile, RadioKnobAccelerators& accelerators,
                                         uint32_t now) {
    std::vector<RadioAction> actions;
    // Unpowered: no actions, and no accelerator advances.
    if (!IsPowered(record)) return actions;
    for (size_t half = 0; half < kRadioHalves; ++half) {
        const size_t module = kModules[half];
        const uint8_t mode = state[module + kModeByte];
        if (IsModeUnavailable(record, mode)) continue;
        const RadioPositionProfile* position = RadioPositionOf(profile, half, mode);
        for (const RadioControl control : MovedRadioControls(state, module)) {
            uint32_t times = 1;
            if (position && IsKnob(control)) {
                const ProfileKnob& knob = KnobOf(*position, IsOuter(control));
                // The detent counts toward acceleration whether the knob's script is bound or not.
                if (knob.acceleration) {
                    times = accelerators.Detent(half, mode, IsOuter(control), *knob.acceleration, now,
                                                IsIncrease(control));
                }
            }
            const ProfileScript* script = position ? &RadioControlScript(*position, control) : nullptr;
            // A bound script comes first, otherwise the built-in slot if there is one; a control
            // with neither yields nothing.
            if (script && script->bound) {
                actions.push_back({script, {}, times});
            } else if (const auto slot = BuiltInRadioControl(state, module, control)) {
                actions.push_back({nullptr, *slot, times});
            }
        }
    }
    return actions;
}

std::array<uint8_t, 5> RadioDigitCodes(const DisplayCells& cells) {
    std::array<uint8_t, 5> codes;
    for (size_t i = 0; i < kDisplayPositions; ++i) {
        const DisplayCell& cell = cells[i];
        // Any cell that is not a digit shows kDigitBlank; a decimal point adds kDigitPoint to the
        // digit.
        if (cell.kind != DisplayCell::Kind::Digit) {
            codes[i] = kDigitBlank;
        } else {
            codes[i] = static_cast<uint8_t>(cell.digit + (cell.point ? kDigitPoint : 0));
        }
    }
    return codes;
}

std::array<uint8_t, kRadioDisplayReportBytes> FormatRadioDisplaysUnder(
    const RadioPanelProfile* profile, const RadioDeviceState& state, const RadioRecord& record,
    const std::function<double(const ProfileScript&)>& evaluate) {
    // Starts from the built-in report, so unbound displays and blanking stay as built in.
    std::array<uint8_t, kRadioDisplayReportBytes> report = FormatRadioDisplays(state, record);
    if (!profile || !IsPowered(record)) return report;
    for (size_t half = 0; half < kRadioHalves; ++half) {
        const uint8_t mode = state[kModules[half] + kModeByte];
        const RadioPositionProfile* position = RadioPositionOf(profile, half, mode);
        if (!position || IsModeUnavailable(record, mode)) continue;
        // Active then standby, five bytes each; the upper module's from byte 1, the lower's from 11.
        const size_t first = 1 + half * 10;
        for (const auto& [display, at] : {std::pair{&position->activeDisplay, first},
                                          std::pair{&position->standbyDisplay, first + 5}}) {
            // An unbound display keeps its built-in bytes.
            if (!display->value.bound) continue;
            const auto codes = RadioDigitCodes(FormatDisplayValue(display->format, evaluate(display->value)));
            std::memcpy(report.data() + at, codes.data(), codes.size());
        }
    }
    return report;
}
