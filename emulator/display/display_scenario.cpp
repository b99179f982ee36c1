/*
 * Reads scenario text into display actions, line by line: a snapshot line becomes a numbered
 * Snapshot action, a line whose second word is "display" is split into words and parsed by time,
 * device, verb and arguments, and every other line is ignored. A single display or snapshot line
 * that cannot be read makes the whole parse return nothing, with the message for that line in
 * error when one is given. Snapshot ordinals count only snapshot lines, from 1 in file order.
 */
#include "emulator/display/display_scenario.h"

#include "emulator/scenario_lines.h"

namespace emulator {

namespace {

// The soft-button bits as the display library numbers them.
struct ButtonName {
    const char* name;
    uint32_t bit;
};
// Each button owns a single bit, so several buttons named on one line combine by OR without
// clashing.
constexpr ButtonName kButtons[] = {
    {"select", 0x1}, {"up", 0x2},  {"down", 0x4},  {"left", 0x8},   {"right", 0x10}, {"1", 0x20},
    {"2", 0x40},     {"3", 0x80},  {"4", 0x100},   {"5", 0x200},    {"6", 0x400},
};

// Words split at blanks; a word in double quotes keeps its blanks; a word starting with '#'
// starts a comment to the end of the line. False for an unclosed quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words) {
    size_t at = 0;
    for (;;) {
        // For `100 display text1 press "a b"` the loop yields 100, display, text1, press and a b,
        // one word per pass.
        at = line.find_first_not_of(" \t", at);
        // A '#' starts a comment only at the start of a word; "a#b" stays one word.
        if (at == std::string::npos || line[at] == '#') return true;
        if (line[at] == '"') {
            const size_t close = line.find('"', at + 1);
            // The words already split stay in the vector; the caller still looks at them to decide
            // whose line it is.
            if (close == std::string::npos) return false;
            words.push_back(line.substr(at + 1, close - at - 1));
            // Scanning resumes right after the closing quote, so `"a"b` gives the two words a and
            // b.
            at = close + 1;
        } else {
            const size_t end = line.find_first_of(" \t", at);
            words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end == std::string::npos) return true;
            at = end;
        }
    }
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// words: time, "display", device, verb, arguments...
bool ParseDisplayLine(const std::vector<std::string>& words, DisplayAction& action) {
    // The second word is not checked here; the caller only passes lines whose second word is
    // "display".
    if (words.size() < 4 || !ParseScenarioTime(words[0], action.atMs)) return false;
    action.device = words[2];
    // The prefix of the device name alone decides its kind; "text1" is a text display and "panel1"
    // is refused.
    const std::optional<DisplayKind> kind = DisplayKindOfName(action.device);
    if (!kind) return false;
    action.kind = *kind;
    const std::string& verb = words[3];
    const size_t arguments = words.size() - 4;
    if (verb == "plug") {
        action.verb = DisplayVerb::Plug;
        if (arguments == 0) return true;
        // Plug takes either no arguments or exactly "serial <value>", and the serial form only for
        // a gauge panel.
        if (arguments != 2 || words[4] != "serial" || action.kind != DisplayKind::Gauge) return false;
        action.serial = words[5];
        // A quoted empty serial ("") is refused, since an empty serial stands for the default.
        return !action.serial.empty();
    }
    if (verb == "unplug") {
        action.verb = DisplayVerb::Unplug;
        return arguments == 0;
    }
    if (verb == "page") {
        if (arguments != 1) return false;
        if (words[4] == "next") action.verb = DisplayVerb::PageNext;
        else if (words[4] == "prev") action.verb = DisplayVerb::PagePrev;
        else return false;
        return true;
    }
    if (verb == "press" || verb == "hold" || verb == "release") {
        // Buttons accumulate: "press select up" gives 0x1 | 0x2 = 0x3; naming a button twice sets
        // the same bit again.
        action.verb = verb == "press" ? DisplayVerb::Press : verb == "hold" ? DisplayVerb::Hold : DisplayVerb::Release;
        if (arguments == 0) return false;
        for (size_t i = 4; i < words.size(); ++i) {
            const uint32_t bit = SoftButtonBitOf(words[i]);
            // An unknown button name refuses the whole line, since no button has bit 0.
            if (bit == 0) return false;
            action.buttons |= bit;
        }
        return true;
    }
    if (verb == "png") {
        action.verb = DisplayVerb::Png;
        if (arguments != 1 || words[4].empty()) return false;
        action.file = words[4];
        return true;
    }
    return false;
}

}  // namespace

// A linear search of the table; the name must match exactly, so "Select" is unknown.
uint32_t SoftButtonBitOf(const std::string& name) {
    for (const ButtonName& button : kButtons) {
        if (name == button.name) return button.bit;
    }
    return 0;
}

std::optional<DisplayKind> DisplayKindOfName(const std::string& device) {
    // Only the prefix is tested, so "textual" is also a text display and "gaugeA" a gauge panel.
    if (StartsWith(device, "text")) return DisplayKind::Text;
    if (StartsWith(device, "gauge")) return DisplayKind::Gauge;
    return std::nullopt;
}

std::optional<std::vector<DisplayAction>> ParseDisplayScenario(const std::string& text, std::string* error) {
    std::vector<DisplayAction> actions;
    uint32_t snapshots = 0;
    bool refused = false;
    ForEachScenarioLine(text, [&](int number, const std::string& line) {
        // Sets the flag, so the parse returns nothing however the line walk treats the false it
        // returns.
        auto refuse = [&] {
            if (error) *error = LineNotUnderstood(number, line);
            refused = true;
            return false;
        };

        DisplayAction snapshot;
        const SnapshotLineKind kind = ReadSnapshotLine(line, snapshot.snapshot);
        if (kind == SnapshotLineKind::Bad) return refuse();
        if (kind == SnapshotLineKind::Snapshot) {
            snapshot.atMs = snapshot.snapshot.atMs;
            snapshot.verb = DisplayVerb::Snapshot;
            snapshot.ordinal = ++snapshots;
            actions.push_back(std::move(snapshot));
            return true;
        }

        std::vector<std::string> words;
        const bool split = SplitWords(line, words);
        // Whose line it is shows in its second word; an unclosed quote cannot hide a display line.
        const bool displayLine = words.size() >= 2 && words[1] == "display";
        if (!displayLine) return true;
        DisplayAction action;
        if (!split || !ParseDisplayLine(words, action)) return refuse();
        actions.push_back(std::move(action));
        return true;
    });
    if (refused) return std::nullopt;
    return actions;
}

}  // namespace emulator
