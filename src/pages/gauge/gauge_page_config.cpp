/*
 * Reads the gauge page's configuration numbers and "Button" elements, and turns a press of
 * soft-button bits into the steps the page acts on. ReadButtonBinding builds each binding with
 * ParseConfigNumber, and FindBinding returns the first binding with a given id; LedStates and
 * DecideSoftButtons both rely on that. DecideSoftButtons walks kSoftButtons in table order, and
 * each step points into the vectors passed in, so those vectors must not change while the steps
 * are used.
 */
#include "pages/gauge/gauge_page_config.h"

#include "support/ascii_case.h"
#include "support/xml_node.h"

namespace {

// Carriage return is not blank: "\r5" reads 0, because '\r' stops the digit loop at once.
bool IsBlank(wchar_t c) { return c == L'\t' || c == L'\n' || c == L' '; }

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

int DecimalDigit(wchar_t c) { return c >= L'0' && c <= L'9' ? c - L'0' : -1; }

// Soft-button bits in the order a press is acted on, with their trace lines.
struct SoftButtonRow {
    uint32_t bit;
    const wchar_t* trace;
    int pair;      // arrow pair (0 or 1), or -1
    bool down;     // the pair's down action
    int32_t id;    // numbered button, or 0
};
// Row order is the order of the steps. Bit 0x1 and bits above 0x400 have no row, so they produce
// no step.
constexpr SoftButtonRow kSoftButtons[] = {
    {0x2, L"CPage_OPTAL_Gauge::OnButtonPress(SoftButton_Up)\n", 0, false, 0},
    {0x4, L"CPage_OPTAL_Gauge::OnButtonPress(SoftButton_Down)\n", 0, true, 0},
    {0x8, L"CPage_OPTAL_Gauge::OnButtonPress(SoftButton_Left)\n", 1, false, 0},
    {0x10, L"CPage_OPTAL_Gauge::OnButtonPress(SoftButton_Right)\n", 1, true, 0},
    {0x20, L"CPage_OPTAL_Gauge::OnButtonPress(SoftButton_1)\n", -1, false, 1},
    {0x40, L"CPage_OPTAL_Gauge::OnButtonPress(SoftButton_2)\n", -1, false, 2},
    {0x80, L"CPage_OPTAL_Gauge::OnButtonPress(SoftButton_3)\n", -1, false, 3},
    {0x100, L"CPage_OPTAL_Gauge::OnButtonPress(SoftButton_4)\n", -1, false, 4},
    {0x200, L"CPage_OPTAL_Gauge::OnButtonPress(SoftButton_5)\n", -1, false, 5},
    {0x400, L"CPage_OPTAL_Gauge::OnButtonPress(SoftButton_6)\n", -1, false, 6},
};

}  // namespace

int32_t ParseConfigNumber(std::wstring_view text) {
    // The prefix test looks only at text[1], and blanks are skipped only after it. " 0x1F" is
    // therefore decimal: it reads the '0', stops at 'x' and gives 0. "0x1F" gives 31. "0x" alone
    // has fewer than 3 characters, so it is read as decimal and gives 0.
    const bool hex = text.size() >= 3 && (text[1] == L'x' || text[1] == L'X');
    size_t at = hex ? 2 : 0;
    while (at < text.size() && IsBlank(text[at])) ++at;
    const uint32_t base = hex ? 16 : 10;
    uint32_t value = 0;
    for (; at < text.size(); ++at) {
        const int digit = hex ? HexDigit(text[at]) : DecimalDigit(text[at]);
        if (digit < 0) break;
        // Unsigned arithmetic wraps modulo 2^32, so "4294967297" gives 1.
        value = value * base + static_cast<uint32_t>(digit);
    }
    // Values of 0x80000000 and above come out negative, so "0xFFFFFFFF" gives -1.
    return static_cast<int32_t>(value);
}

