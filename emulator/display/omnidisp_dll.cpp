// Omnidisp.dll of the display-device emulator: the library's 23 entry points under their own
// names. This version has no devices yet: it initialises, takes the device callback, enumerates
// nothing, and refuses every device handle, as the library does for a device that is gone.
#include <windows.h>

#include <mutex>

#include "display/omnidisp_api.h"

namespace {

// Guards g_initialized; taken alone, never while calling back.
std::mutex g_lock;
bool g_initialized = false;

bool Initialized() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_initialized;
}

// Every operation on a device: the library must be initialised, and no device is present.
HRESULT DeviceOperation(OmnidispDevice) { return Initialized() ? E_HANDLE : E_UNEXPECTED; }

}  // namespace

#define NUVIK_EXPORT extern "C" __declspec(dllexport) HRESULT WINAPI

NUVIK_EXPORT Omnidisp_Initialize(const wchar_t* programName) {
    if (!programName) return E_POINTER;
    std::lock_guard<std::mutex> hold(g_lock);
    g_initialized = true;
    return S_OK;
}

NUVIK_EXPORT Omnidisp_Deinitialize() {
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_initialized) return E_UNEXPECTED;
    g_initialized = false;
    return S_OK;
}

// With no device ever arriving or leaving, the callback is never called.
NUVIK_EXPORT Omnidisp_RegisterDeviceCallback(OmnidispDeviceCallback callback, void*) {
    if (!callback) return E_POINTER;
    return Initialized() ? S_OK : E_UNEXPECTED;
}

NUVIK_EXPORT Omnidisp_Enumerate(OmnidispEnumerateCallback callback, void*) {
    if (!callback) return E_POINTER;
    return Initialized() ? S_OK : E_UNEXPECTED;  // no device to report
}

NUVIK_EXPORT Omnidisp_RegisterPageCallback(OmnidispDevice device, OmnidispPageCallback, void*) {
    return DeviceOperation(device);
}
NUVIK_EXPORT Omnidisp_RegisterSoftButtonCallback(OmnidispDevice device, OmnidispSoftButtonCallback, void*) {
    return DeviceOperation(device);
}
NUVIK_EXPORT Omnidisp_GetDeviceType(OmnidispDevice device, GUID*) { return DeviceOperation(device); }
NUVIK_EXPORT Omnidisp_GetDeviceInstance(OmnidispDevice device, GUID*) { return DeviceOperation(device); }
NUVIK_EXPORT Omnidisp_SetProfile(OmnidispDevice device, const wchar_t*) { return DeviceOperation(device); }
NUVIK_EXPORT Omnidisp_AddPage(OmnidispDevice device, DWORD, DWORD) { return DeviceOperation(device); }
NUVIK_EXPORT Omnidisp_RemovePage(OmnidispDevice device, DWORD) { return DeviceOperation(device); }
NUVIK_EXPORT Omnidisp_SetLed(OmnidispDevice device, DWORD, DWORD, DWORD) { return DeviceOperation(device); }
NUVIK_EXPORT Omnidisp_SetString(OmnidispDevice device, DWORD, DWORD, DWORD, const wchar_t*) {
    return DeviceOperation(device);
}
NUVIK_EXPORT Omnidisp_SetImage(OmnidispDevice device, DWORD, DWORD, DWORD, const BYTE*) {
    return DeviceOperation(device);
}
NUVIK_EXPORT Omnidisp_SetImageFromFile(OmnidispDevice device, DWORD, DWORD, const wchar_t*) {
    return DeviceOperation(device);
}
NUVIK_EXPORT Omnidisp_StartServer(OmnidispDevice device, DWORD) { return DeviceOperation(device); }
NUVIK_EXPORT Omnidisp_CloseServer(OmnidispDevice device, DWORD) { return DeviceOperation(device); }
NUVIK_EXPORT Omnidisp_SendServerMsg(OmnidispDevice device, DWORD, const BYTE*, DWORD) {
    return DeviceOperation(device);
}
NUVIK_EXPORT Omnidisp_SendServerFile(OmnidispDevice device, DWORD, const wchar_t*) { return DeviceOperation(device); }
NUVIK_EXPORT Omnidisp_SaveFile(OmnidispDevice device, DWORD, const wchar_t*) { return DeviceOperation(device); }
NUVIK_EXPORT Omnidisp_DisplayFile(OmnidispDevice device, DWORD, DWORD) { return DeviceOperation(device); }
NUVIK_EXPORT Omnidisp_DeleteFile(OmnidispDevice device, DWORD, DWORD) { return DeviceOperation(device); }
NUVIK_EXPORT Omnidisp_GetSerialNumber(OmnidispDevice device, wchar_t*, DWORD) { return DeviceOperation(device); }
