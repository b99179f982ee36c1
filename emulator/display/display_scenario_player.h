// Plays the display lines of a scenario on the emulated display library, each at its time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "emulator/display/display_scenario.h"
#include "emulator/display/emulated_displays.h"

// What one line does to the devices; a png line writes the active page's image, a snapshot line
// the snapshot files into the folder NUVIK_SNAPSHOT_DIR names.
void ApplyDisplayAction(EmulatedDisplays& displays, const emulator::DisplayAction& action);

// Times count from the first Start, which plays the lines of time 0 before it returns. Stop
// pauses the playing (the thread ends); a later Start goes on with the lines still to come, at
// once with those whose time has passed. Start and Stop are called from one thread at a time.
class DisplayScenarioPlayer {
public:
    using Clock = std::chrono::steady_clock;

    DisplayScenarioPlayer(EmulatedDisplays& displays, std::vector<emulator::DisplayAction> actions);
    ~DisplayScenarioPlayer();
    DisplayScenarioPlayer(const DisplayScenarioPlayer&) = delete;
    DisplayScenarioPlayer& operator=(const DisplayScenarioPlayer&) = delete;

    void Start();
    void Stop();
    // Milliseconds since the first Start; 0 before it.
    long long ElapsedMs() const;

private:
    void Play();

    EmulatedDisplays& m_displays;
    const std::vector<emulator::DisplayAction> m_actions;
    // Guards every member below; never held while applying an action or joining.
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_started = false;
    Clock::time_point m_start;
    size_t m_next = 0;
    bool m_stop = false;
    std::thread m_thread;
};
