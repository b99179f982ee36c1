// A scenario file, as a user may write one for the demo, read by all three stand-ins: the
// simulator's lines (then played on the emulated simulator), the display devices' lines and the
// panels' lines (then turned into the panels' input reports). Nothing may crash or hang, and what
// each reader gives must hold what the language says: times as written, known verbs, snapshots
// numbered from 1 in file order, panel changes on report bytes 1-3 only and knob turns of at most
// 100 detents, and snapshot labels that come back from their JSON as written.
//
// Input: a stream of tokens, one byte each. A byte below 0xE0 is the word kWords[k % size]
// followed by a space; 0xE0 ... 0xFE pick a separator or mark from kMarks; 0xFF is followed by a
// length byte (modulo 32) and that many raw bytes.
// The seeds in fuzz/corpus/scenario are written by fuzz/scenario_seeds.py.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "emulator/display/display_scenario.h"
#include "emulator/panels/panel_scenario.h"
#include "emulator/panels/panel_timeline.h"
#include "emulator/scenario_lines.h"
#include "emulator/simulator/emulated_simulator.h"
#include "emulator/simulator/scenario.h"
#include "emulator/snapshot/snapshot_line.h"

using namespace emulator;

namespace {

const char* const kWords[] = {
    // times
    "0", "1", "250", "500", "1000", "4294967295", "4294967296", "99999999999", "-1", "007", "1e3", "+5", "",
    // owners and the simulator's verbs
    "display", "panel", "snapshot", "run", "exit", "simstart", "simstop", "pause", "unpause", "quit", "set", "fail",
    "allow", "open", "close", "dispatch", "subscribe", "map", "group-add", "group-priority", "transmit", "define",
    "request", "\"COM ACTIVE FREQUENCY:1\"", "\"NAV ACTIVE FREQUENCY:2\"", "\"GEAR HANDLE POSITION\"",
    "\"AUTOPILOT MASTER\"", "\"TRANSPONDER CODE:1\"", "\"\"", "\"unknown var\"", "118.5", "nan", "inf", "-inf",
    "-1e308", "1e999", "0x10", "7000", "1e-320",
    // display devices
    "text1", "gauge1", "gauge", "textual", "Gauge1", "plug", "unplug", "serial", "GP-1234", "\"GP 1\"", "page",
    "next", "prev", "press", "hold", "release", "png", "out.png", "select", "up", "down", "left", "right", "2", "3",
    "4", "5", "6",
    // panels
    "radio1", "radio2", "multi1", "switch1", "backlit1", "radio0", "radio01", "radio100", "radio", "upper",
    "lower", "com1", "com2", "nav1", "nav2", "adf", "dme", "xpdr", "knob", "inner", "outer", "+1", "-1", "+100",
    "-100", "+101", "-0", "+0001", "button", "act", "alt", "vs", "ias", "hdg", "crs", "ap", "nav", "apr", "rev",
    "flaps", "trim", "throttle", "arm", "off", "on", "mag", "gear", "both", "start", "battery", "alternator",
    "avionics", "fuelpump", "deice", "pitotheat", "cowl", "beacon", "strobe", "taxi", "landing",
    // snapshot labels and comments
    "\"gear up\"", "\"a # b\"", "\"\xC3\xA9t\xC3\xA9\"", "\"\xFF\xFE\"", "\"\xED\xA0\x80\"", "\"\x01\x1F\x7F\"",
    "\"back\\slash\"", "#", "# comment",
};
constexpr size_t kWordCount = sizeof kWords / sizeof kWords[0];

const char* const kMarks[] = {"\n", "\r\n", "\n", " ", "\t", "\"", "#", "\r", "\n\n", "\n# a comment line\n",
                              "  \t", "\"\n"};
constexpr size_t kMarkCount = sizeof kMarks / sizeof kMarks[0];

std::string DecodeScenario(const uint8_t* data, size_t size) {
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t k = data[i];
        if (k < 0xE0) {
            text += kWords[k % kWordCount];
            text += ' ';
        } else if (k < 0xFF) {
            text += kMarks[(k - 0xE0) % kMarkCount];
        } else if (i + 1 < size) {
            const size_t length = data[++i] % 32;
            for (size_t j = 0; j < length && i + 1 < size; ++j) text += static_cast<char>(data[++i]);
        }
    }
    return text;
}

// A JSON string as JsonString writes it, read back; nothing when it is not one.
std::optional<std::string> ReadJsonString(const std::string& json) {
    if (json.size() < 2 || json.front() != '"' || json.back() != '"') return std::nullopt;
    std::string text;
    for (size_t at = 1; at + 1 < json.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(json[at]);
        if (c < 0x20 || c == '"') return std::nullopt;
        if (c != '\\') {
            text += static_cast<char>(c);
            continue;
        }
        if (++at + 1 >= json.size()) return std::nullopt;
        switch (json[at]) {
            case '"': text += '"'; break;
            case '\\': text += '\\'; break;
            case 'n': text += '\n'; break;
            case 'r': text += '\r'; break;
            case 't': text += '\t'; break;
            case 'u': {
                if (at + 4 >= json.size() - 1) return std::nullopt;
                const unsigned long code = std::strtoul(json.substr(at + 1, 4).c_str(), nullptr, 16);
                at += 4;
                if (code == 0xFFFD) text += "\xEF\xBF\xBD";
                else if (code < 0x20) text += static_cast<char>(code);
                else return std::nullopt;
                break;
            }
            default: return std::nullopt;
        }
    }
    return text;
}

