// Marks the stretches of a device's read thread that are spent in calls to the outside (the
// device, the simulator) and in its wait for the device. Only there may the thread be killed
// when it does not stop in time: there it holds none of our locks, while anywhere else it
// may hold any lock of the process (the heap's, the runtime's, the system's own), and killing it
// would leave that lock held for good and the whole add-on stuck at its next allocation.
#pragma once

#include <atomic>

// The read thread points this at its device's counter while it runs; other threads leave it null.
extern thread_local std::atomic<int>* t_outsideCallDepth;

class OutsideCall {
public:
    OutsideCall() : m_depth(t_outsideCallDepth) {
        if (m_depth) ++*m_depth;
    }
    ~OutsideCall() {
        if (m_depth) --*m_depth;
    }
    OutsideCall(const OutsideCall&) = delete;
    OutsideCall& operator=(const OutsideCall&) = delete;

private:
    std::atomic<int>* m_depth;
};
