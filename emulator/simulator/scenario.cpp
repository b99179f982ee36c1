#include "emulator/simulator/scenario.h"

#include <cstdlib>
#include <sstream>

#include "emulator/scenario_lines.h"
#include "emulator/snapshot/snapshot_line.h"

namespace emulator {

const char* const kDefaultScenario =
    "# the simulator starts, a flight runs with a pause, then the simulator quits\n"
    "0 run\n"
    "500 simstart\n"
    "1000 set \"COM ACTIVE FREQUENCY:1\" 118.5\n"
    "2000 pause\n"
    "3000 unpause\n"
    "4000 simstop\n"
    "5000 quit\n";

namespace {

const char* const kPlainVerbs[] = {"run", "exit", "simstart", "simstop", "pause", "unpause", "quit"};

// The display devices' and the panels' lines of a shared scenario: their emulators read them.
bool IsOtherEmulatorsLine(const std::string& line) {
    std::istringstream words(line);
    std::string time, owner;
    words >> time >> owner;
    return owner == "display" || owner == "panel";
}

bool ParseSet(std::istringstream& rest, ScenarioAction& action) {
    rest >> std::ws;
    if (rest.peek() != '"') return false;
    rest.get();
    std::getline(rest, action.name, '"');
    if (action.name.empty() || rest.eof()) return false;
    std::string value;
    rest >> value;
    char* end = nullptr;
    action.value = std::strtod(value.c_str(), &end);
    return !value.empty() && end && *end == '\0';
}

}  // namespace

std::optional<std::vector<ScenarioAction>> ParseScenario(const std::string& text, std::string* error) {
    std::vector<ScenarioAction> actions;
    uint32_t snapshots = 0;
    bool refused = false;
    ForEachScenarioLine(text, [&](int number, const std::string& line) {
        if (IsOtherEmulatorsLine(line)) return true;
        SnapshotLine snapshot;
        const SnapshotLineKind kind = ReadSnapshotLine(line, snapshot);
        if (kind == SnapshotLineKind::Snapshot) {
            actions.push_back({snapshot.atMs, "snapshot", snapshot.label, 0, ++snapshots});
            return true;
        }

        std::istringstream fields(line);
        long long at = -1;
        ScenarioAction action;
        bool good = kind == SnapshotLineKind::Other && static_cast<bool>(fields >> at >> action.verb) && at >= 0 &&
                    at <= UINT32_MAX;
        if (good) {
            action.atMs = static_cast<uint32_t>(at);
            if (action.verb == "set") {
                good = ParseSet(fields, action);
            } else if (action.verb == "fail" || action.verb == "allow") {
                good = static_cast<bool>(fields >> action.name) && IsOperationName(action.name);
            } else {
                good = false;
                for (const char* verb : kPlainVerbs) good = good || action.verb == verb;
            }
            std::string extra;
            good = good && !(fields >> extra);
        }
        if (!good) {
            if (error) *error = LineNotUnderstood(number, line);
            refused = true;
            return false;
        }
        actions.push_back(action);
        return true;
    });
    if (refused) return std::nullopt;
    return actions;
}

void ApplyScenarioAction(EmulatedSimulator& simulator, const ScenarioAction& action) {
    const std::string& verb = action.verb;
    if (verb == "run") simulator.SetRunning(true);
    else if (verb == "exit") simulator.SetRunning(false);
    else if (verb == "simstart") simulator.SendSystemEvent("SimStart");
    else if (verb == "simstop") simulator.SendSystemEvent("SimStop");
    else if (verb == "pause") simulator.SendSystemEvent("Paused");
    else if (verb == "unpause") simulator.SendSystemEvent("Unpaused");
    else if (verb == "quit") simulator.SendQuit();
    else if (verb == "set") simulator.SetVariable(action.name, action.value);
    else if (verb == "fail") simulator.FailCalls(action.name);
    else if (verb == "allow") simulator.AllowCalls(action.name);
}

std::string SimSnapshotJson(const ScenarioAction& snapshot, const std::vector<TransmittedEvent>& events) {
    std::string json = "{" + SnapshotHeadFields(snapshot.ordinal, {snapshot.atMs, snapshot.name}) + ", \"events\": [";
    for (size_t i = 0; i < events.size(); ++i) {
        json += i == 0 ? "\n  " : ",\n  ";
        json += "{\"name\": " + JsonString(events[i].name) + ", \"data\": " + std::to_string(events[i].data) + "}";
    }
    return json + (events.empty() ? "]}\n" : "\n]}\n");
}

}  // namespace emulator
