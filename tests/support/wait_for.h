// Waiting for a condition that another thread brings about, within a bound far beyond any
// healthy run: the bound only turns a hang into a failure, it measures nothing.
#pragma once

#include <windows.h>

#include <functional>

inline bool WaitFor(const std::function<bool()>& condition, DWORD boundMs = 30000) {
    const ULONGLONG deadline = GetTickCount64() + boundMs;
    while (!condition()) {
        if (GetTickCount64() > deadline) return false;
        Sleep(10);
    }
    return true;
}
