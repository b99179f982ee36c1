/*
 * Builds the table of SimConnect operations the add-on calls through. Every entry of the unbound
 * table returns the last recorded bind error. The bound table starts as a copy of the unbound one
 * and replaces each entry point found in SimConnect.dll. The library is tried first by full path
 * in the program's folder, then, if asked, on the search path, and each failed load updates
 * g_bindError before the next step. GetSimConnectTable binds through a BoundTable on first use,
 * and SetSimConnectTable hands that BoundTable a table of the caller's instead.
 */
#include <atomic>
#include <string>

#include "host/simconnect_api.h"
#include "host/trace_log.h"
#include "support/path_rules.h"
#include "support/simulator_folders.h"
#include "support/bound_table.h"
#include "support/entry_point.h"

namespace {

// The error every unbound entry point returns: why the library or the entry point was last not found.
std::atomic<HRESULT> g_bindError{E_FAIL};

// Each stub reads g_bindError when it is called, not when it is bound, so it reports the latest
// failure; before any bind attempt that is E_FAIL.
HRESULT WINAPI UnboundOpen(SimConnectHandle*, const char*, HWND, DWORD, HANDLE, DWORD) { return g_bindError; }
HRESULT WINAPI UnboundClose(SimConnectHandle) { return g_bindError; }
HRESULT WINAPI UnboundCallDispatch(SimConnectHandle, SimConnectDispatchProc, void*) { return g_bindError; }
HRESULT WINAPI UnboundSubscribe(SimConnectHandle, DWORD, const char*) { return g_bindError; }
HRESULT WINAPI UnboundMap(SimConnectHandle, DWORD, const char*) { return g_bindError; }
HRESULT WINAPI UnboundAddToGroup(SimConnectHandle, DWORD, DWORD, BOOL) { return g_bindError; }
HRESULT WINAPI UnboundPriority(SimConnectHandle, DWORD, DWORD) { return g_bindError; }
HRESULT WINAPI UnboundTransmit(SimConnectHandle, DWORD, DWORD, DWORD, DWORD, DWORD) { return g_bindError; }
HRESULT WINAPI UnboundAddToDefinition(SimConnectHandle, DWORD, const char*, const char*, int, float, DWORD) {
    return g_bindError;
}
HRESULT WINAPI UnboundRequest(SimConnectHandle, DWORD, DWORD, DWORD, int, DWORD, DWORD, DWORD, DWORD) {
    return g_bindError;
}
HRESULT WINAPI UnboundSetData(SimConnectHandle, DWORD, DWORD, DWORD, DWORD, DWORD, void*) { return g_bindError; }
HRESULT WINAPI UnboundSystemState(SimConnectHandle, DWORD, const char*) { return g_bindError; }
HRESULT WINAPI UnboundEnumerateInputEvents(SimConnectHandle, DWORD) { return g_bindError; }
HRESULT WINAPI UnboundSetInputEvent(SimConnectHandle, uint64_t, DWORD, void*) { return g_bindError; }

// Aggregate initialisation is positional, so this order must follow the field order of
// SimConnectTable.
const SimConnectTable kUnboundTable = {
    UnboundOpen,       UnboundClose,    UnboundCallDispatch, UnboundSubscribe,       UnboundMap,
    UnboundAddToGroup, UnboundPriority, UnboundTransmit,     UnboundAddToDefinition, UnboundRequest,
    UnboundSetData,    UnboundSystemState, UnboundEnumerateInputEvents, UnboundSetInputEvent,
};

// A failed call can leave the last error at 0, and HRESULT_FROM_WIN32(0) would be S_OK, so E_FAIL
// stands in then. For example, error 126 becomes 0x8007007E.
HRESULT LastErrorResult() {
    const DWORD error = GetLastError();
    return error == 0 ? E_FAIL : HRESULT_FROM_WIN32(error);
}

template <typename Proc>
void BindEntry(HMODULE library, const char* name, Proc& slot, const wchar_t* traceName) {
    // An entry point that is not found leaves the slot as it was, the unbound stub in
    // BindSimConnectLibrary. Only a trace records the miss; g_bindError is not changed here.
    if (Proc entry = LookUpEntryPoint<Proc>(library, name)) {
        slot = entry;
    } else {
        TraceResult(LastErrorResult(), traceName);
    }
}

HMODULE LoadSimConnectLibrary(const std::wstring& programFolder, bool thenSearchPath) {
    // First the copy beside the program, by its full path.
    const std::wstring besideProgram = programFolder + L"SimConnect.dll";
    // LOAD_WITH_ALTERED_SEARCH_PATH makes the library's own dependencies resolve from its folder
    // rather than the program's.
    HMODULE library = LoadLibraryExW(besideProgram.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (library) return library;
    // Recorded before the search-path attempt, so a caller that asked for no second try still sees
    // why the first one failed.
    g_bindError = LastErrorResult();
    TraceResult(g_bindError, L"SimConnectBinding::Load - LoadLibraryExW(program folder)");
    if (!thenSearchPath) return nullptr;

    // Then the library search path, which never includes the current folder (the entry removes it).
    library = LoadLibraryW(L"SimConnect.dll");
    if (!library) {
        g_bindError = LastErrorResult();
        TraceResult(g_bindError, L"SimConnectBinding::Load - LoadLibraryW(search path)");
    }
    return library;
}

}  // namespace

SimConnectTable UnboundSimConnectTable() { return kUnboundTable; }

SimConnectTable BindSimConnectLibrary(const std::wstring& programFolder, bool thenSearchPath) {
    SimConnectTable table = kUnboundTable;
    HMODULE library = LoadSimConnectLibrary(programFolder, thenSearchPath);  // kept for the life of the process
    // With no library, every entry stays a stub returning the load error.
    if (!library) return table;
    // Set once a library is loaded, so every stub still left in the table reports
    // ERROR_PROC_NOT_FOUND instead of the load error. g_bindError is shared, so this also changes
    // what any unbound table returns.
    g_bindError = HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
// The stringized name serves both as the exported name looked up and as the label in the trace, so
// each field name must equal its export name.
#define NUVIK_BIND(name) BindEntry(library, #name, table.name, L"SimConnectBinding::Bind - GetProcAddress(" #name ")")
    NUVIK_BIND(SimConnect_Open);
    NUVIK_BIND(SimConnect_Close);
    NUVIK_BIND(SimConnect_CallDispatch);
    NUVIK_BIND(SimConnect_SubscribeToSystemEvent);
    NUVIK_BIND(SimConnect_MapClientEventToSimEvent);
    NUVIK_BIND(SimConnect_AddClientEventToNotificationGroup);
    NUVIK_BIND(SimConnect_SetNotificationGroupPriority);
    NUVIK_BIND(SimConnect_TransmitClientEvent);
    NUVIK_BIND(SimConnect_AddToDataDefinition);
    NUVIK_BIND(SimConnect_RequestDataOnSimObject);
    // An older simulator's library has no input events: each missing entry is traced once here
    // and fails when called, while the others work.
    NUVIK_BIND(SimConnect_SetDataOnSimObject);
    NUVIK_BIND(SimConnect_RequestSystemState);
    NUVIK_BIND(SimConnect_EnumerateInputEvents);
    NUVIK_BIND(SimConnect_SetInputEvent);
#undef NUVIK_BIND
    return table;
}

namespace {

BoundTable<SimConnectTable>& TheTable() {
    static BoundTable<SimConnectTable> table;
    return table;
}

}  // namespace

const SimConnectTable& GetSimConnectTable() {
    // BindSimConnectLibrary appends the file name straight onto the folder, so the folder passed
    // here must end in a separator.
    return TheTable().Get([] { return BindSimConnectLibrary(GetDirectoryPart(GetProgramPath(), true), true); });
}

void SetSimConnectTable(const SimConnectTable& table) { TheTable().Set(table); }
