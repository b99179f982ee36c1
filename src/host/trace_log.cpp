#include "host/trace_log.h"

#include <atomic>
#include <cstdarg>
#include <cwchar>
#include <mutex>
#include <string>
#include <vector>

#include "host/trace_line.h"
#include "support/entry_point.h"

namespace {

// {5B7C1E2A-9D43-4F6B-8A21-C0E3D4F5A6B7}: this add-on's trace provider.
const GUID kTraceProviderGuid = {0x5b7c1e2a, 0x9d43, 0x4f6b, {0x8a, 0x21, 0xc0, 0xe3, 0xd4, 0xf5, 0xa6, 0xb7}};

// The enable settings are written by the enable callback on a thread of the system's choosing
// and read by every writer without a lock, so each field is atomic on its own; a line that
// races with a change of the settings may be written or dropped.
struct TraceState {
    std::atomic<uint64_t> providerHandle{0};
    std::atomic<uint32_t> enabled{0};
    std::atomic<uint8_t> enabledLevel{0};
    std::atomic<uint64_t> keywordMask{0};
    std::wstring moduleName;
    HMODULE systemLibrary = nullptr;
    TracePlatformTable platform{};

    ~TraceState() { Stop(); }

    void Stop() {
        const uint64_t handle = providerHandle.exchange(0);
        if (handle != 0 && platform.EventUnregister) platform.EventUnregister(handle);
        if (systemLibrary) {
            FreeLibrary(systemLibrary);
            systemLibrary = nullptr;
        }
        platform = TracePlatformTable{};
        Store(TraceEnableSettings{});
    }

    TraceEnableSettings Settings() const {
        return TraceEnableSettings{enabled.load(), enabledLevel.load(), keywordMask.load()};
    }
    void Store(const TraceEnableSettings& settings) {
        enabledLevel.store(settings.level);
        keywordMask.store(settings.keywordMask);
        enabled.store(settings.enabled);
    }
};

TraceState& State() {
    static TraceState state;  // constructed once, thread-safe; its destructor is the exit processing
    return state;
}

std::wstring ModuleFilePath(HINSTANCE moduleInstance) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(moduleInstance, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() + MAX_PATH);
    }
}

void Register(TraceState& state, HINSTANCE moduleInstance) {
    if (state.platform.EventRegister) {
        REGHANDLE handle = 0;
        state.platform.EventRegister(&kTraceProviderGuid, &OnTraceEnable, nullptr, &handle);
        state.providerHandle.store(handle);
    }
    state.moduleName = ModuleNameFromPath(ModuleFilePath(moduleInstance));
}

}  // namespace

bool TraceWanted() {
    const TraceState& state = State();
    return TraceLinePasses(state.Settings(), state.providerHandle.load(), kTraceLevel, kTraceKeyword);
}

void TraceStart(HINSTANCE moduleInstance) {
    TraceState& state = State();
    // Only the system folder's copy: a planted Advapi32.dll beside the program is never loaded.
    state.systemLibrary = LoadLibraryExW(L"Advapi32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (state.systemLibrary) {
        TracePlatformTable table{};
        table.EventRegister = LookUpEntryPoint<decltype(table.EventRegister)>(state.systemLibrary, "EventRegister");
        table.EventUnregister = LookUpEntryPoint<decltype(table.EventUnregister)>(state.systemLibrary, "EventUnregister");
        table.EventWriteString = LookUpEntryPoint<decltype(table.EventWriteString)>(state.systemLibrary, "EventWriteString");
        // Without all three entry points there is nothing to write to: the provider stays unregistered.
        if (table.EventRegister && table.EventUnregister && table.EventWriteString) state.platform = table;
    }
    Register(state, moduleInstance);
}

void TraceStartWith(const TracePlatformTable& platform, HINSTANCE moduleInstance) {
    TraceState& state = State();
    state.platform = platform;
    Register(state, moduleInstance);
}

void TraceStop() { State().Stop(); }

void NTAPI OnTraceEnable(LPCGUID, ULONG isEnabled, UCHAR level, ULONGLONG matchAnyKeyword, ULONGLONG,
                         PEVENT_FILTER_DESCRIPTOR, PVOID) {
    TraceState& state = State();
    state.Store(ApplyTraceEnable(state.Settings(), isEnabled, level, matchAnyKeyword));
}

void TraceWrite(uint8_t level, uint64_t keyword, const wchar_t* text) {
    TraceState& state = State();
    const uint64_t handle = state.providerHandle.load();
    if (!TraceLinePasses(state.Settings(), handle, level, keyword)) return;
    const auto line = AssembleTraceLine(state.moduleName, GetCurrentProcessId(), GetCurrentThreadId(), text);
    if (!line || !state.platform.EventWriteString) return;
    state.platform.EventWriteString(handle, level, keyword, line->c_str());
}

HRESULT TraceResult(HRESULT status, const wchar_t* name) {
    if (!TraceWanted()) return 0;
    TraceWrite(kTraceLevel, kTraceKeyword, FormatTraceResultText(name, static_cast<uint32_t>(status)).c_str());
    return 0;
}

HRESULT TraceBool(const wchar_t* name, bool value) {
    if (!TraceWanted()) return 0;
    TraceWrite(kTraceLevel, kTraceKeyword, FormatTraceBoolText(name, value).c_str());
    return 0;
}

HRESULT TraceMessage(const wchar_t* format, ...) {
    if (!TraceWanted()) return 0;
    // Two leading spaces, then the message formatted with a capacity of 1022 units. The
    // _vsnwprintf family keeps the Microsoft meaning of %s (wide) and %S (narrow) on every compiler.
    std::vector<wchar_t> buffer(kTraceLineUnits, L' ');
    wchar_t* const text = buffer.data() + 2;
    const size_t capacity = kTraceLineUnits - 2;

    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int needed = _vscwprintf(format, measure);
    va_end(measure);
    if (needed < 0) {
        text[0] = L'\0';  // formatting failed: the line is the two spaces alone
    } else {
        // A longer message is cut to what fits; the line assembly cuts it further to the line's size.
        _vsnwprintf(text, capacity - 1, format, args);
        text[needed < static_cast<int>(capacity) ? needed : static_cast<int>(capacity) - 1] = L'\0';
    }
    va_end(args);

    TraceWrite(kTraceLevel, kTraceKeyword, buffer.data());
    return 0;
}
