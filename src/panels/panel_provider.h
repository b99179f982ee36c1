// The panel provider: a library an administrator names in the registry (string value
// PanelProvider under HKLM\SOFTWARE\Korvane\Panels, a full path) whose exported
// NuvikGetPanelHidTable gives the HID table the panels use in place of the system's. Absent on
// users' machines; the emulated cockpit uses it to put virtual panels behind the real add-on.
#pragma once

#include <string>

#include "panels/hid_table.h"

// The entry point the provider exports.
using NuvikGetPanelHidTableProc = const HidTable*(__cdecl*)(void);
inline constexpr const char* kPanelProviderEntryPoint = "NuvikGetPanelHidTable";

// The registry value, read once; empty when absent.
std::wstring PanelProviderPath();

// The provider's table, or null (traced) when the path is not a full path, the library does not
// load, has no NuvikGetPanelHidTable, or that returns null. The library stays loaded.
const HidTable* LoadPanelProvider(const std::wstring& path);
