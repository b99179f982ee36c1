/*
 * Checks the snapshot helpers against literal expectations. ReadSnapshotLine sorts a scenario text
 * line into a snapshot, a malformed snapshot or anything else, and fills a SnapshotLine with the
 * time and label. JsonString quotes text for JSON and replaces ill-formed UTF-8. SnapshotFileName
 * and SnapshotHeadFields build the file name and leading fields that snapshot outputs share.
 * SimSnapshotJson assembles one simulator snapshot record from a ScenarioAction, an aircraft title
 * and its events.
 */
#include "emulator/snapshot/snapshot_line.h"

#include <gtest/gtest.h>

#include "emulator/simulator/scenario.h"

using namespace emulator;

TEST(SnapshotLine, ReadsTheLabelInQuotes) {
    struct Case {
        const char* text;
        SnapshotLineKind kind;
        SnapshotLine line;
    };
    // The time must fit in 32 unsigned bits, so 4294967295 is accepted and 4294967296 is Bad. A
    // '#' inside the quotes stays in the label, while one after the closing quote starts a
    // comment. Text glued to or following the label, an unclosed quote and a missing or unquoted
    // label are Bad. A line whose second word is not exactly "snapshot", the empty line included,
    // is Other.
    const Case cases[] = {
        {"4000 snapshot \"gear down\"", SnapshotLineKind::Snapshot, {4000, "gear down"}},
        {"0\tsnapshot   \"\"", SnapshotLineKind::Snapshot, {0, ""}},
        {"10 snapshot \"a # b\" # comment", SnapshotLineKind::Snapshot, {10, "a # b"}},
        {"4294967295 snapshot \"late\"", SnapshotLineKind::Snapshot, {4294967295u, "late"}},
        {"10 snapshot \"caf\xc3\xa9\"", SnapshotLineKind::Snapshot, {10, "caf\xc3\xa9"}},
        {"4294967296 snapshot \"x\"", SnapshotLineKind::Bad, {}},
        {"soon snapshot \"x\"", SnapshotLineKind::Bad, {}},
        {"10 snapshot", SnapshotLineKind::Bad, {}},
        {"10 snapshot x", SnapshotLineKind::Bad, {}},
        {"10 snapshot \"x", SnapshotLineKind::Bad, {}},
        {"10 snapshot \"x\"y", SnapshotLineKind::Bad, {}},
        {"10 snapshot \"x\" \"y\"", SnapshotLineKind::Bad, {}},
        {"10 panel radio1 plug", SnapshotLineKind::Other, {}},
        {"10 snapshots \"x\"", SnapshotLineKind::Other, {}},
        {"", SnapshotLineKind::Other, {}},
    };
    for (const Case& c : cases) {
        SnapshotLine line;
        EXPECT_EQ(ReadSnapshotLine(c.text, line), c.kind) << c.text;
        // The line is compared only for Snapshot results, so whatever ReadSnapshotLine leaves in
        // it for Bad or Other input goes unchecked.
        if (c.kind == SnapshotLineKind::Snapshot) {
            EXPECT_EQ(line, c.line) << c.text;
        }
    }
}

TEST(SnapshotLine, JsonStringsEscapeAndStayUtf8) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\x", "\"C:\\\\x\""},
        {"a\nb\rc\td", "\"a\\nb\\rc\\td\""},
        {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
        {std::string("\0", 1), "\"\\u0000\""},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9b\xab", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9b\xab\""},
        {"\xff", "\"\\ufffd\""},                               // never a UTF-8 byte
        {"a\xc3", "\"a\\ufffd\""},                             // cut short
        {"\xc0\xaf", "\"\\ufffd\\ufffd\""},                    // overlong
        {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},         // a surrogate
        {"\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // beyond U+10FFFF
        {"\xe2\x82x", "\"\\ufffd\\ufffdx\""},
    };
    for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json) << text;
}

TEST(SnapshotLine, FileNamesAndCommonFields) {
    // The index is zero-padded to two digits, and a wider number is written whole, as 123 shows.
    EXPECT_EQ(SnapshotFileName(1, "sim.json"), "snapshot-01-sim.json");
    EXPECT_EQ(SnapshotFileName(12, "gauge1.png"), "snapshot-12-gauge1.png");
    EXPECT_EQ(SnapshotFileName(123, "panels.json"), "snapshot-123-panels.json");
    // The head fields are the index, the escaped label and the time, with no braces, so a caller
    // can append its own fields after them.
    EXPECT_EQ(SnapshotHeadFields(3, {4500, "the \"gear\""}),
              "\"snapshot\": 3, \"label\": \"the \\\"gear\\\"\", \"atMs\": 4500");
}

TEST(SnapshotLine, SimulatorSnapshotListsTheEventsInOrder) {
    // The time 2000, the label and the final 2 come out as atMs, label and snapshot number. The
    // other two values do not appear in the JSON.
    ScenarioAction snapshot{2000, "snapshot", "turned", 0, 2};
    EXPECT_EQ(SimSnapshotJson(snapshot, "Emulated Trainer", {}),
              "{\"snapshot\": 2, \"label\": \"turned\", \"atMs\": 2000, \"aircraft\": \"Emulated Trainer\", "
              "\"events\": []}\n");
    // The title is escaped like the label. Each event gets its own indented line with name and
    // data, in the given order and comma-separated. The empty list stays inline as [], and both
    // records end with a newline.
    EXPECT_EQ(SimSnapshotJson(snapshot, "Nuvik \"Skyliner\"", {{"COM_RADIO_WHOLE_INC", 0}, {"MAGNETO1_SET", 3}}),
              "{\"snapshot\": 2, \"label\": \"turned\", \"atMs\": 2000, \"aircraft\": \"Nuvik \\\"Skyliner\\\"\", "
              "\"events\": [\n"
              "  {\"name\": \"COM_RADIO_WHOLE_INC\", \"data\": 0},\n"
              "  {\"name\": \"MAGNETO1_SET\", \"data\": 3}\n"
              "]}\n");
}
