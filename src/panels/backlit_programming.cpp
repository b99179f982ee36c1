/*
 * Fills a LampConfig from every Tesra element in a loaded tree, keeping only TesraProgramming
 * blocks whose Id attribute equals the panel's serial, and reads each Lense block into one
 * function's colour and position.
 */
#include "panels/backlit_programming.h"

#include <cstdint>

namespace {

// The six whitespace characters of the C locale.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f'; }

void ReadLens(const CXmlNode& lens, LampConfig& config) {
    std::wstring_view name;
    int32_t colour = kColourNone;
    int32_t position = kUnassigned;
    for (size_t i = 0; i < lens.ChildCount(); ++i) {
        const CXmlNode& child = *lens.Child(i);
        if (child.Name() == L"Id") {
            name = child.Text();
        } else if (child.Name() == L"Colour") {
            colour = ParseLampColour(child.Text());
        } else if (child.Name() == L"Assignment") {
            position = ParseLampPosition(child.Text());
        }
    }
    // A Lense with no known Id changes nothing, so an earlier Lense for a function survives.
    const LampFunction function = LampFunctionNamed(name);
    if (function == kLampFunctionCount) return;
    // The colour is kept even when the position is dropped, but such a lens shows nowhere.
    if (position < 0 || position >= kBacklitPositions) position = kUnassigned;
    config[function] = {colour, position};
}

// Every matching block is applied in turn, so a later block or Lense overrides an earlier one for
// the same function.
void ReadPanel(const CXmlNode& tesra, std::wstring_view serial, LampConfig& config) {
    for (size_t i = 0; i < tesra.ChildCount(); ++i) {
        const CXmlNode& panel = *tesra.Child(i);
        if (panel.Name() != L"TesraProgramming") continue;
        const std::wstring* id = panel.GetAttribute(L"Id");
        if (!id || *id != serial) continue;
        for (size_t j = 0; j < panel.ChildCount(); ++j) {
            if (panel.Child(j)->Name() == L"Lense") ReadLens(*panel.Child(j), config);
        }
    }
}

// Every Tesra element, wherever it stands, in document order.
void ReadTesraElements(const CXmlNode& node, std::wstring_view serial, LampConfig& config) {
    // Tesra elements nested inside other Tesra elements are read too.
    if (node.Name() == L"Tesra") ReadPanel(node, serial, config);
    for (size_t i = 0; i < node.ChildCount(); ++i) ReadTesraElements(*node.Child(i), serial, config);
}

}  // namespace

int32_t ParseLampColour(std::wstring_view text) {
    if (text == L"Green") return kColourGreen;
    if (text == L"Red") return kColourRed;
    if (text == L"Amber") return kColourAmber;
    return kColourNone;
}

// Examples: "  -7x" gives -7, "+" gives 0, and "99999999999" gives INT32_MAX.
int32_t ParseLampPosition(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    // Any number beyond the panel's positions is as good as the largest: it only has to stay
    // out of range without overflowing.
    int64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        // Growth stops once the value reaches INT32_MAX; the int64 holds the one step that may
        // pass it.
        if (value < INT32_MAX) value = value * 10 + (text[i] - L'0');
    }
    if (value > INT32_MAX) value = INT32_MAX;
    // -INT32_MAX still fits in int32_t, so the negation cannot overflow.
    return static_cast<int32_t>(negative ? -value : value);
}

LampConfig ReadLampProgramming(const CXmlNode* root, std::wstring_view serial) {
    LampConfig config{};
    if (root) ReadTesraElements(*root, serial, config);
    return config;
}
