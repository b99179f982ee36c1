// What the three stand-ins share about snapshots: the scenario's snapshot line, the file names,
// the fields every snapshot file starts with, and JSON strings (docs/scenario.md).
#pragma once

#include <cstdint>
#include <string>

namespace emulator {

struct SnapshotLine {
    uint32_t atMs = 0;
    std::string label;
    bool operator==(const SnapshotLine&) const = default;
};

enum class SnapshotLineKind { Other, Snapshot, Bad };

// A line whose second word is "snapshot": Snapshot with the line read into `line`, or Bad. Any
// other line: Other. The label stands in double quotes and holds no double quote; after it only
// blanks or a '#' comment may follow.
SnapshotLineKind ReadSnapshotLine(const std::string& text, SnapshotLine& line);

// A JSON string, quotes included, of UTF-8 text: quote, backslash and control characters escaped;
// a byte that is not part of well-formed UTF-8 becomes U+FFFD, so the file stays UTF-8.
std::string JsonString(const std::string& utf8);

// "snapshot-07-sim.json" for ordinal 7 and "sim.json"; two digits at least.
std::string SnapshotFileName(uint32_t ordinal, const std::string& suffix);

// The fields every snapshot file starts with, without the braces:
// "snapshot": N, "label": "...", "atMs": T
std::string SnapshotHeadFields(uint32_t ordinal, const SnapshotLine& line);

}  // namespace emulator
