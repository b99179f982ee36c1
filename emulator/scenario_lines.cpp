/*
 * Helpers shared by the scenario readers. One walks the text line by line and numbers every
 * physical line, but passes on only the lines that hold an action. Another is a strict parser for
 * time words in milliseconds, and a third builds the message for a rejected line.
 */
#include "emulator/scenario_lines.h"

#include <cstdlib>
#include <sstream>

namespace emulator {

void ForEachScenarioLine(const std::string& text, const std::function<bool(int number, const std::string& line)>& visit) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // The count goes up before blank and comment lines are skipped, so the numbers match the
        // file even when lines are passed over.
        ++number;
        // A CR LF file would otherwise leave a trailing '\r' that would end up in every visited
        // line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        if (!visit(number, line)) return;
    }
}

bool ParseScenarioTime(const std::string& word, uint32_t& atMs) {
    // Capping the word at ten digits keeps strtoull far from overflow. 4294967296 still passes
    // this check and is refused by the next one.
    if (word.empty() || word.size() > 10 || word.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long long value = std::strtoull(word.c_str(), nullptr, 10);
    if (value > UINT32_MAX) return false;
    atMs = static_cast<uint32_t>(value);
    return true;
}

std::string LineNotUnderstood(int number, const std::string& line) {
    return "scenario line " + std::to_string(number) + " not understood: " + line;
}

}  // namespace emulator
