/*
 * Resolves the second names clients may use for a variable, and reads and writes the
 * case-insensitive variable map, recording a change only when a write alters a value.
 */
#include "emulator/simulator/aircraft_variables.h"

#include <string_view>

namespace emulator {

namespace {

// Second names that clients use beside the simulator's own, mapped to the name kept.
const std::map<std::string, std::string, AsciiCaseLess>& SecondNames() {
    // Built once; the lookup ignores ASCII case, so "nav1 obs" also maps to "NAV OBS:1".
    static const std::map<std::string, std::string, AsciiCaseLess> names = {
        {"NAV1 OBS", "NAV OBS:1"},
        {"NAV2 OBS", "NAV OBS:2"},
    };
    return names;
}

}  // namespace

std::string KeptVariableName(const std::string& name) {
    const auto found = SecondNames().find(name);
    // A name with no entry is returned unchanged.
    return found == SecondNames().end() ? name : found->second;
}

double ReadVariable(const Variables& variables, const char* name) {
    const auto found = variables.find(std::string_view(name));
    // A missing variable and one holding 0 read the same.
    return found == variables.end() ? 0.0 : found->second;
}

void WriteVariable(Variables& variables, const char* name, double value, std::vector<VariableChange>& changes) {
    const double before = ReadVariable(variables, name);
    // Exact comparison: writing 1.0 over 1.0 adds nothing to changes.
    if (before == value) return;
    variables[name] = value;
    changes.push_back(VariableChange{name, before, value});
}

}  // namespace emulator
