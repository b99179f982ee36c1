/*
 * Reads a text element from either gauge format into a TextParts and hands it to MakeText, which
 * settles the background, registers the string's expressions and builds the CGaugeText. The newer
 * reader walks the node's children in order, matching names without regard to ASCII case, so a
 * later child of the same name overrides an earlier one and unknown children are ignored. The
 * older reader takes attributes, scaling the box and font sizes by scaleX and scaleY, and the
 * string from the last <String> child. Both return null when the services have no rasterizer.
 */
#include "gauge/gauge_text_reader.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gauge/gauge_model.h"
#include "support/ascii_case.h"
#include "support/xml_node.h"

namespace {

bool Is(std::wstring_view text, std::wstring_view word) { return EqualsIgnoreAsciiCase(text, word); }

std::wstring_view Trimmed(std::wstring_view text) {
    const size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring_view::npos) return {};
    // The length runs from the first to the last non-blank character: in "  ab " first is 2 and
    // last is 3, giving "ab"; an all-blank text returns empty before find_last_not_of is reached.
    return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

std::optional<bool> ReadFlag(std::wstring_view text) {
    text = Trimmed(text);
    // Any other word gives no value, which at the Transparent child replaces one read from an
    // earlier child.
    if (Is(text, L"True") || Is(text, L"Yes") || text == L"1") return true;
    if (Is(text, L"False") || Is(text, L"No") || text == L"0") return false;
    return std::nullopt;
}

// Left/top, centre or right/bottom by the words of either direction.
std::optional<GaugeTextAlign> ReadAlign(std::wstring_view text) {
    text = Trimmed(text);
    // Either direction's words are accepted for both settings, so a HorizontalAlign of TOP means
    // left; only the spelling CENTER gives the middle.
    if (Is(text, L"LEFT") || Is(text, L"TOP")) return GaugeTextAlign::Start;
    if (Is(text, L"CENTER")) return GaugeTextAlign::Center;
    if (Is(text, L"RIGHT") || Is(text, L"BOTTOM")) return GaugeTextAlign::End;
    return std::nullopt;
}

int32_t ReadPixels(const std::wstring& text, float scale) { return TruncateToInt32(ReadGaugeNumber(text) * scale); }

// A text box is drawn whole into memory: no side, and no font, may be larger than this (a
// canvas's images are smaller still).
constexpr int32_t kMaxBoxSide = 4096;
// Whatever TruncateToInt32 yields is clamped to 0…4096, so a side of 5000 becomes 4096 and a
// negative one 0.
int32_t BoxSide(float pixels) { return std::clamp(TruncateToInt32(pixels), 0, kMaxBoxSide); }

// What both formats give the same way once their names are matched.
struct TextParts {
    std::wstring gaugeString;
    GaugeTextStyle style;
    std::optional<uint32_t> background;
    std::optional<bool> transparent;
};

std::shared_ptr<CGaugeText> MakeText(TextParts parts, const GaugeLoadServices& services) {
    // Checked first, so a reader without a rasterizer registers none of the string's expressions
    // either.
    if (!services.textRasterizer) return nullptr;
    // A background fills the box only when a colour was read and Transparent was not true:
    // "#000080" with Transparent No fills it, while no readable colour leaves none whatever
    // Transparent says. The older format never sets transparent, so its readable BackgroundColor
    // always fills.
    parts.style.hasBackground = parts.background.has_value() && !parts.transparent.value_or(false);
    parts.style.backgroundColor = parts.background.value_or(0);
    if (services.registerExpression) {
        ForEachGaugeStringExpression(parts.gaugeString, [&](std::wstring_view expression) {
            services.registerExpression(std::wstring(expression), GaugeDialect::Fsx);
        });
    }
    return std::make_shared<CGaugeText>(std::move(parts.gaugeString), parts.style, services.textRasterizer);
}

}  // namespace

