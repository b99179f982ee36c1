// The library's 23 operations bound to the process's emulated display library, for tests that
// serve the library in-process and for the emulator's Omnidisp.dll.
#include "emulator/display/emulated_displays.h"

namespace {

// Every operation reaches the process's one EmulatedDisplays through this. So the table's callers
// and anything else calling TheEmulatedDisplays see the same devices, pages and callbacks.
EmulatedDisplays& Model() { return TheEmulatedDisplays(); }

// The operations the model serves pass their arguments straight through, and their results,
// failure codes included, come back from the model unchanged.
HRESULT WINAPI Initialize(const wchar_t* programName) { return Model().Initialize(programName); }
HRESULT WINAPI Deinitialize() { return Model().Deinitialize(); }
HRESULT WINAPI RegisterDeviceCallback(OmnidispDeviceCallback callback, void* context) {
    return Model().RegisterDeviceCallback(callback, context);
}
HRESULT WINAPI Enumerate(OmnidispEnumerateCallback callback, void* context) {
    return Model().Enumerate(callback, context);
}
HRESULT WINAPI RegisterPageCallback(OmnidispDevice device, OmnidispPageCallback callback, void* context) {
    return Model().RegisterPageCallback(device, callback, context);
}
HRESULT WINAPI RegisterSoftButtonCallback(OmnidispDevice device, OmnidispSoftButtonCallback callback, void* context) {
    return Model().RegisterSoftButtonCallback(device, callback, context);
}
HRESULT WINAPI GetDeviceType(OmnidispDevice device, GUID* type) { return Model().GetDeviceType(device, type); }
// The operations not offered leave their other parameters unnamed and pass only the device and the
// exported entry-point name the program called, not this function's own name.
HRESULT WINAPI GetDeviceInstance(OmnidispDevice device, GUID*) {
    return Model().NotOffered("Omnidisp_GetDeviceInstance", device);
}
HRESULT WINAPI SetProfile(OmnidispDevice device, const wchar_t*) {
    return Model().NotOffered("Omnidisp_SetProfile", device);
}
HRESULT WINAPI AddPage(OmnidispDevice device, DWORD page, DWORD makeActive) {
    return Model().AddPage(device, page, makeActive);
}
HRESULT WINAPI RemovePage(OmnidispDevice device, DWORD) { return Model().NotOffered("Omnidisp_RemovePage", device); }
HRESULT WINAPI SetLed(OmnidispDevice device, DWORD page, DWORD led, DWORD on) {
    return Model().SetLed(device, page, led, on);
}
HRESULT WINAPI SetString(OmnidispDevice device, DWORD page, DWORD line, DWORD length, const wchar_t* text) {
    return Model().SetString(device, page, line, length, text);
}
HRESULT WINAPI SetImage(OmnidispDevice device, DWORD page, DWORD index, DWORD size, const BYTE* pixels) {
    return Model().SetImage(device, page, index, size, pixels);
}
HRESULT WINAPI SetImageFromFile(OmnidispDevice device, DWORD, DWORD, const wchar_t*) {
    return Model().NotOffered("Omnidisp_SetImageFromFile", device);
}
HRESULT WINAPI StartServer(OmnidispDevice device, DWORD) { return Model().NotOffered("Omnidisp_StartServer", device); }
HRESULT WINAPI CloseServer(OmnidispDevice device, DWORD) { return Model().NotOffered("Omnidisp_CloseServer", device); }
HRESULT WINAPI SendServerMsg(OmnidispDevice device, DWORD, const BYTE*, DWORD) {
    return Model().NotOffered("Omnidisp_SendServerMsg", device);
}
HRESULT WINAPI SendServerFile(OmnidispDevice device, DWORD, const wchar_t*) {
    return Model().NotOffered("Omnidisp_SendServerFile", device);
}
HRESULT WINAPI SaveFile(OmnidispDevice device, DWORD, const wchar_t*) {
    return Model().NotOffered("Omnidisp_SaveFile", device);
}
HRESULT WINAPI DisplayFile(OmnidispDevice device, DWORD, DWORD) {
    return Model().NotOffered("Omnidisp_DisplayFile", device);
}
// It is named DeleteStoredFile yet reports as Omnidisp_DeleteFile, because a function called
// DeleteFile here would be renamed by the Windows headers' DeleteFile macro.
HRESULT WINAPI DeleteStoredFile(OmnidispDevice device, DWORD, DWORD) {
    return Model().NotOffered("Omnidisp_DeleteFile", device);
}
// The serial buffer and its size go through untouched, so how a short buffer is handled is the
// model's rule.
HRESULT WINAPI GetSerialNumber(OmnidispDevice device, wchar_t* serial, DWORD size) {
    return Model().GetSerialNumber(device, serial, size);
}

}  // namespace

// The table is built once, on the first call, under C++ thread-safe static initialization, and
// every caller gets the same object. The initializer is positional, so the functions must stand in
// OmnidispTable's field order. Pairs with identical signatures, such as StartServer and
// CloseServer or DisplayFile and DeleteStoredFile, would still compile if swapped.
const OmnidispTable& EmulatedOmnidispTable() {
    // The module is this program's own: CallOmnidisp calls through a table with a module only.
    static const OmnidispTable table = {
        GetModuleHandleW(nullptr), Initialize, Deinitialize, RegisterDeviceCallback, Enumerate, RegisterPageCallback,
        RegisterSoftButtonCallback, GetDeviceType, GetDeviceInstance, SetProfile, AddPage, RemovePage, SetLed,
        SetString, SetImage, SetImageFromFile, StartServer, CloseServer, SendServerMsg, SendServerFile, SaveFile,
        DisplayFile, DeleteStoredFile, GetSerialNumber,
    };
    // The reference stays valid for the life of the process, so callers may keep it.
    return table;
}
