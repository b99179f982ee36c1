// A virtual backlit indicator panel as the device declares itself: its USB ids (ours, or the
// registry's override) and report lengths: no input report (the panel has no controls) and a
// 7-byte feature report (report id, three bytes of green bits, three of red).
#pragma once

#include <string>

#include "emulator/panels/virtual_panels.h"
#include "panels/panel_ids.h"

inline constexpr uint16_t kVirtualBacklitInputLength = 0;
inline constexpr uint16_t kVirtualBacklitFeatureLength = 7;

inline VirtualPanelSpec VirtualBacklitPanel(const std::wstring& path, const std::wstring& serial) {
    const PanelUsbIds& ids = GetPanelUsbIds();
    return {path, ids.vendorId, ids.backlitProductId, serial, kVirtualBacklitInputLength,
            kVirtualBacklitFeatureLength};
}
