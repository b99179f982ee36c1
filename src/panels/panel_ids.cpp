/*
 * Finds the USB vendor and product ids the panels are matched by. It starts from the built-in
 * defaults and lets DWORD registry values override each one separately. The result is computed
 * once and shared.
 */
#include "panels/panel_ids.h"

#include <windows.h>

namespace {

// A value that is absent, not a DWORD, or beyond 16 bits leaves the default.
void ReadOverride(HKEY key, const wchar_t* name, uint16_t& id) {
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    // The value is accepted only as a REG_DWORD of exactly four bytes that fits 16 bits: 0x12345
    // keeps the default.
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD && size == sizeof value && value <= 0xFFFF) {
        id = static_cast<uint16_t>(value);
    }
}

PanelUsbIds ReadPanelUsbIds() {
    PanelUsbIds ids = kDefaultPanelUsbIds;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Korvane\\Panels", 0, KEY_READ, &key) != ERROR_SUCCESS) {
        // Without the key, every id keeps its default.
        return ids;
    }
    ReadOverride(key, L"VendorId", ids.vendorId);
    ReadOverride(key, L"RadioProductId", ids.radioProductId);
    ReadOverride(key, L"MultiProductId", ids.multiProductId);
    ReadOverride(key, L"SwitchProductId", ids.switchProductId);
    ReadOverride(key, L"BacklitProductId", ids.backlitProductId);
    RegCloseKey(key);
    return ids;
}

}  // namespace

const PanelUsbIds& GetPanelUsbIds() {
    // A function-local static, so the registry is read once, on first call, with initialization
    // safe across threads.
    static const PanelUsbIds ids = ReadPanelUsbIds();
    return ids;
}
