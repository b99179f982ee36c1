// What the three stand-ins' scenario readers share: the walk over the file's lines, the time word
// and the message for a line not understood (the language: docs/scenario.md).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace emulator {

// Calls visit(number, line) for each line that holds an action, in file order: numbered from 1,
// without its line end (LF or CR LF); blank lines and lines whose first word starts with '#' are
// passed over. Stops when visit returns false.
void ForEachScenarioLine(const std::string& text, const std::function<bool(int number, const std::string& line)>& visit);

// A time word: whole milliseconds, 0 ... 4294967295, digits only.
bool ParseScenarioTime(const std::string& word, uint32_t& atMs);

// "scenario line 7 not understood: <line>"
std::string LineNotUnderstood(int number, const std::string& line);

}  // namespace emulator
