// What the stress runs share: a watchdog that ends a run which stopped making progress, and the
// pace keeping of two threads that take turns at rounds.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/support/process_watchdog.h"

// Instead of letting a stuck run hang the test run: if the watchdog still lives after the bound,
// it prints what the test reports of its progress and every thread's stack, and ends the process
// with exit code 3, which CTest shows as a failure. The program's own watchdog
// (process_watchdog.cpp) covers the rest of the process's life.
class Watchdog {
public:
    // `progress` tells what the test has done so far; it runs when the process is stuck, so it
    // only reads counters into the text.
    using Progress = void (*)(StuckText& text);
    Watchdog(DWORD boundMs, Progress progress) : m_done(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        m_thread = std::thread([this, boundMs, progress] {
            if (WaitForSingleObject(m_done, boundMs) == WAIT_OBJECT_0) return;
            StuckText why;
            why << "still going after " << static_cast<long long>(boundMs) << " ms (";
            progress(why);
            why << ")";
            EndStuckProcess(why.c_str());
        });
    }
    ~Watchdog() {
        SetEvent(m_done);
        m_thread.join();
        CloseHandle(m_done);
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    HANDLE m_done;
    std::thread m_thread;
};

// Lets the calling thread on only while it is at most `apart` rounds ahead of the other, so the
// two threads' work really overlaps.
inline void KeepPace(int round, const std::atomic<int>& other, int apart) {
    while (round - other.load() > apart) SwitchToThread();
}
