/*
 * Turns the scenario's panel lines into PanelActions. Each line is split into words, its time and
 * panel name are checked, and its verb is parsed by that kind's parser into a PanelInputChange:
 * clear, set and pulse bits over report bytes 1 to 3, looked up in the control tables below.
 * Controls that stay put go through Choose, which clears every position of a table and sets one.
 * Controls that spring back go through Pulse. Snapshot lines are recognised first and numbered in
 * file order, and Position reads the same tables back to say where a panel's selectors stand.
 */
#include "emulator/panels/panel_scenario.h"

#include <cstdlib>
#include <sstream>

#include "emulator/scenario_lines.h"

namespace emulator {

namespace {

// One named position or control: report byte, bit mask.
struct Control {
    const char* name;
    uint8_t byte;
    uint8_t mask;
};

// The radio's selectors: the upper one on byte 1 bits 0-6; the lower one on byte 1 bit 7 (COM1)
// and byte 2 bits 0-5.
constexpr Control kRadioUpperModes[] = {{"com1", 1, 0x01}, {"com2", 1, 0x02}, {"nav1", 1, 0x04}, {"nav2", 1, 0x08},
                                        {"adf", 1, 0x10},  {"dme", 1, 0x20},  {"xpdr", 1, 0x40}};
// Lower COM1 is the only position of either table on byte 1, so every table entry carries its own
// byte and mask rather than one byte per table.
constexpr Control kRadioLowerModes[] = {{"com1", 1, 0x80}, {"com2", 2, 0x01}, {"nav1", 2, 0x02}, {"nav2", 2, 0x04},
                                        {"adf", 2, 0x08},  {"dme", 2, 0x10},  {"xpdr", 2, 0x20}};
// Byte 3: each knob's increase and decrease steps; byte 2 bits 6 and 7: the ACT/STBY buttons.
struct RadioKnob {
    const char* module;
    const char* ring;
    uint8_t increase;
    uint8_t decrease;
};
// Two rings per module; a radio knob line's module and ring words are matched against these, and
// the chosen step bit is pulsed on byte 3.
constexpr RadioKnob kRadioKnobs[] = {{"upper", "inner", 0x01, 0x02}, {"upper", "outer", 0x04, 0x08},
                                     {"lower", "inner", 0x10, 0x20}, {"lower", "outer", 0x40, 0x80}};
// Keyed by module name, so the lookup takes the same "upper" or "lower" word as the knob lines.
constexpr Control kRadioButtons[] = {{"upper", 2, 0x40}, {"lower", 2, 0x80}};

// The multi panel: the selector on byte 1 bits 0-4, the knob's steps on bits 5 and 6, AP on bit 7;
// the other buttons on byte 2 bits 0-6, the auto-throttle switch on bit 7; the levers on byte 3.
constexpr Control kMultiModes[] = {{"alt", 1, 0x01}, {"vs", 1, 0x02}, {"ias", 1, 0x04}, {"hdg", 1, 0x08},
                                   {"crs", 1, 0x10}};
// Button names overlap selector names but sit on other bits: "select hdg" sets byte 1 bit 3 and
// leaves it set, while "button hdg" pulses byte 2 bit 0.
constexpr Control kMultiButtons[] = {{"ap", 1, 0x80},  {"hdg", 2, 0x01}, {"nav", 2, 0x02}, {"ias", 2, 0x04},
                                     {"alt", 2, 0x08}, {"vs", 2, 0x10},  {"apr", 2, 0x20}, {"rev", 2, 0x40}};
// Flaps and trim are spring levers: each line pulses its bit once, like a button.
constexpr Control kMultiFlaps[] = {{"up", 3, 0x01}, {"down", 3, 0x02}};
constexpr Control kMultiTrim[] = {{"down", 3, 0x04}, {"up", 3, 0x08}};
// The knob's steps share byte 1 with the selector; the throttle bit on byte 2 stays where it is
// put.
constexpr uint8_t kMultiKnobIncrease = 0x20, kMultiKnobDecrease = 0x40, kMultiThrottle = 0x80;

// The switch panel's on/off switches, then the magneto positions and the gear lever.
constexpr Control kSwitches[] = {
    {"battery", 1, 0x01}, {"alternator", 1, 0x02}, {"avionics", 1, 0x04}, {"fuelpump", 1, 0x08},
    {"deice", 1, 0x10},   {"pitotheat", 1, 0x20},  {"cowl", 1, 0x40},     {"panel", 1, 0x80},
    {"beacon", 2, 0x01},  {"nav", 2, 0x02},        {"strobe", 2, 0x04},   {"taxi", 2, 0x08},
    {"landing", 2, 0x10}};
// The magneto positions span bytes 2 and 3 and are taken with Choose, so the old position is
// cleared; "start" stays set like any other position.
constexpr Control kMagneto[] = {{"off", 2, 0x20}, {"right", 2, 0x40}, {"left", 2, 0x80}, {"both", 3, 0x01},
                                {"start", 3, 0x02}};
constexpr Control kGear[] = {{"up", 3, 0x04}, {"down", 3, 0x08}};

// Exact, case-sensitive match. A null result becomes a refused line, except in the radio button
// lookup, whose module is always "upper" or "lower".
template <size_t N>
const Control* Find(const Control (&table)[N], const std::string& name) {
    for (const Control& control : table) {
        if (name == control.name) return &control;
    }
    return nullptr;
}

// The one position of the table whose bit is set, or "none".
template <size_t N>
std::string Position(const Control (&table)[N], const PanelBits& level) {
    // Example: radio byte 1 = 0x81 gives upper "com1" (0x01) and lower "com1" (0x80). Byte 1 =
    // 0x03 sets both upper com1 and com2 and gives "none".
    const Control* found = nullptr;
    for (const Control& control : table) {
        if (!(level[control.byte] & control.mask)) continue;
        if (found) return "none";
        found = &control;
    }
    return found ? found->name : "none";
}

// Leaves every position of the table and takes the named one.
template <size_t N>
bool Choose(const Control (&table)[N], const std::string& name, PanelInputChange& change) {
    // An unknown name changes nothing. Otherwise the chosen mask is in both clear and set, and
    // Apply clears before it sets, so the chosen bit ends set and every other position clear.
    const Control* chosen = Find(table, name);
    if (!chosen) return false;
    for (const Control& control : table) change.clear[control.byte] |= control.mask;
    change.set[chosen->byte] |= chosen->mask;
    return true;
}

// The count is assigned, not added, so a change carries one press count for all its pulse bits;
// each caller pulses one control per change.
void Pulse(uint8_t byte, uint8_t mask, uint32_t count, PanelInputChange& change) {
    change.pulse[byte] |= mask;
    change.pulses = count;
}

// "+N" or "-N", N from 1 to 100: the detents of a knob turn.
bool ParseSteps(const std::string& word, bool& increase, uint32_t& count) {
    // A sign followed by one to three digits passes here, "+1" to "-999". The range check below
    // then takes "+007" as 7 and refuses "+0" and "+101".
    if (word.size() < 2 || (word[0] != '+' && word[0] != '-')) return false;
    if (word.size() > 4 || word.find_first_not_of("0123456789", 1) != std::string::npos) return false;
    increase = word[0] == '+';
    count = static_cast<uint32_t>(std::strtoul(word.c_str() + 1, nullptr, 10));
    return count >= 1 && count <= 100;
}

using Words = std::vector<std::string>;

// The radio's verb and arguments; "upper" where a line names no module.
// A knob turn's words may end in "fast": the knob spun quickly. Takes the word off.
Words TakeFast(Words a, PanelInputChange& change) {
    // Only a knob line of three or more words loses a trailing "fast": "knob +3 fast" becomes
    // "knob +3" and "knob inner +3 fast" becomes "knob inner +3". The flag is set before the
    // remaining words are checked.
    if (a.size() >= 3 && a[0] == "knob" && a.back() == "fast") {
        change.fast = true;
        a.pop_back();
    }
    return a;
}

bool ParseRadio(const Words& words, PanelInputChange& change) {
    // The word list is never empty here: ParsePanelLine passes at least one argument, and TakeFast
    // only drops a word from lines of three or more.
    const Words a = TakeFast(words, change);
    // "select" must name its module; the other verbs take "upper" when the module is left out.
    if (a[0] == "select" && a.size() == 3) {
        if (a[1] == "upper") return Choose(kRadioUpperModes, a[2], change);
        if (a[1] == "lower") return Choose(kRadioLowerModes, a[2], change);
        return false;
    }
    // Example: "knob lower outer -3" gives module "lower" and first 2, and pulses byte 3 mask 0x80
    // three times; "knob inner +2" gives "upper" and first 1, and pulses mask 0x01 twice.
    const bool named = a.size() >= 2 && (a[1] == "upper" || a[1] == "lower");
    const std::string module = named ? a[1] : "upper";
    const size_t first = named ? 2 : 1;
    if (a[0] == "knob" && a.size() == first + 2) {
        bool increase = false;
        uint32_t count = 0;
        if (!ParseSteps(a[first + 1], increase, count)) return false;
        for (const RadioKnob& knob : kRadioKnobs) {
            if (module == knob.module && a[first] == knob.ring) {
                Pulse(3, increase ? knob.increase : knob.decrease, count, change);
                return true;
            }
        }
        return false;
    }
    // Only "act" is accepted. The lookup cannot fail because module is "upper" or "lower", which
    // gives byte 2 bit 6 or bit 7.
    if (a[0] == "button" && a.size() == first + 1 && a[first] == "act") {
        const Control* button = Find(kRadioButtons, module);
        Pulse(button->byte, button->mask, 1, change);
        return true;
    }
    return false;
}

bool ParseMulti(const Words& words, PanelInputChange& change) {
    const Words a = TakeFast(words, change);
    // After "fast" is dropped, every multi verb takes exactly one argument.
    if (a.size() != 2) return false;
    if (a[0] == "select") return Choose(kMultiModes, a[1], change);
    if (a[0] == "knob") {
        bool increase = false;
        uint32_t count = 0;
        if (!ParseSteps(a[1], increase, count)) return false;
        // The multi panel has a single knob with no ring or module: byte 1 bit 5 steps up, bit 6
        // steps down.
        Pulse(1, increase ? kMultiKnobIncrease : kMultiKnobDecrease, count, change);
        return true;
    }
    // An unknown verb, or a name missing from its table, leaves this null; the line then reaches
    // the throttle test and is otherwise refused.
    const Control* control = a[0] == "button" ? Find(kMultiButtons, a[1])
                             : a[0] == "flaps" ? Find(kMultiFlaps, a[1])
                             : a[0] == "trim"  ? Find(kMultiTrim, a[1])
                                               : nullptr;
    if (control) {
        Pulse(control->byte, control->mask, 1, change);
        return true;
    }
    // "off" only clears bit 7 of byte 2; "arm" clears it and sets it again, so the result does not
    // depend on the earlier state.
    if (a[0] == "throttle" && (a[1] == "arm" || a[1] == "off")) {
        change.clear[2] |= kMultiThrottle;
        if (a[1] == "arm") change.set[2] |= kMultiThrottle;
        return true;
    }
    return false;
}

bool ParseSwitch(const Words& a, PanelInputChange& change) {
    // Switch lines take no "fast" and always have the form "set <what> <value>".
    if (a.size() != 3 || a[0] != "set") return false;
    if (a[1] == "mag") return Choose(kMagneto, a[2], change);
    if (a[1] == "gear") return Choose(kGear, a[2], change);
    const Control* control = Find(kSwitches, a[1]);
    // "off" only clears the switch's bit and "on" clears it and sets it, so a line gives the same
    // bits whatever the switch was before.
    if (!control || (a[2] != "on" && a[2] != "off")) return false;
    change.clear[control->byte] |= control->mask;
    if (a[2] == "on") change.set[control->byte] |= control->mask;
    return true;
}

// words: time, "panel", name, verb, arguments...
bool ParsePanelLine(const Words& words, PanelAction& action) {
    // The caller has already checked that words[1] is "panel". The time must parse, and at least
    // one argument must follow the name.
    if (words.size() < 4 || !ParseScenarioTime(words[0], action.atMs)) return false;
    const std::optional<PanelKind> kind = PanelKindOfName(words[2]);
    if (!kind) return false;
    action.panel = words[2];
    action.kind = *kind;
    const Words arguments(words.begin() + 3, words.end());
    // Plug and unplug are accepted for every kind, backlit included, but only as the sole
    // argument; "plug now" falls through to the input parsers.
    if (arguments.size() == 1 && (arguments[0] == "plug" || arguments[0] == "unplug")) {
        action.verb = arguments[0] == "plug" ? PanelVerb::Plug : PanelVerb::Unplug;
        return true;
    }
    action.verb = PanelVerb::Input;
    switch (action.kind) {
        case PanelKind::Radio: return ParseRadio(arguments, action.input);
        case PanelKind::Multi: return ParseMulti(arguments, action.input);
        case PanelKind::Switch: return ParseSwitch(arguments, action.input);
        case PanelKind::Backlit: return false;  // lamps only: nothing to work
    }
    return false;
}

Words SplitWords(const std::string& line) {
    Words words;
    std::istringstream stream(line);
    std::string word;
    while (stream >> word && word[0] != '#') words.push_back(word);
    return words;
}

}  // namespace

// A name is a kind's name followed by an ordinal from 1 to 99 with no leading zero: "switch2" and
// "multi12" pass, while "radio", "radio0", "radio01" and "radio100" do not.
std::optional<PanelKind> PanelKindOfName(const std::string& name) {
    const PanelKind kinds[] = {PanelKind::Radio, PanelKind::Multi, PanelKind::Switch, PanelKind::Backlit};
    for (PanelKind kind : kinds) {
        const std::string prefix = PanelKindName(kind);
        // rfind at position 0 is a prefix test. A name that starts with a kind's prefix but has a
        // bad ordinal is refused at once.
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string ordinal = name.substr(prefix.size());
        if (ordinal.empty() || ordinal.size() > 2 || ordinal[0] == '0' ||
            ordinal.find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        return kind;
    }
    return std::nullopt;
}

const char* PanelKindName(PanelKind kind) {
    switch (kind) {
        case PanelKind::Radio: return "radio";
        case PanelKind::Multi: return "multi";
        case PanelKind::Switch: return "switch";
        case PanelKind::Backlit: return "backlit";
    }
    // Reached only for a value outside the enum.
    return "?";
}

PanelScenario ParsePanelScenario(const std::string& text) {
    PanelScenario scenario;
    // Counts only accepted snapshot lines, so ordinals run 1, 2, ... with no gaps even when a
    // malformed snapshot line is refused.
    uint32_t snapshots = 0;
    ForEachScenarioLine(text, [&](int number, const std::string& line) {
        auto refuse = [&] { scenario.errors.push_back(LineNotUnderstood(number, line)); };
        PanelAction action;
        // Snapshot lines are tried first; a malformed one is refused here and never reaches the
        // panel parser.
        switch (ReadSnapshotLine(line, action.snapshot)) {
            case SnapshotLineKind::Snapshot:
                action.verb = PanelVerb::Snapshot;
                action.atMs = action.snapshot.atMs;
                action.ordinal = ++snapshots;
                scenario.actions.push_back(std::move(action));
                return true;
            case SnapshotLineKind::Bad: refuse(); return true;
            case SnapshotLineKind::Other: break;
        }
        const Words words = SplitWords(line);
        // Lines that are too short, or whose second word is not "panel", are passed over without
        // an error.
        if (words.size() < 2 || words[1] != "panel") return true;
        if (ParsePanelLine(words, action)) {
            scenario.actions.push_back(std::move(action));
        } else {
            refuse();
        }
        return true;
    });
    return scenario;
}

// Radio 0x81 on byte 1 puts both selectors on COM1 (0x01 upper, 0x80 lower); multi 0x01 is ALT;
// switch 0x20 on byte 2 is magnetos off and 0x08 on byte 3 is gear down.
PanelBits InitialPanelBits(PanelKind kind) {
    switch (kind) {
        case PanelKind::Radio: return {0, 0x81, 0, 0};
        case PanelKind::Multi: return {0, 0x01, 0, 0};
        case PanelKind::Switch: return {0, 0, 0x20, 0x08};
        case PanelKind::Backlit: return {0, 0, 0, 0};
    }
    return {};
}

std::vector<SelectorPosition> SelectorPositions(PanelKind kind, const PanelBits& level) {
    switch (kind) {
        case PanelKind::Radio:
            return {{"upper", Position(kRadioUpperModes, level)}, {"lower", Position(kRadioLowerModes, level)}};
        case PanelKind::Multi: return {{"mode", Position(kMultiModes, level)}};
        case PanelKind::Switch:
        case PanelKind::Backlit: return {};
    }
    return {};
}

}  // namespace emulator
