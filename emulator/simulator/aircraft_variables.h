// The emulated aircraft's variables: one value per name, held in the variable's natural unit,
// found by name without regard to ASCII case, as the simulator compares names.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/ascii_case.h"

namespace emulator {

using Variables = std::map<std::string, double, AsciiCaseLess>;

struct VariableChange {
    std::string name;
    double before;
    double after;
};

// The name the aircraft keeps a variable under. A client may ask for a few variables by a second
// name ("NAV1 OBS" is "NAV OBS:1"); every other name is its own.
std::string KeptVariableName(const std::string& name);

// A variable's value, 0 when the aircraft has none of that name.
double ReadVariable(const Variables& variables, const char* name);
// Sets a variable and records the change; a value it already has changes nothing.
void WriteVariable(Variables& variables, const char* name, double value, std::vector<VariableChange>& changes);

}  // namespace emulator
