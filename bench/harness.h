// A small benchmark harness for the Windows build under Wine: repeated timings of one path,
// reported as median and spread in one line each.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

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
