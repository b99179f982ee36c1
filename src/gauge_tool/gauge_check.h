// The check command's walk over a gauge file's element tree: every element the chosen dialect does
// not read, and every expression token it does not understand, with the line it stands on and what
// the engine does with it. Pure: the tree comes from the XML loader, the findings go to the caller.
#pragma once

#include <string>
#include <vector>

#include "gauge/gauge_dialect.h"
#include "support/xml_node.h"

struct GaugeCheckFinding {
    int line = 0;          // of the element, counted from 1; 0 when the tree has none
    std::wstring subject;  // what is not understood, the same words in either dialect
    std::wstring effect;   // which dialect, and what it does instead

    bool operator==(const GaugeCheckFinding&) const = default;
};

// In the order of the file; nothing when the dialect reads the gauge as written.
std::vector<GaugeCheckFinding> CheckGaugeDocument(const CXmlNode& root, GaugeDialect dialect);

// Only the scripts' brackets that change what the rest of a script does (unpaired brackets and
// blocks, braces glued to a token): what render names, where it leaves the rest to check.
std::vector<GaugeCheckFinding> CheckGaugeBrackets(const CXmlNode& root, GaugeDialect dialect);

// "FILE:LINE: SUBJECT EFFECT", one line without its line break.
std::wstring FormatGaugeCheckFinding(const std::wstring& file, const GaugeCheckFinding& finding);

// The check's last line, the one a script reads: "check: N not understood (dialect default|fsx)".
std::wstring FormatGaugeCheckSummary(size_t count, GaugeDialect dialect);

// Whether a gauge read in the default dialect leans on what only the simulator's dialect reads:
// some finding of the default dialect is gone when the same tree is read in the other.
bool GaugeWantsFsxDialect(const CXmlNode& root);
