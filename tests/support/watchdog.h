// Ends a stress test that stopped making progress, instead of letting it hang the test run: if
// the watchdog still lives after the bound, it prints what the test reports of its progress and
// ends the process with exit code 3, which CTest shows as a failure.
#pragma once

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <thread>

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
