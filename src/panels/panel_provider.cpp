/*
 * Chooses where the panels' HID calls go. A registry string may name a library. LoadPanelProvider
 * loads it by full path and asks its entry point for a HidTable. Each failure is traced and
 * returns null, which means the system's HID is used.
 */
#include "panels/panel_provider.h"

#include <windows.h>

#include "host/trace_log.h"
#include "panels/panel_provider_path.h"
#include "support/entry_point.h"

namespace {

constexpr const wchar_t* kRegistryKey = L"SOFTWARE\\Korvane\\Panels";
constexpr const wchar_t* kRegistryValue = L"PanelProvider";

std::wstring ReadRegistryPath() {
    HKEY key = nullptr;
    // No key or no value gives an empty path.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::wstring();
    // Two bytes short of the buffer, so whatever the value holds, it stays terminated.
    wchar_t buffer[1024] = {};
    DWORD size = sizeof buffer - sizeof(wchar_t);
    DWORD type = 0;
    const LONG result = RegQueryValueExW(key, kRegistryValue, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) return std::wstring();
    // A non-string value is rejected rather than read as text.
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
        TraceMessage(L"PanelProvider: the registry value is not a string; the system's HID is used\n");
        return std::wstring();
    }
    return buffer;
}

}  // namespace

std::wstring PanelProviderPath() {
    // Read once; later changes to the registry value take effect only on the next process start.
    static const std::wstring path = ReadRegistryPath();
    return path;
}

const HidTable* LoadPanelProvider(const std::wstring& path) {
    // A relative name would be resolved through the library search path, so only a full path is
    // loaded.
    if (!IsFullLibraryPath(path)) {
        TraceMessage(L"PanelProvider: %s is not a full path; the system's HID is used\n", path.c_str());
        return nullptr;
    }
    HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library) {
        TraceResult(HRESULT_FROM_WIN32(GetLastError()), L"PanelProvider: LoadLibraryExW");
        TraceMessage(L"PanelProvider: %s does not load; the system's HID is used\n", path.c_str());
        return nullptr;
    }
    const auto entry = LookUpEntryPoint<NuvikGetPanelHidTableProc>(library, kPanelProviderEntryPoint);
    if (!entry) {
        TraceMessage(L"PanelProvider: %s has no NuvikGetPanelHidTable; the system's HID is used\n", path.c_str());
        // A library without the entry point has run nothing of ours yet, so it is unloaded.
        FreeLibrary(library);
        return nullptr;
    }
    const HidTable* table = entry();
    if (!table) {
        TraceMessage(L"PanelProvider: %s gave no table; the system's HID is used\n", path.c_str());
        return nullptr;  // the library keeps running threads of its own: it stays loaded
    }
    TraceMessage(L"PanelProvider: the panels use %s\n", path.c_str());
    return table;
}
