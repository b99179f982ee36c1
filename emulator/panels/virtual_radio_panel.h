// A virtual radio panel as the device declares itself: its USB ids (ours, or the registry's
// override) and report lengths: a 4-byte input report (report id, the two selectors, buttons,
// knob steps) and a 23-byte feature report (report id, four five-digit displays, two spare bytes).
#pragma once

#include <string>

#include "emulator/panels/virtual_panels.h"
#include "panels/panel_ids.h"

inline constexpr uint16_t kVirtualRadioInputLength = 4;
inline constexpr uint16_t kVirtualRadioFeatureLength = 23;

inline VirtualPanelSpec VirtualRadioPanel(const std::wstring& path, const std::wstring& serial = L"R-1") {
    const PanelUsbIds& ids = GetPanelUsbIds();
    return {path, ids.vendorId, ids.radioProductId, serial, kVirtualRadioInputLength, kVirtualRadioFeatureLength};
}
