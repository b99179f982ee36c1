// The panels' snapshot file: each panel the scenario plugged with its serial, whether it is
// plugged now, what the last feature report the add-on wrote to it shows, and where its mode
// selectors stand (docs/scenario.md).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "emulator/panels/panel_scenario.h"

namespace emulator {

struct PanelSnapshotEntry {
    std::string name;
    PanelKind kind = PanelKind::Radio;
    std::string serial;  // the USB serial the panel declares (the backlit panel's lamp programming is per serial)
    bool plugged = false;
    std::optional<std::vector<uint8_t>> lastFeature;  // none until the add-on wrote one
    PanelBits level{};                                // the controls that stay put, as last set
};

// A feature report as a person reads it, by the panel kind's decoder.
std::string FeatureReportText(PanelKind kind, const std::vector<uint8_t>& report);

std::string PanelSnapshotJson(uint32_t ordinal, const SnapshotLine& line, const std::vector<PanelSnapshotEntry>& panels);

}  // namespace emulator
