// A small benchmark harness for the Windows build under Wine: repeated timings of one path,
// reported as median and spread in one line each, and the floor every cross-thread path pays
// on this machine at this moment (one thread waking another through an event), to be reported
// beside such paths from the same run. In the counting pass (NUVIK_BENCH_COUNT set, the Wine
// server tracing every request) each measured event is framed by two markers that
// scripts/count_requests.py finds in the trace, and fewer events are run.
#pragma once

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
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

inline bool CountingPass() {
    static const bool counting = GetEnvironmentVariableW(L"NUVIK_BENCH_COUNT", nullptr, 0) != 0;
    return counting;
}

// Enough events for a median of request counts, which unlike times do not vary with the load.
inline int Runs(int runs) { return CountingPass() ? std::min(runs, 40) : runs; }

// One server request whose trace line carries the text: opening an event of that name, which
// does not exist. Nothing in the timing pass.
inline void Mark(const char* edge, const char* name) {
    if (!CountingPass()) return;
    const std::string text = std::string("nuvik-mark ") + edge + " " + name;
    if (HANDLE found = OpenEventA(SYNCHRONIZE, FALSE, text.c_str())) CloseHandle(found);
}
inline void MarkBegin(const char* name) { Mark("begin", name); }
// The threads of the path have gone back to their waits some time before; a millisecond more
// lets a thread that woke last reach its wait.
inline void MarkEnd(const char* name) {
    if (!CountingPass()) return;
    Sleep(2);
    Mark("end", name);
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

constexpr const char* kFloorName = "floor: one thread waking another through an event";

// The time from SetEvent on one thread to the return of another thread's wait on that event.
// The waiter is parked in its wait before each signal, as a read thread waits for its device.
// Counted, the window holds the signal, the wake and the waiter's next wait, as a path's window
// holds its threads' work until they wait again.
inline std::vector<double> MeasureWakeFloor(int runs) {
    runs = Runs(runs);
    HANDLE wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::atomic<LONGLONG> signalledAt{0};
    std::atomic<int> woken{0};
    std::vector<double> samples;
    std::thread waiter([&] {
        for (int run = 0; run < runs; ++run) {
            if (!CountingPass()) SetEvent(ready);
            WaitForSingleObject(wake, INFINITE);
            samples.push_back(HarnessMicroseconds(HarnessNow() - signalledAt.load()));
            ++woken;
        }
    });
    for (int run = 0; run < runs; ++run) {
        if (CountingPass()) {
            while (woken.load() != run) Sleep(0);
            Sleep(2);  // the waiter back in its wait
            MarkBegin(kFloorName);
        } else {
            WaitForSingleObject(ready, INFINITE);
            Sleep(1);  // lets the waiter reach its wait
        }
        signalledAt = HarnessNow();
        SetEvent(wake);
        if (CountingPass()) {
            while (woken.load() != run + 1) Sleep(0);
            MarkEnd(kFloorName);
        }
    }
    waiter.join();
    CloseHandle(ready);
    CloseHandle(wake);
    return samples;
}

inline void ReportWakeFloor(int runs) { Report(kFloorName, MeasureWakeFloor(runs)); }
