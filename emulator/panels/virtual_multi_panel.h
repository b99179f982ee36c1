// A virtual multi panel as the device declares itself: its USB ids (ours, or the registry's
// override) and report lengths: a 4-byte input report (report id, selector/encoder/AP,
// buttons, levers) and a 13-byte feature report (report id, two five-digit displays, lamps, one
// spare byte).
#pragma once

#include <string>

#include "emulator/panels/virtual_panels.h"
#include "panels/panel_ids.h"

inline constexpr uint16_t kVirtualMultiInputLength = 4;
inline constexpr uint16_t kVirtualMultiFeatureLength = 13;

inline VirtualPanelSpec VirtualMultiPanel(const std::wstring& path, const std::wstring& serial = L"M-1") {
    const PanelUsbIds& ids = GetPanelUsbIds();
    return {path, ids.vendorId, ids.multiProductId, serial, kVirtualMultiInputLength, kVirtualMultiFeatureLength};
}
