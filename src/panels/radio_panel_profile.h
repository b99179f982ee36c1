// The radio panel under an aircraft profile, as pure rules: which of a report's controls run the
// profile's script and which keep their built-in event, how many steps an accelerated knob's
// detent takes, whether the knob filter looks at a report, and what the displays show. With no
// profile (or nothing bound) every rule gives the built-in behaviour of radio_panel_report.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "panels/encoder_filter.h"
#include "panels/radio_panel_report.h"
#include "profiles/aircraft_profile.h"

// The profile's bindings of one module's selector position; null for the position with no bit set
// (kNoMode) or with no profile. half: 0 upper, 1 lower.
const RadioPositionProfile* RadioPositionOf(const RadioPanelProfile* profile, size_t half, uint8_t mode);
// A control's script in the position's bindings (bound or not).
const ProfileScript& RadioControlScript(const RadioPositionProfile& position, RadioControl control);

// The last detent of every knob a profile accelerates. The panel keeps one for all its devices, as
// it keeps one knob filter; it belongs to one profile and forgets everything when it meets another.
class RadioKnobAccelerators {
public:
    // The profile the next detents are of: another one than before starts every knob afresh.
    void Follow(const std::shared_ptr<const AircraftProfile>& profile);
    // The steps a detent of the knob (outer or inner) takes.
    uint32_t Detent(size_t half, uint8_t mode, bool outer, const KnobAcceleration& acceleration, uint32_t tick,
                    bool increase);

private:
    static constexpr size_t kKnobs = kRadioHalves * kRadioPositions * 2;
    std::shared_ptr<const AircraftProfile> m_profile;
    std::array<std::optional<KnobAccelerator>, kKnobs> m_knobs;
};

// The knob filter for one report, except that a knob the profile accelerates (in the position its
// half's selector stands at in this report) takes every detent: its acceleration replaces the filter.
bool AcceptRadioReportUnder(const RadioPanelProfile* profile, const uint8_t* previous, const uint8_t* current,
                            std::array<EncoderFilter, 4>& filters, uint32_t now);

// One thing a report asks of the simulator: the profile's script or the control's built-in event,
// done `times` times in a row.
struct RadioAction {
    const ProfileScript* script = nullptr;  // bound: run in place of the built-in event
    RadioEventSlot event{};                 // else the built-in event
    uint32_t times = 1;                     // an accelerated knob's steps for its detent; else 1
    bool operator==(const RadioAction&) const = default;
};

// As RadioEventsFor, with the profile's bindings in place of the built-in events of the controls
// it binds: nothing while the panel is not powered or for a module whose mode is unavailable; a
// bound ACT/STBY leaves the DME selection and the transponder pair as they are. A knob the
// profile accelerates takes its detent's steps, bound or not. Scripts point into the profile.
std::vector<RadioAction> RadioActionsFor(RadioDeviceState& state, const RadioRecord& record,
                                         const RadioPanelProfile* profile, RadioKnobAccelerators& accelerators,
                                         uint32_t now);

// A display's cells in the radio panel's digit codes. The panel has no minus: a minus shows blank.
std::array<uint8_t, 5> RadioDigitCodes(const DisplayCells& cells);

// As FormatRadioDisplays, with each display the profile gives a value to showing that value through
// its format (evaluate gives an expression's value). Blanking stays the built-in one: an unpowered
// panel, and a module whose mode is unavailable, show nothing whatever the profile says.
std::array<uint8_t, kRadioDisplayReportBytes> FormatRadioDisplaysUnder(
    const RadioPanelProfile* profile, const RadioDeviceState& state, const RadioRecord& record,
    const std::function<double(const ProfileScript&)>& evaluate);
