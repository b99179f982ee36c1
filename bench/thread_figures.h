// The threads of a benchmark's process, each with its name (the add-on names its own; the
// stand-ins' and the runtime's have none, and the bench names its own), its processor time so
// far, and how deep it has gone into its stack.
#pragma once

#include <windows.h>

#include <tlhelp32.h>

#include <map>
#include <optional>
#include <string>

#include "tests/support/thread_stack_use.h"

struct ThreadFigures {
    std::wstring name;
    double ms = 0;
    std::optional<ThreadStackUse> stack;
};

inline double FileTimeMs(const FILETIME& t) {
    return double((ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4;
}

inline std::wstring ThreadName(HANDLE thread) {
    using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
    static const auto describe = reinterpret_cast<GetDescription>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
    wchar_t* text = nullptr;
    std::wstring name;
    if (describe && SUCCEEDED(describe(thread, &text)) && text) name = text;
    if (text) LocalFree(text);
    return name;
}

// benchNames: names for threads of the bench's own, by id.
inline std::map<DWORD, ThreadFigures> ListThreads(const std::map<DWORD, std::wstring>& benchNames = {}) {
    std::map<DWORD, ThreadFigures> threads;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return threads;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != GetCurrentProcessId()) continue;
        const HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID);
        if (!thread) continue;
        ThreadFigures& figures = threads[entry.th32ThreadID];
        const auto named = benchNames.find(entry.th32ThreadID);
        figures.name = named != benchNames.end() ? named->second : ThreadName(thread);
        FILETIME created, exited, kernel, user;
        if (GetThreadTimes(thread, &created, &exited, &kernel, &user)) figures.ms = FileTimeMs(kernel) + FileTimeMs(user);
        figures.stack = MeasureThreadStack(thread);
        CloseHandle(thread);
    }
    CloseHandle(snapshot);
    return threads;
}

// The threads the add-on starts for itself, by the names it gives them.
inline bool IsOurThread(const ThreadFigures& figures) {
    for (const wchar_t* name : {L"panel read", L"gauge render", L"profile folder watch"}) {
        if (figures.name == name) return true;
    }
    return false;
}

inline std::string PrintableName(const ThreadFigures& figures) {
    if (figures.name.empty()) return "(unnamed)";
    std::string out;
    for (wchar_t c : figures.name) out += c < 0x80 ? char(c) : '?';
    return out;
}

// "  thread ID NAME: deepest D KB of its R KB stack", for the threads whose names the filter takes.
template <typename Filter>
void PrintStacks(const std::map<DWORD, ThreadFigures>& threads, Filter take) {
    for (const auto& [id, figures] : threads) {
        if (!figures.stack || !take(figures)) continue;
        std::printf("  thread %lu %s: deepest %.1f KB of its %.0f KB stack\n", static_cast<unsigned long>(id),
                    PrintableName(figures).c_str(), figures.stack->deepest / 1024.0, figures.stack->reserved / 1024.0);
    }
    std::fflush(stdout);
}
