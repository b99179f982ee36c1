// USB ids of the four panel kinds. Our own defaults; a user with compatible hardware sets DWORD
// values VendorId, RadioProductId, MultiProductId, SwitchProductId, BacklitProductId under
// HKLM\SOFTWARE\Korvane\Panels. Read once, at first use.
#pragma once

#include <cstdint>

struct PanelUsbIds {
    uint16_t vendorId;
    uint16_t radioProductId;
    uint16_t multiProductId;
    uint16_t switchProductId;
    uint16_t backlitProductId;
};

inline constexpr PanelUsbIds kDefaultPanelUsbIds = {0xF3A1, 0x5201, 0x5202, 0x5203, 0x5204};

const PanelUsbIds& GetPanelUsbIds();
