// How long a gauge frame has taken, as its budget counts it: by the drawing thread's processor
// time, so that a thread kept waiting for a processor on a loaded machine does not count against
// a good gauge. Reading a thread's processor time asks the system (under Wine, a round trip to its
// server), and a frame checks its budget before every element. A thread cannot use more processor
// time than passes, so while the wall clock, which costs nothing to read, shows the frame within
// its budget, so is its processor time, and only a frame whose wall time has run past the budget
// reads the processor time again.
#pragma once

#include <cstdint>
#include <functional>

class FrameTimer {
public:
    using Clock = std::function<uint64_t()>;  // milliseconds

    // wallMs null: every check reads the processor clock (a test's clock stands for both).
    FrameTimer(Clock processorMs, Clock wallMs) : m_processorMs(std::move(processorMs)), m_wallMs(std::move(wallMs)) {}

    void Start();
    // Whether the frame's processor time since Start is within budgetMs. When it was read, *tookMs
    // is that time; it is read whenever the answer is no.
    bool Within(uint64_t budgetMs, uint64_t* tookMs) const;

private:
    Clock m_processorMs;
    Clock m_wallMs;
    uint64_t m_processorStart = 0;
    uint64_t m_wallStart = 0;
};