std::optional<uint32_t> ReadGaugeTextColor(std::wstring_view text) {
    text = Trimmed(text);
    const bool html = text.size() == 7 && text[0] == L'#';
    // The 0x form takes one to six digits after the prefix, so "0xFF" is accepted and read as
    // 0x0000FF before the swap; six digits at most never overflow the value.
    const bool bgr = text.size() > 2 && text.size() <= 8 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X');
    if (!html && !bgr) return std::nullopt;
    uint32_t value = 0;
    for (const wchar_t c : text.substr(html ? 1 : 2)) {
        const int digit = c >= L'0' && c <= L'9'   ? c - L'0'
                          : c >= L'a' && c <= L'f' ? c - L'a' + 10
                          : c >= L'A' && c <= L'F' ? c - L'A' + 10
                                                   : -1;
        if (digit < 0) return std::nullopt;
        value = value * 16 + uint32_t(digit);
    }
    if (html) return value;
    // Swaps the low and high bytes: "0x0000FF" reads as 0xFF and returns 0xFF0000, red in
    // 0x00RRGGBB.
    return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

std::shared_ptr<CGaugeText> ReadNewerGaugeText(const CXmlNode& node, const GaugeLoadServices& services) {
    TextParts parts;
    GaugeTextStyle& style = parts.style;
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        const CXmlNode& child = *node.Child(i);
        const std::wstring& name = child.Name();
        const std::wstring& text = child.Text();
        if (Is(name, L"GaugeString")) {
            parts.gaugeString = text;
        } else if (Is(name, L"Size")) {
            const auto [width, height] = ReadGaugePair(text);
            style.width = BoxSide(width);
            style.height = BoxSide(height);
        } else if (Is(name, L"FontFace")) {
            style.fontFace = Trimmed(text);
        } else if (Is(name, L"FontHeight")) {
            style.fontHeight = BoxSide(ReadGaugeNumber(text));
        } else if (Is(name, L"FontWeight")) {
            style.fontWeight = std::clamp(ReadPixels(text, 1), 0, 1000);
        } else if (Is(name, L"FontColor")) {
            style.color = ReadGaugeTextColor(text).value_or(style.color);
        } else if (Is(name, L"BackgroundColor")) {
            parts.background = ReadGaugeTextColor(text);
        } else if (Is(name, L"Transparent")) {
            parts.transparent = ReadFlag(text);
        } else if (Is(name, L"HorizontalAlign")) {
            style.horizontal = ReadAlign(text).value_or(style.horizontal);
        } else if (Is(name, L"VerticalAlign")) {
            style.vertical = ReadAlign(text).value_or(style.vertical);
        } else if (Is(name, L"Length")) {
            style.length = ReadPixels(text, 1);
        }
    }
    return MakeText(std::move(parts), services);
}

std::shared_ptr<CGaugeText> ReadOlderGaugeText(const CXmlNode& node, float scaleX, float scaleY,
                                               const GaugeLoadServices& services) {
    TextParts parts;
    GaugeTextStyle& style = parts.style;
    const auto attribute = [&](std::wstring_view name) -> std::wstring {
        const std::wstring* value = node.GetAttribute(name);
        return value ? *value : std::wstring();
    };
    style.width = BoxSide(ReadGaugeNumber(attribute(L"X")) * scaleX);
    style.height = BoxSide(ReadGaugeNumber(attribute(L"Y")) * scaleY);
    // Without FontSize the font fills the box's height, already scaled and clamped.
    style.fontHeight =
        node.GetAttribute(L"FontSize") ? BoxSide(ReadGaugeNumber(attribute(L"FontSize")) * scaleY) : style.height;
    if (node.GetAttribute(L"Font")) style.fontFace = Trimmed(attribute(L"Font"));
    style.color = ReadGaugeTextColor(attribute(L"Color")).value_or(style.color);
    parts.background = ReadGaugeTextColor(attribute(L"BackgroundColor"));
    style.horizontal = ReadAlign(attribute(L"Adjust")).value_or(style.horizontal);
    style.vertical = ReadAlign(attribute(L"VerticalAdjust")).value_or(style.vertical);
    style.length = ReadPixels(attribute(L"Length"), 1);
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        if (Is(node.Child(i)->Name(), L"String")) parts.gaugeString = node.Child(i)->Text();
    }
    return MakeText(std::move(parts), services);
}
