/*
 * Turns a scenario text into timed actions and applies them to an EmulatedSimulator. ParseScenario
 * reads the text line by line. It skips the display and panel emulators' lines and turns snapshot
 * lines into numbered "snapshot" actions. Every other line must read "<ms> <verb> ...", with
 * verb-specific readers for the arguments. The first line it cannot read makes the whole result
 * empty, with an error. ApplyScenarioAction maps each verb to one simulator call, and
 * SimSnapshotJson renders a snapshot with the aircraft title and the transmitted events.
 */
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

// Verbs that take no arguments; any verb not handled elsewhere must be one of these or the line is
// refused.
const char* const kPlainVerbs[] = {"run", "exit", "simstart", "simstop", "pause", "unpause", "quit"};

// The display devices' and the panels' lines of a shared scenario: their emulators read them.
bool IsOtherEmulatorsLine(const std::string& line) {
    // Only the second word decides; the time word is not checked here.
    std::istringstream words(line);
    std::string time, owner;
    words >> time >> owner;
    return owner == "display" || owner == "panel";
}

// A quoted word: a variable's name or an aircraft's title.
bool ReadQuoted(std::istringstream& rest, std::string& text) {
    rest >> std::ws;
    if (rest.peek() != '"') return false;
    rest.get();
    std::getline(rest, text, '"');
    return !text.empty() && !rest.fail();
}

bool ReadNumber(std::istringstream& rest, double& number) {
    std::string value;
    rest >> value;
    char* end = nullptr;
    number = std::strtod(value.c_str(), &end);
    // The whole word must be a number: "118.5" is accepted, "118.5MHz" is refused because end
    // stops at 'M', and a missing word is refused by the empty check.
    return !value.empty() && end && *end == '\0';
}

bool ParseSet(std::istringstream& rest, ScenarioAction& action) {
    return ReadQuoted(rest, action.name) && !rest.eof() && ReadNumber(rest, action.value);
}

// aircraft "<title>" [inputs <name> <name> ...]
bool ParseAircraft(std::istringstream& rest, ScenarioAction& action) {
    if (!ReadQuoted(rest, action.name)) return false;
    std::string word;
    // A title alone is a complete line; "inputs" must then be followed by at least one name, which
    // the check at the end enforces.
    if (!(rest >> word)) return true;
    if (word != "inputs") return false;
    while (rest >> word) {
        // Names of 64 characters or more are refused.
        if (word.size() >= 64) return false;  // the simulator's names fit 63 characters
        action.inputEvents.push_back(word);
    }
    return !action.inputEvents.empty();
}

// custom <Maker.EVENT> add "<variable>" <amount> | set "<variable>" | toggle "<variable>"
bool ParseCustom(std::istringstream& rest, ScenarioAction& action) {
    std::string kind;
    // The event name is taken as it stands; nothing here checks it for a dot.
    if (!(rest >> action.name >> kind)) return false;
    CustomEventEffect& effect = action.effect;
    if (kind == "add") {
        effect.kind = CustomEventEffect::Kind::Add;
        return ReadQuoted(rest, effect.variable) && ReadNumber(rest, effect.amount);
    }
    // "set" and "toggle" take only the quoted variable, no amount.
    if (kind == "set") effect.kind = CustomEventEffect::Kind::SetToData;
    else if (kind == "toggle") effect.kind = CustomEventEffect::Kind::Toggle;
    else return false;
    return ReadQuoted(rest, effect.variable);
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
            // Snapshots are numbered from 1 in the order they appear, whatever their times.
            actions.push_back({snapshot.atMs, "snapshot", snapshot.label, 0, ++snapshots});
            return true;
        }

        std::istringstream fields(line);
        long long at = -1;
        ScenarioAction action;
        // The time is read as long long so that "-5 run" or a value above UINT32_MAX is refused
        // instead of wrapping into a 32-bit time.
        bool good = kind == SnapshotLineKind::Other && static_cast<bool>(fields >> at >> action.verb) && at >= 0 &&
                    at <= UINT32_MAX;
        if (good) {
            action.atMs = static_cast<uint32_t>(at);
            if (action.verb == "set") {
                good = ParseSet(fields, action);
            } else if (action.verb == "aircraft") {
                good = ParseAircraft(fields, action);
            } else if (action.verb == "custom") {
                good = ParseCustom(fields, action);
            } else if (action.verb == "fail" || action.verb == "allow") {
                // The operation must be one the simulator knows, e.g. "1000 fail open".
                good = static_cast<bool>(fields >> action.name) && IsOperationName(action.name);
            } else {
                good = false;
                for (const char* verb : kPlainVerbs) good = good || action.verb == verb;
            }
            std::string extra;
            // Any leftover word refuses the line, e.g. "500 run now".
            good = good && !(fields >> extra);
        }
        if (!good) {
            if (error) *error = LineNotUnderstood(number, line);
            refused = true;
            // With refused set, the result is nullopt, so a caller never gets a partial action
            // list.
            return false;
        }
        actions.push_back(action);
        return true;
    });
    if (refused) return std::nullopt;
    return actions;
}

// "snapshot" and any other unlisted verb make no call; "fail" injects the default result kFail.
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
    else if (verb == "aircraft") simulator.LoadAircraft(action.name, action.inputEvents);
    else if (verb == "custom") simulator.DeclareCustomEvent(action.name, action.effect);
}

std::string SimSnapshotJson(const ScenarioAction& snapshot, const std::string& aircraft,
                            const std::vector<TransmittedEvent>& events) {
    // Events are written one per line after the opening bracket; an empty list closes at once as
    // "[]".
    std::string json = "{" + SnapshotHeadFields(snapshot.ordinal, {snapshot.atMs, snapshot.name}) +
                       ", \"aircraft\": " + JsonString(aircraft) + ", \"events\": [";
    for (size_t i = 0; i < events.size(); ++i) {
        json += i == 0 ? "\n  " : ",\n  ";
        json += "{\"name\": " + JsonString(events[i].name) + ", \"data\": " + std::to_string(events[i].data) + "}";
    }
    return json + (events.empty() ? "]}\n" : "\n]}\n");
}

}  // namespace emulator
