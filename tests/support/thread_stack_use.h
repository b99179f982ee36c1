// How deep a live thread of this process has gone into its stack so far, read from outside it.
// A stack's pages are zero until the thread first writes them, and its stack pointer only ever
// left values above the deepest point it reached, so the lowest non-zero byte of the stack is that
// point (at most a few bytes short of it, where the deepest write was a zero). Pages that were
// never committed, and the guard page, are skipped, never read.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>

struct ThreadStackUse {
    const char* bottom = nullptr;  // the lowest address of the reservation
    size_t reserved = 0;           // the whole reservation, guard pages included
    size_t deepest = 0;   // from the top of the stack to the lowest byte the thread wrote
};

// The thread must be alive (its stack goes with it) and the handle allow querying it.
std::optional<ThreadStackUse> MeasureThreadStack(HANDLE thread);
