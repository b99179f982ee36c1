// OptalGuages.xml, the gauge each panel serial last showed, on element trees of every shape:
// the list read holds only what some child of the root says, the later child of a serial wins,
// and every serial read makes an XPath literal (the saving's query for its element) that reads
// back to exactly that serial.
//
// The input is the element tree of fuzz/fuzz_tree.h, whose root stands for the file's root.
// The seeds in fuzz/corpus/gauge_assignments are written by fuzz/tree_seeds.py.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_tree.h"
#include "plugin/gauge_assignment_list.h"
#include "support/xpath_literal.h"

namespace {

FuzzTreeTables MakeTables() {
    FuzzTreeTables tables;
    tables.names = {L"OptalList", L"Optal", L"Serial", L"Name", L"Other", L""};
    tables.values = {
        L"GP-1234", L"GP-5678", L"gp-1234", L"", L" ", L"Airspeed", L"Altimeter", L"it's", L"\"quoted\"",
        L"'", L"\"", L"''", L"\"'\"", L"a'b\"c", L"'\"'\"'", L"concat('a', 'b')", L"]", L"@Serial", L"\u00E9",
        std::wstring(L"nul\0inside", 10), std::wstring(300, L'\''),
    };
    return tables;
}

// An XPath 1.0 string expression as the saving writes it: one literal, or concat() of literals
// separated by ", ". Nothing for any other text.
std::optional<std::wstring> ReadXPathString(const std::wstring& text) {
    auto literal = [&](size_t& at, std::wstring& out) {
        if (at >= text.size() || (text[at] != L'\'' && text[at] != L'"')) return false;
        const size_t close = text.find(text[at], at + 1);
        if (close == std::wstring::npos) return false;
        out += text.substr(at + 1, close - at - 1);
        at = close + 1;
        return true;
    };
    std::wstring value;
    size_t at = 0;
    if (text.rfind(L"concat(", 0) != 0) {
        if (!literal(at, value) || at != text.size()) return std::nullopt;
        return value;
    }
    at = 7;
    size_t parts = 0;
    for (;;) {
        if (!literal(at, value)) return std::nullopt;
        ++parts;
        if (text.compare(at, 2, L", ") != 0) break;
        at += 2;
    }
    // concat() takes two arguments at least.
    if (parts < 2 || text.compare(at, std::wstring::npos, L")") != 0) return std::nullopt;
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzTreeTables tables = MakeTables();
    FuzzBytes input(data, size);
    const std::unique_ptr<CXmlNode> root = BuildFuzzTree(input, tables);
    if (!root) return 0;

    const GaugeAssignments assignments = ReadGaugeAssignments(*root);
    if (assignments.size() > root->ChildCount()) std::abort();
    for (const auto& [serial, name] : assignments) {
        // The last child of the root naming this serial, with a Name, gave the name.
        const std::wstring* last = nullptr;
        for (size_t i = 0; i < root->ChildCount(); ++i) {
            const std::wstring* childSerial = root->Child(i)->GetAttribute(L"Serial");
            const std::wstring* childName = root->Child(i)->GetAttribute(L"Name");
            if (childSerial && childName && *childSerial == serial) last = childName;
        }
        if (!last || *last != name) std::abort();

        const std::optional<std::wstring> back = ReadXPathString(XPathStringLiteral(serial));
        if (!back || *back != serial) std::abort();
    }
    return 0;
}
