/*
 * Finds, loads and binds the display-device library once per process, and answers whether its
 * Windows service is running. GetOmnidispTable runs FindOmnidispLibrary and then
 * BindOmnidispLibrary inside a single call_once. It keeps the result in a function-local static
 * LoadedLibrary, whose destructor frees the module at process exit. SetOmnidispTable uses up the
 * same once flag, so a table put in place first stops any later search and load, and its module is
 * marked as not owned.
 */
#include <mutex>

#include "display/omnidisp_api.h"
#include "host/trace_log.h"
#include "support/path_rules.h"
#include "support/simulator_folders.h"
#include "support/entry_point.h"

namespace {

constexpr const wchar_t* kRegistryKey = L"SOFTWARE\\Korvane\\Omnidisp";
constexpr const wchar_t* kRegistryValue = L"Omnidisp";
constexpr const wchar_t* kLibraryFile = L"Omnidisp.dll";
constexpr const wchar_t* kServiceName = L"TamoDisplay";

// Owns the process-wide table; the library goes at process exit.
struct LoadedLibrary {
    // Shared by GetOmnidispTable and SetOmnidispTable: whichever of them runs first decides where
    // the table comes from.
    std::once_flag once;
    OmnidispTable table{};
    bool ownsModule = true;  // false for a table set from outside
    ~LoadedLibrary() {
        if (table.module && ownsModule) FreeLibrary(table.module);
        table.module = nullptr;
    }
};

// A function-local static is built on first use and destroyed after wWinMain returns, which is
// when the module is freed.
LoadedLibrary& TheLibrary() {
    static LoadedLibrary library;
    return library;
}

template <typename Proc>
void BindEntry(HMODULE module, const char* name, Proc& slot) {
    // The slot's own function-pointer type is the template argument, so each entry keeps the
    // signature declared for it in OmnidispTable.
    slot = LookUpEntryPoint<Proc>(module, name);
}

// Closes its handle when it leaves scope. In IsDisplayServiceRunning the service handle is
// declared second, so it is closed before the manager's.
struct ServiceHandle {
    SC_HANDLE handle;
    ~ServiceHandle() {
        if (handle) CloseServiceHandle(handle);
    }
};

}  // namespace

OmnidispTable BindOmnidispLibrary(const std::wstring& path) {
    OmnidispTable table{};
    if (path.empty()) return table;
    table.module = LoadLibraryW(path.c_str());
    if (!table.module) return table;
// #name gives the exported name and table.name the slot, so each entry is looked up under exactly
// its field's name.
#define NUVIK_BIND(name) BindEntry(table.module, #name, table.name)
    NUVIK_BIND(Omnidisp_Initialize);
    NUVIK_BIND(Omnidisp_Deinitialize);
    NUVIK_BIND(Omnidisp_RegisterDeviceCallback);
    NUVIK_BIND(Omnidisp_Enumerate);
    NUVIK_BIND(Omnidisp_RegisterPageCallback);
    NUVIK_BIND(Omnidisp_RegisterSoftButtonCallback);
    NUVIK_BIND(Omnidisp_GetDeviceType);
    NUVIK_BIND(Omnidisp_GetDeviceInstance);
    NUVIK_BIND(Omnidisp_SetProfile);
    NUVIK_BIND(Omnidisp_AddPage);
    NUVIK_BIND(Omnidisp_RemovePage);
    NUVIK_BIND(Omnidisp_SetLed);
    NUVIK_BIND(Omnidisp_SetString);
    NUVIK_BIND(Omnidisp_SetImage);
    NUVIK_BIND(Omnidisp_SetImageFromFile);
    NUVIK_BIND(Omnidisp_StartServer);
    NUVIK_BIND(Omnidisp_CloseServer);
    NUVIK_BIND(Omnidisp_SendServerMsg);
    NUVIK_BIND(Omnidisp_SendServerFile);
    NUVIK_BIND(Omnidisp_SaveFile);
    NUVIK_BIND(Omnidisp_DisplayFile);
    NUVIK_BIND(Omnidisp_DeleteFile);
    NUVIK_BIND(Omnidisp_GetSerialNumber);
#undef NUVIK_BIND
    return table;
}

const OmnidispTable& GetOmnidispTable() {
    LoadedLibrary& library = TheLibrary();
    // A path that does not load is not tried again, nor replaced by the other location.
    std::call_once(library.once, [&] { library.table = BindOmnidispLibrary(FindOmnidispLibrary()); });
    return library.table;
}

void SetOmnidispTable(const OmnidispTable& table) {
    LoadedLibrary& library = TheLibrary();
    // Using up the flag with an empty action keeps a later GetOmnidispTable from searching for and
    // loading the library over this table.
    std::call_once(library.once, [] {});
    library.table = table;
    library.ownsModule = false;
}

std::wstring FindOmnidispLibrary() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRegistryKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        // Two bytes short of the buffer, so whatever the value holds, it stays terminated.
        wchar_t buffer[1024] = {};
        DWORD size = 2046;
        const LONG result =
            RegQueryValueExW(key, kRegistryValue, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
        RegCloseKey(key);
        // Any failure falls through to the executable's folder; that includes a missing value and
        // one too large for the buffer, which RegQueryValueExW reports as ERROR_MORE_DATA.
        if (result == ERROR_SUCCESS) {
            const std::wstring path = buffer;
            TraceMessage(L"Omnidisp dll found in registry is %s\n", path.c_str());
            return path;
        }
    }
    // The path is built whether or not the file exists there; a missing file shows up only as a
    // null module in BindOmnidispLibrary.
    const std::wstring path = GetDirectoryPart(GetProgramPath(), true) + kLibraryFile;
    TraceMessage(L"Omnidisp dll found in local drive is %s\n", path.c_str());
    return path;
}

bool IsDisplayServiceRunning() {
    const ServiceHandle manager{OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT)};
    // Failing to reach either the service control manager or the service counts as not running.
    if (!manager.handle) return false;
    const ServiceHandle service{OpenServiceW(manager.handle, kServiceName, SERVICE_QUERY_STATUS)};
    if (!service.handle) return false;
    SERVICE_STATUS status = {};
    // Only SERVICE_RUNNING counts, so a service that is starting, pausing or paused reads false.
    return QueryServiceStatus(service.handle, &status) == TRUE && status.dwCurrentState == SERVICE_RUNNING;
}
