// What the emulated simulator tells about the loaded aircraft beyond its standard variables: its
// title and file, the input events it declares, and what its own (custom) events do. A scenario
// loads an aircraft and declares these (docs/scenario.md); a profile of the add-on binds to them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "emulator/simulator/aircraft_variables.h"

namespace emulator {

// The aircraft loaded when the simulator starts: a default aircraft that no sample profile names.
inline constexpr const char* kAircraftTitleAtStart = "Emulated Trainer";

// The file the simulator names when an aircraft is loaded (AircraftLoaded, the system state).
std::string AircraftFilePath(const std::string& title);

// The hash the simulator hands out for an input event of the loaded aircraft. Real hashes are the
// simulator's own business; ours are FNV-1a over the name, so that a test can know them.
uint64_t InputEventHash(const std::string& name);

// The variable an input event's value is kept in, as a gauge would read it: "B:" and its name.
std::string InputEventVariable(const std::string& name);

// What one of the aircraft's own events does when the add-on transmits it.
struct CustomEventEffect {
    enum class Kind { Add, SetToData, Toggle };
    Kind kind = Kind::Add;
    std::string variable;  // an L: variable as a rule, or any other
    double amount = 0;     // for Add
};

// Carries the effect out; the event's data counts as a signed number for SetToData.
std::vector<VariableChange> ApplyCustomEvent(const CustomEventEffect& effect, uint32_t data, Variables& variables);

}  // namespace emulator
