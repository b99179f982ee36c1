// The display-device lines of a scenario ("<ms> display <device> ..."), and its snapshot lines.
// The scenario language, shared with the simulator emulator and the virtual panels, is
// described in docs/scenario.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "emulator/display/display_kind.h"
#include "emulator/snapshot/snapshot_line.h"

namespace emulator {

enum class DisplayVerb { Plug, Unplug, PageNext, PagePrev, Press, Hold, Release, Png, Snapshot };

struct DisplayAction {
    uint32_t atMs = 0;
    std::string device;
    DisplayKind kind = DisplayKind::Text;  // from the device's name
    DisplayVerb verb = DisplayVerb::Plug;
    std::string serial;   // plug of a gauge panel; empty for the default
    uint32_t buttons = 0; // press, hold, release: the soft-button bits
    std::string file;     // png
    SnapshotLine snapshot;  // snapshot
    uint32_t ordinal = 0;   // snapshot: 1, 2, ... in file order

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
