// PluginPages.xml, as the page set-up and the gauge page read it, on element trees of every
// shape: the page plan, each gauge page's numbers, dialect, gauge file and soft-button bindings,
// and what the soft buttons then do. Nothing may crash, and what the readers give must hold
// what they promise (positive frame periods, files of a package inside it, first binding wins).
//
// The input is the element tree of fuzz/fuzz_tree.h, whose root stands for the file's root.
// The seeds in fuzz/corpus/plugin_pages are written by fuzz/tree_seeds.py.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_tree.h"
#include "gauge/gauge_dialect.h"
#include "pages/gauge/gauge_package_rules.h"
#include "pages/gauge/gauge_page_config.h"
#include "plugin/page_plan.h"
#include "support/ascii_case.h"

namespace {

FuzzTreeTables MakeTables() {
    FuzzTreeTables tables;
    tables.names = {
        // elements
        L"PluginPages", L"Gauge", L"Talvo", L"ComNav", L"Adf", L"Dme", L"Xpndr", L"Autopilot", L"VorHdg",
        L"Button",
        // attributes
        L"Timeout", L"Dialect", L"File", L"CabFile", L"RootFolder", L"Id", L"Name", L"Event", L"Bold", L"RGB",
        L"Radio1", L"",
    };
    tables.values = {
        // numbers as the configuration writes them, and past them
        L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"100", L"200", L"0x1F", L"0X7fffffff", L"1x2", L"0x",
        L" \t\n50", L"-5", L"+5", L"0xFFFFFFFF", L"0x80000000", L"2147483647", L"2147483648", L"4294967296",
        L"99999999999999999999", L"12abc", L"abc", L"", L" ", L"0x 1F", L"700", L"0x0000FF",
        // flags and dialects
        L"true", L"TRUE", L"Yes", L"no", L"Default", L"Fsx", L"fsx", L"Strict", L"Absolute", L"absolute", L"Relative",
        // gauge files, inside a package and leading out of it
        L"gauge.xml", L"Gauges\\gauge.xml", L"a/b/gauge.xml", L"..\\gauge.xml", L"a\\..\\..\\gauge.xml",
        L"a\\..\\gauge.xml", L"C:\\gauge.xml", L"\\\\server\\share\\gauge.xml", L"/gauge.xml", L"\\gauge.xml",
        L"gauge.xml:stream", L". .\\x", L"...\\x", L"a\\ ..\\..", L"a\\.. \\..", L"a\\..\\.\\..", L"./../x",
        L"a\\\\..\\..", L"..", L".", L"a\\..", std::wstring(L"a\0b", 3), std::wstring(300, L'g'), L"g.cab",
        // labels and events
        L"NAV", L"AP_MASTER", L"KOHLSMAN_INC", L"\u00E9t\u00E9",
    };
    return tables;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The gauge page's reading of one Gauge element, as the page does it, with the promises checked.
void CheckGaugeElement(const CXmlNode& gauge) {
    const std::wstring* timeout = gauge.GetAttribute(L"Timeout");
    const int32_t period = FramePeriodFrom(timeout);
    if (period <= 0) std::abort();
    if (!timeout && period != kDefaultFramePeriodMs) std::abort();

    const std::wstring* dialectName = gauge.GetAttribute(L"Dialect");
    bool unknown = true;
    const GaugeDialect dialect = DialectFrom(dialectName, &unknown);
    const bool known = !dialectName || ParseGaugeDialect(*dialectName).has_value();
    if (unknown == known) std::abort();
    if (unknown && dialect != GaugeDialect::Strict) std::abort();

    ClassifyRootFolder(gauge.GetAttribute(L"RootFolder"));
    const std::wstring* file = gauge.GetAttribute(L"File");
    if (file && IsFileInsidePackage(*file)) {
        // A file the package's folder holds: no drive, stream, root or NUL, under either separator,
        // and still inside one folder further down.
        if (!file->empty() && IsSeparator(file->front())) std::abort();
        if (file->find(L':') != std::wstring::npos || file->find(L'\0') != std::wstring::npos) std::abort();
        std::wstring backslashed = *file;
        std::replace(backslashed.begin(), backslashed.end(), L'/', L'\\');
        if (!IsFileInsidePackage(backslashed) || !IsFileInsidePackage(L"sub\\" + *file)) std::abort();
    }

    // The page's bindings: the first Button of an id wins.
    std::vector<SoftButtonBinding> bindings;
    for (size_t i = 0; i < gauge.ChildCount(); ++i) {
        const CXmlNode& child = *gauge.Child(i);
        if (!IsButtonElement(child)) continue;
        const std::optional<SoftButtonBinding> binding = ReadButtonBinding(child);
        const std::wstring* name = child.GetAttribute(L"Name");
        const std::wstring* event = child.GetAttribute(L"Event");
        const bool complete = child.GetAttribute(L"Id") && name && event;
        if (binding.has_value() != complete) std::abort();
        if (!binding) continue;
        if (binding->label != *name || binding->eventName != *event) std::abort();
        if (!child.GetAttribute(L"Bold") && binding->weight != kDefaultLabelWeight) std::abort();
        if (!child.GetAttribute(L"RGB") && binding->color != kDefaultLabelColor) std::abort();
        if (!FindBinding(bindings, binding->id)) bindings.push_back(*binding);
    }
    for (size_t i = 0; i < bindings.size(); ++i) {
        if (FindBinding(bindings, bindings[i].id) != &bindings[i]) std::abort();
    }
    const std::array<bool, kNumberedSoftButtons> leds = LedStates(bindings);
    for (int32_t id = 1; id <= kNumberedSoftButtons; ++id) {
        const bool bound = std::any_of(bindings.begin(), bindings.end(), [id](const auto& b) { return b.id == id; });
        if (leds[size_t(id - 1)] != bound) std::abort();
    }

    // Each soft button alone, none, all and every bit, with no arrow pair, one and two.
    std::vector<uint32_t> presses = {0, 0x7FF, 0xFFFFFFFF};
    for (uint32_t bit = 1; bit < 0x800; bit <<= 1) presses.push_back(bit);
    const std::vector<ArrowActionPair> pairs = {{{L"1", 0, dialect}, {L"", 7, dialect}}, {{}, {}}};
    for (size_t pairCount = 0; pairCount <= pairs.size(); ++pairCount) {
        const std::vector<ArrowActionPair> arrows(pairs.begin(), pairs.begin() + pairCount);
        for (const uint32_t buttons : presses) {
            const std::vector<SoftButtonStep> steps = DecideSoftButtons(buttons, arrows, bindings);
            if (steps.size() != size_t(std::popcount(buttons & 0x7FEu))) std::abort();
            for (const SoftButtonStep& step : steps) {
                if (!(buttons & step.bit) || !step.trace) std::abort();
                if (step.action && step.binding) std::abort();
                if (step.action && (step.action < &arrows.front().up || step.action > &arrows.back().down)) std::abort();
                if (step.binding && (step.binding < bindings.data() || step.binding >= bindings.data() + bindings.size())) {
                    std::abort();
                }
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzTreeTables tables = MakeTables();
    FuzzBytes input(data, size);
    const std::unique_ptr<CXmlNode> root = BuildFuzzTree(input, tables);
    if (!root) return 0;

    const std::vector<PlannedPage> plan = PlanPages(*root);
    size_t expected = 0;
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        const CXmlNode& child = *root->Child(i);
        if (EqualsIgnoreAsciiCase<wchar_t>(child.Name(), L"Gauge")) ++expected;
        else if (EqualsIgnoreAsciiCase<wchar_t>(child.Name(), L"Talvo")) expected += child.ChildCount();
    }
    if (plan.size() != expected) std::abort();

    for (const PlannedPage& page : plan) {
        if (!page.element) std::abort();
        const CXmlNode* parent = page.element->Parent();
        if (page.gauge ? parent != root.get() : !parent || parent->Parent() != root.get()) std::abort();
        if (page.gauge) {
            CheckGaugeElement(*page.element);
        } else {
            ServesRadio1(*page.element);
        }
    }
    return 0;
}
