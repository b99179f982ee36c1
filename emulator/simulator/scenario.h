// A scenario: timed actions of the emulated simulator, one per line:
//   <milliseconds> run | exit | simstart | simstop | pause | unpause | quit
//   <milliseconds> set "<variable name>" <value>
//   <milliseconds> fail | allow <operation>
// fail makes every later call of the client operation fail (E_FAIL) until allow; operations
// are named as the transcript names them (open, subscribe, map, transmit ...).
// A value is in the variable's natural unit (aircraft_radios.h): MHz for COM and NAV, kHz for
// ADF, the transponder code as written (1200).
// Blank lines and lines starting with '#' are skipped, and so are the lines whose second word is
// "display" or "panel": the display-device emulator and the virtual panels read those.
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
    std::string name;  // for set: the variable; for fail and allow: the operation
    double value = 0;  // for set
};

// Actions in file order; nothing and a message naming the line when a line is not understood.
std::optional<std::vector<ScenarioAction>> ParseScenario(const std::string& text, std::string* error);

void ApplyScenarioAction(EmulatedSimulator& simulator, const ScenarioAction& action);

// What the simulator does when no scenario is given: it runs, the flight starts, pauses,
// resumes and stops, and the simulator quits.
extern const char* const kDefaultScenario;

}  // namespace emulator