// The label comes back from its JSON as written, each byte outside well-formed UTF-8 as U+FFFD.
void CheckLabel(const std::string& label) {
    const std::optional<std::string> back = ReadJsonString(JsonString(label));
    if (!back) std::abort();
    // Well-formed UTF-8 comes back byte for byte; a label with a U+FFFD in its place grows.
    if (*back != label && back->find("\xEF\xBF\xBD") == std::string::npos) std::abort();
    if (back->size() < label.size() && *back != label) std::abort();
}

// Lines come numbered in order, without their line ends (a CR before a CR LF is the line's own),
// never blank or a comment.
void CheckLines(const std::string& text) {
    int last = 0;
    ForEachScenarioLine(text, [&](int number, const std::string& line) {
        if (number <= last || line.find('\n') != std::string::npos) std::abort();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') std::abort();
        last = number;
        return true;
    });
}

void CheckSimulator(const std::string& text) {
    std::string error;
    const std::optional<std::vector<ScenarioAction>> actions = ParseScenario(text, &error);
    if (!actions) {
        if (error.rfind("scenario line ", 0) != 0) std::abort();
        return;
    }
    static const std::set<std::string> kVerbs = {"run", "exit", "simstart", "simstop", "pause", "unpause",
                                                  "quit", "set", "fail", "allow", "snapshot", "aircraft", "custom"};
    uint32_t snapshots = 0;
    EmulatedSimulator simulator;
    for (const ScenarioAction& action : *actions) {
        if (!kVerbs.count(action.verb)) std::abort();
        if ((action.verb == "fail" || action.verb == "allow") && !IsOperationName(action.name)) std::abort();
        if (action.verb == "set" && action.name.empty()) std::abort();
        if (action.verb == "snapshot") {
            if (action.ordinal != ++snapshots) std::abort();
            CheckLabel(action.name);
            SimSnapshotJson(action, simulator.AircraftTitle(), simulator.TakeTransmittedEvents());
            continue;
        }
        ApplyScenarioAction(simulator, action);
        simulator.RunFrame();
    }
}

void CheckDisplays(const std::string& text) {
    std::string error;
    const std::optional<std::vector<DisplayAction>> actions = ParseDisplayScenario(text, &error);
    if (!actions) {
        if (error.rfind("scenario line ", 0) != 0) std::abort();
        return;
    }
    uint32_t snapshots = 0;
    for (const DisplayAction& action : *actions) {
        if (action.verb == DisplayVerb::Snapshot) {
            if (action.ordinal != ++snapshots || action.atMs != action.snapshot.atMs) std::abort();
            CheckLabel(action.snapshot.label);
            continue;
        }
        const std::optional<DisplayKind> kind = DisplayKindOfName(action.device);
        if (!kind || *kind != action.kind) std::abort();
        if (!action.serial.empty() && (action.kind != DisplayKind::Gauge || action.verb != DisplayVerb::Plug)) {
            std::abort();
        }
        const bool buttons = action.verb == DisplayVerb::Press || action.verb == DisplayVerb::Hold ||
                             action.verb == DisplayVerb::Release;
        if (buttons ? action.buttons == 0 || (action.buttons & ~0x7FFu) : action.buttons != 0) std::abort();
        if ((action.verb == DisplayVerb::Png) == action.file.empty()) std::abort();
    }
}

void CheckPanels(const std::string& text) {
    const PanelScenario scenario = ParsePanelScenario(text);
    uint32_t snapshots = 0;
    size_t bound = 0;
    for (const PanelAction& action : scenario.actions) {
        if (action.verb == PanelVerb::Snapshot) {
            if (action.ordinal != ++snapshots || action.atMs != action.snapshot.atMs) std::abort();
            CheckLabel(action.snapshot.label);
            ++bound;
            continue;
        }
        const std::optional<PanelKind> kind = PanelKindOfName(action.panel);
        if (!kind || *kind != action.kind) std::abort();
        const PanelInputChange& change = action.input;
        if (change.clear[0] || change.set[0] || change.pulse[0] || change.pulses > 100) std::abort();
        for (size_t i = 1; i < 4; ++i) {
            if (change.set[i] & ~change.clear[i]) std::abort();  // a control takes a place it left
        }
        bound += 1 + 2 * size_t(change.pulses);
    }
    for (const std::string& error : scenario.errors) {
        if (error.rfind("scenario line ", 0) != 0) std::abort();
    }

    const std::vector<PanelStep> steps = PanelTimeline(scenario.actions);
    if (steps.size() > bound) std::abort();
    for (const PanelStep& step : steps) {
        if (step.action >= scenario.actions.size()) std::abort();
        if (step.report[0] != 0 || step.level[0] != 0) std::abort();
        // A line's reports come at its time or after it, never before.
        if (step.atMs < scenario.actions[step.action].atMs) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = DecodeScenario(data, size);
    CheckLines(text);
    CheckSimulator(text);
    CheckDisplays(text);
    CheckPanels(text);
    return 0;
}
