#include "panels/hid_table.h"
#include "panels/panel_provider.h"
#include "support/bound_table.h"
#include "support/entry_point.h"

namespace {

// What an entry point of a library that could not be loaded does: fail.
HDEVINFO WINAPI NoClassDevs(const GUID*, PCWSTR, HWND, DWORD) { return INVALID_HANDLE_VALUE; }
BOOL WINAPI NoEnum(HDEVINFO, PSP_DEVINFO_DATA, const GUID*, DWORD, PSP_DEVICE_INTERFACE_DATA) { return FALSE; }
BOOL WINAPI NoDetail(HDEVINFO, PSP_DEVICE_INTERFACE_DATA, PSP_DEVICE_INTERFACE_DETAIL_DATA_W, DWORD, PDWORD,
                     PSP_DEVINFO_DATA) {
    return FALSE;
}
BOOL WINAPI NoDestroy(HDEVINFO) { return FALSE; }
// Unlike the others this answers correctly, since the HID class GUID is a fixed constant.
void WINAPI HidInterfaceClass(LPGUID guid) { *guid = kHidInterfaceClass; }
BOOLEAN WINAPI NoAttributes(HANDLE, PHIDD_ATTRIBUTES) { return FALSE; }
BOOLEAN WINAPI NoPreparsed(HANDLE, PHIDP_PREPARSED_DATA*) { return FALSE; }
BOOLEAN WINAPI NoFreePreparsed(PHIDP_PREPARSED_DATA) { return FALSE; }
// A failing NTSTATUS rather than FALSE, matching HidP_GetCaps's return type.
NTSTATUS WINAPI NoCaps(PHIDP_PREPARSED_DATA, PHIDP_CAPS) { return HIDP_STATUS_INVALID_PREPARSED_DATA; }
// Shared by three slots with the same signature: GetFeature, SetFeature and GetSerialNumberString.
BOOLEAN WINAPI NoFeature(HANDLE, PVOID, ULONG) { return FALSE; }

template <typename Proc>
void Bind(HMODULE library, const char* name, Proc& slot) {
    if (Proc entry = LookUpEntryPoint<Proc>(library, name)) slot = entry;
}

HidTable BindSystemLibraries() {
    // Aggregate order must match HidTable's member order exactly; the five kernel file calls are
    // bound directly and never looked up.
    HidTable table = {NoClassDevs, NoEnum,      NoDetail,  NoDestroy, HidInterfaceClass, NoAttributes,
                      NoPreparsed, NoFreePreparsed, NoCaps, NoFeature, NoFeature,         NoFeature,
                      ::CreateFileW, ::ReadFile, ::GetOverlappedResult, ::CancelIo, ::CloseHandle};
    // Both only from the system folder: a planted copy beside the program is never loaded.
    HMODULE setup = LoadLibraryExW(L"setupapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    HMODULE hid = LoadLibraryExW(L"hid.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    // A library that failed to load leaves these slots to whatever the lookup does with a null
    // module.
    Bind(setup, "SetupDiGetClassDevsW", table.SetupDiGetClassDevsW);
    Bind(setup, "SetupDiEnumDeviceInterfaces", table.SetupDiEnumDeviceInterfaces);
    Bind(setup, "SetupDiGetDeviceInterfaceDetailW", table.SetupDiGetDeviceInterfaceDetailW);
    Bind(setup, "SetupDiDestroyDeviceInfoList", table.SetupDiDestroyDeviceInfoList);
    Bind(hid, "HidD_GetHidGuid", table.HidD_GetHidGuid);
    Bind(hid, "HidD_GetAttributes", table.HidD_GetAttributes);
    Bind(hid, "HidD_GetPreparsedData", table.HidD_GetPreparsedData);
    Bind(hid, "HidD_FreePreparsedData", table.HidD_FreePreparsedData);
    Bind(hid, "HidP_GetCaps", table.HidP_GetCaps);
    Bind(hid, "HidD_GetFeature", table.HidD_GetFeature);
    Bind(hid, "HidD_SetFeature", table.HidD_SetFeature);
    Bind(hid, "HidD_GetSerialNumberString", table.HidD_GetSerialNumberString);
    return table;  // the libraries stay loaded for the life of the process
}

// Function-local static, so the holder is built on first call.
BoundTable<HidTable>& TheTable() {
    static BoundTable<HidTable> table;
    return table;
}

// The provider named in the registry when there is one and it answers; the system's libraries
// otherwise.
HidTable BindPanelsHid() {
    // An empty path means no provider is configured.
    const std::wstring provider = PanelProviderPath();
    if (!provider.empty()) {
        // The provider's table is copied; a null result falls back to the system libraries.
        if (const HidTable* table = LoadPanelProvider(provider)) return *table;
    }
    return BindSystemLibraries();
}

}  // namespace

// BindPanelsHid is handed to the holder as the binder used when nothing is bound yet.
const HidTable& GetHidTable() { return TheTable().Get(BindPanelsHid); }

// Replaces the bound table through the same holder.
void SetHidTable(const HidTable& table) { TheTable().Set(table); }
