// A small benchmark harness for the Windows build under Wine: repeated timings of one path,
// reported as median and spread in one line each, and the floor every cross-thread path pays
// on this machine at this moment (one thread waking another through an event), to be reported
// beside such paths from the same run.
#pragma once

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

inline LONGLONG HarnessNow() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

inline double HarnessMicroseconds(LONGLONG ticks) {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    return double(ticks) * 1e6 / double(frequency);
}

// "NAME: median M us (p10 A, p90 B, N runs)"
inline void Report(const char* name, std::vector<double> samples) {
    if (samples.empty()) {
        std::printf("%s: no samples\n", name);
        return;
    }
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) { return samples[static_cast<size_t>(q * double(samples.size() - 1))]; };
    std::printf("%s: median %.1f us (p10 %.1f, p90 %.1f, %zu runs)\n", name, at(0.5), at(0.1), at(0.9),
                samples.size());
    std::fflush(stdout);
}

// The time from SetEvent on one thread to the return of another thread's wait on that event.
// The waiter is parked in its wait before each signal, as a read thread waits for its device.
inline std::vector<double> MeasureWakeFloor(int runs) {
    HANDLE wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::atomic<LONGLONG> signalledAt{0};
    std::vector<double> samples;
    std::thread waiter([&] {
        for (int run = 0; run < runs; ++run) {
            SetEvent(ready);
            WaitForSingleObject(wake, INFINITE);
            samples.push_back(HarnessMicroseconds(HarnessNow() - signalledAt.load()));
        }
    });
    for (int run = 0; run < runs; ++run) {
        WaitForSingleObject(ready, INFINITE);
        Sleep(1);  // lets the waiter reach its wait
        signalledAt = HarnessNow();
        SetEvent(wake);
    }
    waiter.join();
    CloseHandle(ready);
    CloseHandle(wake);
    return samples;
}

inline void ReportWakeFloor(int runs) { Report("floor: one thread waking another through an event", MeasureWakeFloor(runs)); }
