/*
 * Reads a scenario's "<time> snapshot "label"" line and builds the pieces every snapshot file
 * shares: its name, its leading fields and JSON strings. Words are split on spaces and tabs only.
 * JsonString checks each UTF-8 sequence and replaces each invalid byte.
 */
#include "emulator/snapshot/snapshot_line.h"

#include <cstdio>

#include "emulator/scenario_lines.h"

namespace emulator {

namespace {

// Only space and tab separate words, so a carriage return stays part of the word before it.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The word starting at `at` (after blanks), and `at` moved past it.
std::string NextWord(const std::string& text, size_t& at) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    const size_t start = at;
    while (at < text.size() && !IsBlank(text[at])) ++at;
    return text.substr(start, at - start);
}

// Length of the well-formed UTF-8 sequence at `at`, or 0.
size_t Utf8SequenceLength(const std::string& text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // Lead bytes 0x80–0xC1 and 0xF5–0xFF fall to the final else and give 0. These are lone
    // continuation bytes, leads that could only start overlong two-byte forms, and leads beyond
    // the Unicode range.
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text gives 0, so JsonString replaces each of its
    // bytes separately.
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    }
    return length;
}

}  // namespace

SnapshotLineKind ReadSnapshotLine(const std::string& text, SnapshotLine& line) {
    size_t at = 0;
    const std::string time = NextWord(text, at);
    // The second word is checked before the time, so a non-snapshot line is Other even when its
    // first word is not a time.
    if (NextWord(text, at) != "snapshot") return SnapshotLineKind::Other;
    if (!ParseScenarioTime(time, line.atMs)) return SnapshotLineKind::Bad;
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (at >= text.size() || text[at] != '"') return SnapshotLineKind::Bad;
    // The label ends at the next double quote. There is no escape, so a label cannot contain a
    // quote.
    const size_t close = text.find('"', at + 1);
    if (close == std::string::npos) return SnapshotLineKind::Bad;
    line.label = text.substr(at + 1, close - at - 1);
    at = close + 1;
    const std::string rest = NextWord(text, at);
    // `1500 snapshot "x" # note` is a Snapshot, and so is `"x"#note`. `"x" extra` and `"x"extra`
    // are Bad.
    return rest.empty() || rest[0] == '#' ? SnapshotLineKind::Snapshot : SnapshotLineKind::Bad;
}

std::string JsonString(const std::string& utf8) {
    std::string json = "\"";
    for (size_t at = 0; at < utf8.size();) {
        const size_t length = Utf8SequenceLength(utf8, at);
        if (length == 0) {
            json += "\\ufffd";
            ++at;
            continue;
        }
        const char c = utf8[at];
        if (length > 1) {
            json.append(utf8, at, length);
        } else if (c == '"') {
            json += "\\\"";
        } else if (c == '\\') {
            json += "\\\\";
        } else if (c == '\n') {
            json += "\\n";
        } else if (c == '\r') {
            json += "\\r";
        } else if (c == '\t') {
            json += "\\t";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            json += escaped;
        } else {
            json += c;
        }
        at += length;
    }
    return json + "\"";
}

std::string SnapshotFileName(uint32_t ordinal, const std::string& suffix) {
    char number[16];
    // The padding is a minimum width: ordinal 7 gives "07", and 123 gives "snapshot-123-sim.json".
    std::snprintf(number, sizeof number, "%02u", static_cast<unsigned>(ordinal));
    return "snapshot-" + std::string(number) + "-" + suffix;
}

std::string SnapshotHeadFields(uint32_t ordinal, const SnapshotLine& line) {
    // Ordinal 2, label "a" and 1500 ms give "snapshot": 2, "label": "a", "atMs": 1500.
    return "\"snapshot\": " + std::to_string(ordinal) + ", \"label\": " + JsonString(line.label) +
           ", \"atMs\": " + std::to_string(line.atMs);
}

}  // namespace emulator
