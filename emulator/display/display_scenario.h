// The display-device lines of a scenario, one timed action per line:
//   <ms> display <device> plug [serial <serial>]
//   <ms> display <device> unplug
//   <ms> display <device> page next | prev
//   <ms> display <device> press | hold | release <button> [<button>...]
//   <ms> display <device> png "<file>"
// A device whose name starts with "text" is a text display, one starting with "gauge" a gauge
// panel; only a gauge panel takes a serial. Buttons: select up down left right 1 2 3 4 5 6.
// A '#' word ends a line with a comment. Every other line (the simulator's, the panels', blank
// lines and '#' comments) is skipped here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "emulator/display/display_kind.h"

namespace emulator {

enum class DisplayVerb { Plug, Unplug, PageNext, PagePrev, Press, Hold, Release, Png };

struct DisplayAction {
    uint32_t atMs = 0;
    std::string device;
    DisplayKind kind = DisplayKind::Text;  // from the device's name
    DisplayVerb verb = DisplayVerb::Plug;
    std::string serial;   // plug of a gauge panel; empty for the default
    uint32_t buttons = 0; // press, hold, release: the soft-button bits
    std::string file;     // png

    bool operator==(const DisplayAction&) const = default;
};

// The soft-button bit of a button's scenario name; 0 for an unknown name.
uint32_t SoftButtonBitOf(const std::string& name);

// The kind a device name stands for; nothing for a name of neither kind.
std::optional<DisplayKind> DisplayKindOfName(const std::string& device);

// The display actions in file order; nothing and a message naming the line when a display line
// is not understood.
std::optional<std::vector<DisplayAction>> ParseDisplayScenario(const std::string& text, std::string* error);

}  // namespace emulator
