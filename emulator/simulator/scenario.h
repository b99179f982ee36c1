// The simulator's lines of a scenario, and its snapshot lines. The scenario language, shared
// with the display-device emulator and the virtual panels, is described in docs/scenario.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "emulator/simulator/emulated_simulator.h"

namespace emulator {

struct ScenarioAction {
    uint32_t atMs = 0;
    std::string verb;
    // for set: the variable; for fail and allow: the operation; for snapshot: the label; for
    // aircraft: the title; for custom: the event
    std::string name;
    double value = 0;  // for set
    uint32_t ordinal = 0;  // for snapshot: 1, 2, ... in file order
    std::vector<std::string> inputEvents = {};  // for aircraft
    CustomEventEffect effect = {};              // for custom
};

// Actions in file order; nothing and a message naming the line when a line is not understood.
std::optional<std::vector<ScenarioAction>> ParseScenario(const std::string& text, std::string* error);

// What an action does to the simulator; a snapshot is the caller's to write (SimSnapshotJson).
void ApplyScenarioAction(EmulatedSimulator& simulator, const ScenarioAction& action);

// The simulator's snapshot file: the client events transmitted since the snapshot before.
// The aircraft is the one loaded at the snapshot (its title).
std::string SimSnapshotJson(const ScenarioAction& snapshot, const std::string& aircraft,
                            const std::vector<TransmittedEvent>& events);

// What the simulator does when no scenario is given: it runs, the flight starts, pauses,
// resumes and stops, and the simulator quits.
extern const char* const kDefaultScenario;

}  // namespace emulator
