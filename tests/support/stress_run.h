// What the stress runs share: a watchdog that ends a run which stopped making progress, and the
// pace keeping of two threads that take turns at rounds.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

// Instead of letting a stuck run hang the test run: if the watchdog still lives after the bound,
// it prints what the test reports of its progress and ends the process with exit code 3, which
// CTest shows as a failure.
class Watchdog {
public:
    Watchdog(DWORD boundMs, std::function<std::string()> progress)
        : m_done(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        m_thread = std::thread([this, boundMs, progress = std::move(progress)] {
            if (WaitForSingleObject(m_done, boundMs) == WAIT_OBJECT_0) return;
            std::printf("still going after %lu ms (%s): a deadlock\n", boundMs, progress().c_str());
            std::fflush(stdout);
            TerminateProcess(GetCurrentProcess(), 3);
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
