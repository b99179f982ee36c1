// A virtual switch panel as the device declares itself: its USB ids (ours, or the registry's
// override) and report lengths: a 4-byte input report (report id, three bytes of switch bits)
// and a 2-byte feature report (report id, gear lamps).
#pragma once

#include <string>

#include "emulator/panels/virtual_panels.h"
#include "panels/panel_ids.h"

inline constexpr uint16_t kVirtualSwitchInputLength = 4;
inline constexpr uint16_t kVirtualSwitchFeatureLength = 2;

inline VirtualPanelSpec VirtualSwitchPanel(const std::wstring& path, const std::wstring& serial = L"S-1") {
    const PanelUsbIds& ids = GetPanelUsbIds();
    return {path, ids.vendorId, ids.switchProductId, serial, kVirtualSwitchInputLength, kVirtualSwitchFeatureLength};
}
