// The panel lines as the input reports a panel sends, each at its time: a control that stays put
// sends one report; a knob turn of N sends each detent as a report with its step bit set and one
// with it clear again, kDetentMs apart, the way a person turns a knob (the add-on's knob filter
// takes faster steps in one direction for bounce); a button or spring lever is one such press.
// Lines are worked in file order, each panel's switches carried from one line to the next.
#pragma once

#include <cstdint>
#include <vector>

#include "emulator/panels/panel_scenario.h"

namespace emulator {

inline constexpr uint32_t kDetentMs = 250;
// A knob spun quickly ("knob +N fast"): a profile's knob acceleration takes such detents for
// bigger steps.
inline constexpr uint32_t kFastDetentMs = 40;

struct PanelStep {
    uint32_t atMs = 0;
    size_t action = 0;   // the index of its line's action
    PanelBits report{};  // Input: the report sent
    PanelBits level{};   // Input: the controls that stay put, as the device's feature report gives them
    bool operator==(const PanelStep&) const = default;
};

// One step per plug, unplug and snapshot; the reports of an input line.
std::vector<PanelStep> PanelTimeline(const std::vector<PanelAction>& actions);

}  // namespace emulator
