// TesraProgramming.xml, the backlit panel's lamp programming, on element trees of every shape,
// and the lamp report it then gives: nothing may crash, every lens read stays on the panel's 24
// positions with one of its colours, a function no lens names stays unprogrammed, a panel the
// file does not name gets nothing, and a position lights only where a coloured lens sits.
//
// Input: a byte picking the panel's serial, a byte picking the simulator's record, then the
// element tree of fuzz/fuzz_tree.h.
// The seeds in fuzz/corpus/tesra_programming are written by fuzz/tree_seeds.py.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_tree.h"
#include "panels/backlit_lamps.h"
#include "panels/backlit_programming.h"

namespace {

const wchar_t* const kSerials[] = {L"BK-0001", L"BK-0002", L"", L"bk-0001", L" BK-0001"};

FuzzTreeTables MakeTables() {
    FuzzTreeTables tables;
    tables.names = {L"Tesra", L"TesraProgramming", L"Lense", L"Id", L"Colour", L"Assignment", L"Profiles", L""};
    tables.values = {
        L"Green", L"Red", L"Amber", L"green", L"RED", L" Amber", L"Blue", L"",
        L"0", L"1", L"7", L"8", L"15", L"16", L"23", L"24", L"-1", L"+3", L" \t5", L"\v\f12", L"3x", L"x3", L"- 4",
        L"2147483647", L"2147483648", L"-2147483648", L"-2147483649", L"99999999999999999999",
        L"-99999999999999999999", L"+", L"-",
    };
    for (const wchar_t* serial : kSerials) tables.values.push_back(serial);
    for (const wchar_t* function : kLampFunctionNames) tables.values.push_back(function);
    tables.values.push_back(L"enginefire");
    tables.values.push_back(std::wstring(400, L'7'));
    return tables;
}

// A record of the simulator's values: every datum set, with the engine count and the odd
// floats among them chosen by the byte.
std::array<uint8_t, kBacklitRecordBytes> MakeRecord(uint8_t pick) {
    static const uint32_t kEngineCounts[] = {1, 2, 4, 3, 0, 0xFFFFFFFFu, 1, 2};
    static const float kFloats[] = {0.0f, 1.0f, 200.0f, -1.0f, 1e30f, 0.05f, 1.0f / 0.0f, 0.0f / 0.0f};
    std::array<uint8_t, kBacklitRecordBytes> record{};
    for (size_t datum = 0; datum < kBacklitDatumCount; ++datum) {
        uint32_t bits = 0;
        if (datum == kDatumEngineCount) {
            bits = kEngineCounts[pick % 8];
        } else if (pick & 0x80 ? datum % 2 == 0 : datum % 3 != 0) {
            const float value = kFloats[(pick / 8 + datum) % 8];
            std::memcpy(&bits, &value, sizeof bits);
        } else {
            bits = (pick >> 4) & 1 ? 1u : 0u;
        }
        for (int i = 0; i < 4; ++i) record[4 * datum + size_t(i)] = static_cast<uint8_t>(bits >> (8 * i));
    }
    return record;
}

// The Id texts of every Lense element, wherever it stands.
void CollectLensNames(const CXmlNode& node, std::set<std::wstring>& names) {
    if (node.Name() == L"Lense") {
        for (size_t i = 0; i < node.ChildCount(); ++i) {
            if (node.Child(i)->Name() == L"Id") names.insert(node.Child(i)->Text());
        }
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) CollectLensNames(*node.Child(i), names);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzTreeTables tables = MakeTables();
    FuzzBytes input(data, size);
    const std::wstring serial = kSerials[input.Byte() % (sizeof kSerials / sizeof kSerials[0])];
    const std::array<uint8_t, kBacklitRecordBytes> record = MakeRecord(input.Byte());
    const std::unique_ptr<CXmlNode> root = BuildFuzzTree(input, tables);

    const LampConfig config = ReadLampProgramming(root.get(), serial);
    std::set<std::wstring> named;
    if (root) CollectLensNames(*root, named);
    for (size_t function = 0; function < kLampFunctionCount; ++function) {
        const Lens& lens = config[function];
        if (lens.position != kUnassigned && (lens.position < 0 || lens.position >= kBacklitPositions)) std::abort();
        if (lens.colour < kColourNone || lens.colour > kColourAmber) std::abort();
        if (!named.count(kLampFunctionNames[function]) && lens != Lens{}) std::abort();
    }
    if (ReadLampProgramming(root.get(), L"no such panel") != LampConfig{}) std::abort();

    const BacklitLampReport report = EvaluateBacklitLamps(record.data(), config);
    if (report[0] != kBacklitLampReportId) std::abort();
    for (int position = 0; position < kBacklitPositions; ++position) {
        const uint8_t mask = static_cast<uint8_t>(1u << (position % 8));
        const bool lit = (report[1 + size_t(position / 8)] | report[4 + size_t(position / 8)]) & mask;
        bool coloured = false;
        for (const Lens& lens : config) coloured = coloured || (lens.position == position && lens.colour != kColourNone);
        if (lit && !coloured) std::abort();
    }
    return 0;
}
