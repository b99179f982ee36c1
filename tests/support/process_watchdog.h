// The end of a test program that has stopped making progress: it says why, shows where every
// thread is, and ends the process with exit code 3, which CTest shows as a failure with that
// output, instead of a run that hangs until CTest kills it with nothing said.
#pragma once

#include <cstddef>

// A line of text built without the C library's formatting, which may wait for a lock held for
// good in a stuck process (the heap's, when a thread was killed inside an allocation).
class StuckText {
public:
    StuckText& operator<<(const char* text);
    StuckText& operator<<(long long number);
    const char* c_str() const { return m_text; }

private:
    char m_text[256] = {};
    size_t m_length = 0;
};

// Prints the reason and every other thread's stack (at most a few seconds: a thread stuck while
// holding a lock the dump needs cannot keep the process alive), then ends the process.
[[noreturn]] void EndStuckProcess(const char* why);
