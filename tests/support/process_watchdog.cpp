// Linked into the Windows test programs: a watchdog for the whole life of the process, from
// before main to the start of its exit. A test's own watchdog covers only its body; a run stuck
// in a fixture's tear-down, in a destructor or in an exit handler would otherwise go on until
// CTest's limit and be killed with nothing printed (the runner hands a program's output back
// only once it has ended).
//
// What runs once a process is stuck may find any lock held for good, the heap's and the C
// runtime's included (a thread killed inside an allocation leaves the heap locked): the reason
// is written straight to the output handle from a fixed buffer, and everything that allocates
// or takes the runtime's locks (the thread dump, flushing what the test printed) runs on a
// thread made at start for it, which is given a few seconds, after which the process ends
// regardless.
#include "tests/support/process_watchdog.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/thread_dump.h"

namespace {

// Below CTest's limit for these programs (300 s), so that this, not CTest, ends a stuck run.
// NUVIK_TEST_PROCESS_BOUND_S sets another (the test of the watchdog itself uses a short one).
DWORD ProcessBoundMs() {
    char text[16] = {};
    if (GetEnvironmentVariableA("NUVIK_TEST_PROCESS_BOUND_S", text, sizeof text) > 0) {
        const long seconds = std::strtol(text, nullptr, 10);
        if (seconds > 0 && seconds < 3600) return static_cast<DWORD>(seconds * 1000);
    }
    return 240000;
}

void WriteRaw(const char* text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

// Made at start, waiting: once the process is stuck, starting a thread may itself need a lock
// that is held for good (the heap's). A thread made is not yet a thread running: its start-up
// (thread-attach handlers, thread-local storage) allocates too, and on a busy machine it may come
// after the program has got stuck, so the constructor waits until both threads run their own code.
HANDLE g_dumpNow = nullptr;
HANDLE g_dumper = nullptr;

DWORD WINAPI DumpWhenAsked(void* running) {
    SetEvent(static_cast<HANDLE>(running));
    WaitForSingleObject(g_dumpNow, INFINITE);
    std::fflush(stdout);  // what the test printed so far, before the stacks
    DumpOtherThreads(stdout);
    return 0;
}

struct WatchStart {
    DWORD boundMs;
    HANDLE running;
};

DWORD WINAPI WatchProcess(void* start) {
    const DWORD boundMs = static_cast<const WatchStart*>(start)->boundMs;
    SetEvent(static_cast<const WatchStart*>(start)->running);
    Sleep(boundMs);
    StuckText why;
    why << "the test program still runs after " << static_cast<long long>(boundMs / 1000) << " s";
    EndStuckProcess(why.c_str());
}

// Started by static initialisation, so it also watches the fixtures and gtest's own set-up; ends
// with the process (ExitProcess stops every other thread first).
struct ProcessWatchdog {
    ProcessWatchdog() {
        const HANDLE dumperRuns = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        const HANDLE watcherRuns = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        g_dumpNow = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (g_dumpNow && dumperRuns) g_dumper = CreateThread(nullptr, 0, DumpWhenAsked, dumperRuns, 0, nullptr);
        static WatchStart start;
        start = {ProcessBoundMs(), watcherRuns};
        const HANDLE watcher = watcherRuns ? CreateThread(nullptr, 64 * 1024, WatchProcess, &start, 0, nullptr)
                                           : nullptr;
        // Bounded: a machine too busy to start a thread in this time has other troubles, and the
        // test itself must still run.
        if (g_dumper) WaitForSingleObject(dumperRuns, 30000);
        if (watcher) {
            WaitForSingleObject(watcherRuns, 30000);
            CloseHandle(watcher);
        }
        // The two events stay open: a thread that starts after the bound still sets its own.
    }
} g_processWatchdog;

}  // namespace

StuckText& StuckText::operator<<(const char* text) {
    while (*text && m_length + 1 < sizeof m_text) m_text[m_length++] = *text++;
    m_text[m_length] = '\0';
    return *this;
}

StuckText& StuckText::operator<<(long long number) {
    char digits[24];
    size_t count = 0;
    unsigned long long magnitude = number < 0 ? 0ULL - static_cast<unsigned long long>(number) : number;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (number < 0) digits[count++] = '-';
    char text[24];
    for (size_t i = 0; i < count; ++i) text[i] = digits[count - 1 - i];
    text[count] = '\0';
    return *this << text;
}

void EndStuckProcess(const char* why) {
    WriteRaw("\n");
    WriteRaw(why);
    WriteRaw(": a deadlock or a hang; the stacks of the other threads follow\n");
    if (g_dumper) {
        SetEvent(g_dumpNow);
        if (WaitForSingleObject(g_dumper, 10000) != WAIT_OBJECT_0) WriteRaw("(the thread dump did not finish)\n");
    }
    TerminateProcess(GetCurrentProcess(), 3);
    ExitProcess(3);
}
