// What the simulator reads from exe.xml, taken from the element tree the system's XML parser
// made of it, and the test a rewrite must pass before it may replace the file: every other
// add-on's entry is still there as it was, and ours was added or removed.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/xml_node.h"

// One Launch.Addon element: the text of each Name, Disabled, Path and CommandLine child, in
// order (one each, normally; a second one is kept, so that losing it shows).
struct ExeXmlAddon {
    std::vector<std::wstring> names;
    std::vector<std::wstring> disabled;
    std::vector<std::wstring> paths;
    std::vector<std::wstring> commandLines;
    bool operator==(const ExeXmlAddon&) const = default;
};

struct ExeXmlContent {
    std::wstring rootName;  // empty for a file that does not exist yet
    std::vector<std::pair<std::wstring, std::wstring>> rootAttributes;
    std::vector<ExeXmlAddon> addons;  // the root's Launch.Addon children, in order
    bool operator==(const ExeXmlContent&) const = default;
};

ExeXmlContent ExeXmlContentOf(const CXmlNode& root);

enum class ExeXmlChange { Install, Uninstall };

enum class ExeXmlVerdict {
    Kept,                  // the rewrite may replace the file
    RootChanged,           // the document element's name or attributes differ
    OtherEntriesChanged,   // an entry of another add-on is gone, changed, added or moved
    ProgramEntryNotAdded,  // install: no enabled entry of ours, or fewer of ours than before
    ProgramEntryNotRemoved,  // uninstall: there was no entry of ours, or one is left
};

// The entry is the program's: its one Path equals the (non-empty) program path, ASCII letters
// folded, as the line rules compare it.
bool IsProgramAddon(const ExeXmlAddon& addon, std::wstring_view programPath);

// Before: the file as it stands (empty content for a missing or empty file). On install the
// entries of the two older sibling programs may go.
ExeXmlVerdict CheckExeXmlRewrite(const ExeXmlContent& before, const ExeXmlContent& after,
                                 std::wstring_view programPath, ExeXmlChange change);
