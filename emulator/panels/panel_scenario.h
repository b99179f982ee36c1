// The panel lines of a scenario (docs/scenario.md): "<ms> panel <name> <verb> ..." for the
// virtual radio, multi, switch and backlit panels, and the snapshot lines. Each line becomes the
// change it makes to the panel's input report: controls that stay where they are put (selectors,
// switches, levers) and controls that spring back (knob detents, buttons, the flaps and trim
// levers), as bits of report bytes 1 to 3.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "emulator/snapshot/snapshot_line.h"

namespace emulator {

enum class PanelKind { Radio, Multi, Switch, Backlit };

enum class PanelVerb { Plug, Unplug, Input, Snapshot };

// Report bytes 0-3; byte 0 is the report id and is never changed.
using PanelBits = std::array<uint8_t, 4>;

struct PanelInputChange {
    PanelBits clear{};  // bits the control leaves ...
    PanelBits set{};    // ... and the bits it stays at
    PanelBits pulse{};  // bits pressed and released again, `pulses` times
    uint32_t pulses = 0;
    bool fast = false;  // a knob spun quickly: its detents kFastDetentMs apart, not kDetentMs
    bool operator==(const PanelInputChange&) const = default;
};

struct PanelAction {
    uint32_t atMs = 0;
    PanelVerb verb = PanelVerb::Plug;
    std::string panel;  // "radio1"; empty for a snapshot
    PanelKind kind = PanelKind::Radio;
    PanelInputChange input;   // Input
    SnapshotLine snapshot;    // Snapshot
    uint32_t ordinal = 0;     // Snapshot: 1, 2, ... in file order
    bool operator==(const PanelAction&) const = default;
};

struct PanelScenario {
    std::vector<PanelAction> actions;  // in file order
    std::vector<std::string> errors;   // one per line skipped: "scenario line N not understood: ..."
};

// The kind a panel name stands for: radio, multi, switch or backlit and an ordinal from 1.
std::optional<PanelKind> PanelKindOfName(const std::string& name);
const char* PanelKindName(PanelKind kind);

// The panel and snapshot lines; a bad one is skipped and named in `errors`. Every other line is
// another stand-in's, or blank, or a comment.
PanelScenario ParsePanelScenario(const std::string& text);

// The input bytes of a panel just plugged: radio on COM1 above and below, multi on ALT, switch
// panel with every switch off, magnetos off and the gear lever down.
PanelBits InitialPanelBits(PanelKind kind);

// Where a panel's mode selectors stand in its input bytes, by the names the panel lines use:
// the radio's {"upper", "com1"}, {"lower", "nav1"}; the multi panel's {"mode", "alt"}. None for
// the switch and backlit panels; a selector between positions (no bit or several) is "none".
using SelectorPosition = std::pair<std::string, std::string>;
std::vector<SelectorPosition> SelectorPositions(PanelKind kind, const PanelBits& level);

}  // namespace emulator
