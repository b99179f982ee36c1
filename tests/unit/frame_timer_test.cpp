// A frame's time by the drawing thread's processor time, which is read only once the frame's wall
// time has passed the budget: a thread uses no more processor time than passes.
#include "pages/gauge/frame_timer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Clocks {
    uint64_t wall = 1000;
    uint64_t processor = 7000;
    int processorReads = 0;

    FrameTimer Timer(bool withWall) {
        FrameTimer::Clock wallClock;
        if (withWall) wallClock = [this] { return wall; };
        return FrameTimer([this] { return ++processorReads, processor; }, wallClock);
    }
};

}  // namespace

TEST(FrameTimer, ReadsTheProcessorTimeOnlyOnceTheWallTimeIsPastTheBudget) {
    struct Case {
        const char* what;
        bool withWall;
        uint64_t wallTaken, processorTaken;
        bool within;
        int processorReads;   // by the check, Start's own not counted
        uint64_t tookMs;      // when read
    };
    const Case cases[] = {
        {"wall within the budget", true, 500, 499, true, 0, 0},
        {"wall past, processor within", true, 501, 300, true, 1, 300},
        {"wall past, processor at the budget", true, 900, 500, true, 1, 500},
        {"wall and processor past", true, 900, 501, false, 1, 501},
        {"no wall clock, within", false, 0, 300, true, 1, 300},
        {"no wall clock, past", false, 0, 800, false, 1, 800},
    };
    for (const Case& c : cases) {
        Clocks clocks;
        FrameTimer timer = clocks.Timer(c.withWall);
        timer.Start();
        clocks.processorReads = 0;
        clocks.wall += c.wallTaken;
        clocks.processor += c.processorTaken;
        uint64_t took = 0;
        EXPECT_EQ(timer.Within(500, &took), c.within) << c.what;
        EXPECT_EQ(clocks.processorReads, c.processorReads) << c.what;
        EXPECT_EQ(took, c.tookMs) << c.what;
    }
}
