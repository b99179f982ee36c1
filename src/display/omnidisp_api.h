// Our own declarations of the display-device library's entry points, bound at run time into
// one process-wide table. Devices are opaque handles; pages are numbered by the system's page ids.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

using OmnidispDevice = void*;

using OmnidispDeviceCallback = void(CALLBACK*)(OmnidispDevice device, bool added, void* context);
using OmnidispEnumerateCallback = void(CALLBACK*)(OmnidispDevice device, void* context);
using OmnidispPageCallback = void(CALLBACK*)(OmnidispDevice device, uint32_t page, bool active, void* context);
using OmnidispSoftButtonCallback = void(CALLBACK*)(OmnidispDevice device, uint32_t buttons, void* context);

enum : uint32_t {
    SoftButton_Select = 0x1,
    SoftButton_Up = 0x2,
    SoftButton_Down = 0x4,
    SoftButton_Left = 0x8,
    SoftButton_Right = 0x10,
    SoftButton_1 = 0x20,
    SoftButton_2 = 0x40,
    SoftButton_3 = 0x80,
    SoftButton_4 = 0x100,
    SoftButton_5 = 0x200,
    SoftButton_6 = 0x400,
};

// The two device types: the joystick with its three-line text display, and the gauge display panel.
inline constexpr GUID kDeviceTypeTextDisplay = {0x6f1d2a41, 0x8c3e, 0x4b7a, {0x9e, 0x15, 0x2d, 0x70, 0xa4, 0xc8, 0x31, 0x5b}};
inline constexpr GUID kDeviceTypeGaugePanel = {0x0b94e7c2, 0x51fa, 0x4d08, {0xa3, 0x6e, 0x7c, 0x19, 0xd2, 0x85, 0xf4, 0x60}};

// The entry points in binding order. Only the first group's twelve operations are called by the
// add-on; the rest are bound so that a library lacking one of them is seen as such.
struct OmnidispTable {
    HMODULE module;  // null when the library was not found or did not load
    HRESULT(WINAPI* Omnidisp_Initialize)(const wchar_t* programName);
    HRESULT(WINAPI* Omnidisp_Deinitialize)();
    HRESULT(WINAPI* Omnidisp_RegisterDeviceCallback)(OmnidispDeviceCallback callback, void* context);
    HRESULT(WINAPI* Omnidisp_Enumerate)(OmnidispEnumerateCallback callback, void* context);
    HRESULT(WINAPI* Omnidisp_RegisterPageCallback)(OmnidispDevice device, OmnidispPageCallback callback,
                                                   void* context);
    HRESULT(WINAPI* Omnidisp_RegisterSoftButtonCallback)(OmnidispDevice device, OmnidispSoftButtonCallback callback,
                                                         void* context);
    HRESULT(WINAPI* Omnidisp_GetDeviceType)(OmnidispDevice device, GUID* type);
    HRESULT(WINAPI* Omnidisp_GetDeviceInstance)(OmnidispDevice device, GUID* instance);
    HRESULT(WINAPI* Omnidisp_SetProfile)(OmnidispDevice device, const wchar_t* profile);
    HRESULT(WINAPI* Omnidisp_AddPage)(OmnidispDevice device, DWORD page, DWORD makeActive);
    HRESULT(WINAPI* Omnidisp_RemovePage)(OmnidispDevice device, DWORD page);
    HRESULT(WINAPI* Omnidisp_SetLed)(OmnidispDevice device, DWORD page, DWORD led, DWORD on);
    HRESULT(WINAPI* Omnidisp_SetString)(OmnidispDevice device, DWORD page, DWORD line, DWORD length,
                                        const wchar_t* text);
    HRESULT(WINAPI* Omnidisp_SetImage)(OmnidispDevice device, DWORD page, DWORD index, DWORD size,
                                       const BYTE* pixels);
    HRESULT(WINAPI* Omnidisp_SetImageFromFile)(OmnidispDevice device, DWORD page, DWORD index, const wchar_t* file);
    HRESULT(WINAPI* Omnidisp_StartServer)(OmnidispDevice device, DWORD page);
    HRESULT(WINAPI* Omnidisp_CloseServer)(OmnidispDevice device, DWORD page);
    HRESULT(WINAPI* Omnidisp_SendServerMsg)(OmnidispDevice device, DWORD page, const BYTE* message, DWORD size);
    HRESULT(WINAPI* Omnidisp_SendServerFile)(OmnidispDevice device, DWORD page, const wchar_t* file);
    HRESULT(WINAPI* Omnidisp_SaveFile)(OmnidispDevice device, DWORD page, const wchar_t* file);
    HRESULT(WINAPI* Omnidisp_DisplayFile)(OmnidispDevice device, DWORD page, DWORD index);
    HRESULT(WINAPI* Omnidisp_DeleteFile)(OmnidispDevice device, DWORD page, DWORD index);
    HRESULT(WINAPI* Omnidisp_GetSerialNumber)(OmnidispDevice device, wchar_t* serial, DWORD size);
};

// The process-wide table: the first call finds, loads and binds the library (thread-safe); later
// calls return the same table. The library is released at process exit.
const OmnidispTable& GetOmnidispTable();

// Puts a table in place of the process's one, for tests that serve the library in-process; set
// before any thread uses the table. A module given here is not released at process exit.
void SetOmnidispTable(const OmnidispTable& table);

// Loads the library at the path and binds every entry point by name; nothing is loaded for an
// empty path. Missing entry points stay null. The module is the caller's.
OmnidispTable BindOmnidispLibrary(const std::wstring& path);

// Calls an entry point of the table when the library and the entry point are there; otherwise
// the result is E_NOTIMPL.
template <typename Proc, typename... Args>
HRESULT CallOmnidisp(const OmnidispTable& table, Proc OmnidispTable::*entry, Args... args) {
    const Proc proc = table.*entry;
    if (!table.module || !proc) return E_NOTIMPL;
    return proc(args...);
}

template <typename Proc, typename... Args>
HRESULT CallOmnidisp(Proc OmnidispTable::*entry, Args... args) {
    return CallOmnidisp(GetOmnidispTable(), entry, args...);
}

// The library's path from HKLM "SOFTWARE\Korvane\Omnidisp" value "Omnidisp", else Omnidisp.dll
// beside the executable. Empty when the registry value is present but empty.
std::wstring FindOmnidispLibrary();

// The library's Windows service "TamoDisplay" runs now (asked again on every call).
bool IsDisplayServiceRunning();
