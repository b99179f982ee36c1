// The SetupAPI, HID and device-file operations the panels use, in one table of entry points.
// The product binds the system's hid.dll and setupapi.dll (from the system folder) and the
// kernel's file calls; tests and the demo bind the virtual panels. Device handles come from the
// table's CreateFileW and go back only to the table.
#pragma once

#include <windows.h>
#include <setupapi.h>
#include <hidsdi.h>

// The device-interface class of HID devices.
inline constexpr GUID kHidInterfaceClass = {0x4d1e55b2, 0xf16f, 0x11cf, {0x88, 0xcb, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

struct HidTable {
    HDEVINFO(WINAPI* SetupDiGetClassDevsW)(const GUID* classGuid, PCWSTR enumerator, HWND parent, DWORD flags);
    BOOL(WINAPI* SetupDiEnumDeviceInterfaces)(HDEVINFO set, PSP_DEVINFO_DATA device, const GUID* classGuid,
                                              DWORD index, PSP_DEVICE_INTERFACE_DATA data);
    BOOL(WINAPI* SetupDiGetDeviceInterfaceDetailW)(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA data,
                                                   PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD detailSize,
                                                   PDWORD requiredSize, PSP_DEVINFO_DATA device);
    BOOL(WINAPI* SetupDiDestroyDeviceInfoList)(HDEVINFO set);

    void(WINAPI* HidD_GetHidGuid)(LPGUID guid);
    BOOLEAN(WINAPI* HidD_GetAttributes)(HANDLE device, PHIDD_ATTRIBUTES attributes);
    BOOLEAN(WINAPI* HidD_GetPreparsedData)(HANDLE device, PHIDP_PREPARSED_DATA* data);
    BOOLEAN(WINAPI* HidD_FreePreparsedData)(PHIDP_PREPARSED_DATA data);
    NTSTATUS(WINAPI* HidP_GetCaps)(PHIDP_PREPARSED_DATA data, PHIDP_CAPS caps);
    BOOLEAN(WINAPI* HidD_GetFeature)(HANDLE device, PVOID buffer, ULONG length);
    BOOLEAN(WINAPI* HidD_SetFeature)(HANDLE device, PVOID buffer, ULONG length);
    BOOLEAN(WINAPI* HidD_GetSerialNumberString)(HANDLE device, PVOID buffer, ULONG length);

    HANDLE(WINAPI* CreateFileW)(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                DWORD disposition, DWORD flags, HANDLE templateFile);
    BOOL(WINAPI* ReadFile)(HANDLE file, LPVOID buffer, DWORD length, LPDWORD read, LPOVERLAPPED overlapped);
    BOOL(WINAPI* GetOverlappedResult)(HANDLE file, LPOVERLAPPED overlapped, LPDWORD transferred, BOOL wait);
    BOOL(WINAPI* CancelIo)(HANDLE file);
    BOOL(WINAPI* CloseHandle)(HANDLE file);
};

// The bound table; on first use, the system's libraries.
const HidTable& GetHidTable();
// Binds another implementation (the virtual panels) before first use.
void SetHidTable(const HidTable& table);