int32_t FramePeriodFrom(const std::wstring* timeout) {
    if (!timeout) return kDefaultFramePeriodMs;
    // 0 (a Timeout without digits, a typo) would make the render thread spin without a pause, and
    // a negative number (hexadecimal past 0x7FFFFFFF) would make it wait for ever: both take the
    // default period instead.
    const int32_t period = ParseConfigNumber(*timeout);
    return period > 0 ? period : kDefaultFramePeriodMs;
}

bool IsButtonElement(const CXmlNode& element) {
    return EqualsIgnoreAsciiCase<wchar_t>(element.Name(), L"Button");
}

std::optional<SoftButtonBinding> ReadButtonBinding(const CXmlNode& element) {
    const std::wstring* id = element.GetAttribute(L"Id");
    const std::wstring* name = element.GetAttribute(L"Name");
    const std::wstring* event = element.GetAttribute(L"Event");
    if (!id || !name || !event) return std::nullopt;
    const std::wstring* bold = element.GetAttribute(L"Bold");
    const std::wstring* color = element.GetAttribute(L"RGB");
    SoftButtonBinding binding;
    binding.id = ParseConfigNumber(*id);
    binding.label = *name;
    binding.eventName = *event;
    // A missing "Bold" or "RGB" takes the default. A present but non-numeric one parses to 0.
    binding.weight = bold ? ParseConfigNumber(*bold) : kDefaultLabelWeight;
    binding.color = color ? ParseConfigNumber(*color) : kDefaultLabelColor;
    return binding;
}

const SoftButtonBinding* FindBinding(const std::vector<SoftButtonBinding>& bindings, int32_t id) {
    for (const SoftButtonBinding& binding : bindings) {
        if (binding.id == id) return &binding;
    }
    return nullptr;
}

std::array<bool, kNumberedSoftButtons> LedStates(const std::vector<SoftButtonBinding>& bindings) {
    std::array<bool, kNumberedSoftButtons> leds{};
    // Index id-1 holds button id. With duplicate ids the LED still shows once, because only
    // presence counts.
    for (int32_t id = 1; id <= kNumberedSoftButtons; ++id) leds[size_t(id - 1)] = FindBinding(bindings, id) != nullptr;
    return leds;
}

std::vector<SoftButtonStep> DecideSoftButtons(uint32_t buttons, const std::vector<ArrowActionPair>& arrowPairs,
                                              const std::vector<SoftButtonBinding>& bindings) {
    std::vector<SoftButtonStep> steps;
    for (const SoftButtonRow& row : kSoftButtons) {
        if ((buttons & row.bit) == 0) continue;
        SoftButtonStep step{row.bit, row.trace};
        // When the gauge has fewer arrow pairs than the row needs, the step keeps its trace line
        // and a null action.
        if (row.pair >= 0 && arrowPairs.size() > size_t(row.pair)) {
            const ArrowActionPair& pair = arrowPairs[size_t(row.pair)];
            step.action = row.down ? &pair.down : &pair.up;
        }
        // When a numbered button has no binding, its step carries only the trace line.
        if (row.id > 0) step.binding = FindBinding(bindings, row.id);
        steps.push_back(step);
    }
    return steps;
}

GaugeActionKind DecideAction(const GaugeAction& action) {
    // A nonzero client event wins even when the action also has a script.
    if (action.clientEventId != 0) return GaugeActionKind::SendEvent;
    return action.script.empty() ? GaugeActionKind::Nothing : GaugeActionKind::RunScript;
}

GaugeDialect DialectFrom(const std::wstring* attribute, bool* unknown) {
    // A missing attribute is never parsed, so *unknown stays false. Only a present name that fails
    // to parse sets it.
    const std::optional<GaugeDialect> dialect = attribute ? ParseGaugeDialect(*attribute) : GaugeDialect::Strict;
    if (unknown) *unknown = !dialect.has_value();
    return dialect.value_or(GaugeDialect::Strict);
}

uint32_t ClientEventData(float value) { return static_cast<uint32_t>(TruncateToInt32(value)); }
