#include "tests/support/thread_dump.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cwchar>
#include <vector>

namespace {

constexpr int kMostFrames = 40;

void PrintAddress(std::FILE* out, int frame, DWORD64 address) {
    HMODULE module = nullptr;
    wchar_t path[MAX_PATH] = L"?";
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(address), &module) &&
        module) {
        GetModuleFileNameW(module, path, MAX_PATH);
    }
    const wchar_t* name = std::wcsrchr(path, L'\\');
    name = name ? name + 1 : path;
    const DWORD64 offset = module ? address - reinterpret_cast<DWORD64>(module) : address;
    std::fprintf(out, "  #%d %ls+0x%llx\n", frame, name, static_cast<unsigned long long>(offset));
}

// Walks the stack by the unwind tables every x64 module carries; a function without one is a
// leaf, whose return address is on top of the stack.
void PrintStack(std::FILE* out, CONTEXT context) {
    for (int frame = 0; frame < kMostFrames && context.Rip != 0; ++frame) {
        PrintAddress(out, frame, context.Rip);
        DWORD64 imageBase = 0;
        PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr);
        if (function) {
            PVOID handlerData = nullptr;
            DWORD64 establisherFrame = 0;
            RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context, &handlerData,
                             &establisherFrame, nullptr);
        } else {
            if (IsBadReadPtr(reinterpret_cast<const void*>(context.Rsp), sizeof(DWORD64))) break;
            context.Rip = *reinterpret_cast<const DWORD64*>(context.Rsp);
            context.Rsp += sizeof(DWORD64);
        }
    }
}

}  // namespace

void DumpOtherThreads(std::FILE* out) {
    // Each thread is held only while its registers are read: a thread suspended while it holds
    // the heap's, the loader's or the output's lock would stop this one at its next call. The
    // stacks are walked after the threads run again; a stuck thread is still where it was.
    struct Stopped {
        DWORD id;
        CONTEXT context;
        bool read;
    };
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        std::fprintf(out, "thread dump: the threads cannot be listed (%lu)\n", GetLastError());
        return;
    }
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId() && entry.th32ThreadID != GetCurrentThreadId()) {
            ids.push_back(entry.th32ThreadID);
        }
    }
    CloseHandle(snapshot);

    std::vector<Stopped> threads(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        Stopped& stopped = threads[i];
        stopped.id = ids[i];
        stopped.read = false;
        HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_QUERY_INFORMATION, FALSE,
                                   stopped.id);
        if (!thread) continue;
        if (SuspendThread(thread) != static_cast<DWORD>(-1)) {
            stopped.context.ContextFlags = CONTEXT_FULL;
            stopped.read = GetThreadContext(thread, &stopped.context) != FALSE;
            ResumeThread(thread);
        }
        CloseHandle(thread);
    }

    for (const Stopped& stopped : threads) {
        std::fprintf(out, "thread %lu:\n", stopped.id);
        if (stopped.read) {
            PrintStack(out, stopped.context);
        } else {
            std::fprintf(out, "  (its registers could not be read)\n");
        }
    }
    std::fflush(out);
}
