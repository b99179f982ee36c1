/*
 * Builds the panels' snapshot JSON. It writes the shared head fields from SnapshotHeadFields, then
 * one object per panel with its name, kind, serial and plug state. Each object also holds the last
 * feature report as decoded by FeatureReportText and, for radio and multi panels, the selector
 * positions read from the panel's level bits.
 */
#include "emulator/panels/panel_snapshot.h"

#include "emulator/panels/backlit_lamp_text.h"
#include "emulator/panels/multi_display_text.h"
#include "emulator/panels/radio_display_text.h"
#include "emulator/panels/switch_lamp_text.h"

namespace emulator {

// Picks each kind's decoder; the empty string is returned only for a value outside the enum.
std::string FeatureReportText(PanelKind kind, const std::vector<uint8_t>& report) {
    switch (kind) {
        case PanelKind::Radio: return RadioDisplayText(report);
        case PanelKind::Multi: return MultiDisplayText(report);
        case PanelKind::Switch: return SwitchLampText(report);
        case PanelKind::Backlit: return BacklitLampText(report);
    }
    return std::string();
}

std::string PanelSnapshotJson(uint32_t ordinal, const SnapshotLine& line, const std::vector<PanelSnapshotEntry>& panels) {
    std::string json = "{" + SnapshotHeadFields(ordinal, line) + ", \"panels\": [";
    for (size_t i = 0; i < panels.size(); ++i) {
        const PanelSnapshotEntry& panel = panels[i];
        // Switch and backlit panels call the decoded field "lamps" and the others "display"; it is
        // null until the add-on has written a feature report.
        const bool lamps = panel.kind == PanelKind::Switch || panel.kind == PanelKind::Backlit;
        json += i == 0 ? "\n  " : ",\n  ";
        json += "{\"name\": " + JsonString(panel.name) + ", \"kind\": " + JsonString(PanelKindName(panel.kind)) +
                ", \"serial\": " + JsonString(panel.serial) + ", \"plugged\": " + (panel.plugged ? "true" : "false") +
                ", \"" + (lamps ? "lamps" : "display") + "\": " +
                (panel.lastFeature ? JsonString(FeatureReportText(panel.kind, *panel.lastFeature)) : "null");
        const std::vector<SelectorPosition> selectors = SelectorPositions(panel.kind, panel.level);
        if (!selectors.empty()) {
            json += ", \"selectors\": {";
            for (size_t s = 0; s < selectors.size(); ++s) {
                json += (s == 0 ? "" : ", ") + JsonString(selectors[s].first) + ": " + JsonString(selectors[s].second);
            }
            json += "}";
        }
        json += "}";
    }
    // With no panels the list closes as "panels": []}; otherwise each panel object sits on its own
    // line, indented two spaces.
    return json + (panels.empty() ? "]}\n" : "\n]}\n");
}

}  // namespace emulator
