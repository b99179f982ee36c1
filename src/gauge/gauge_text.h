// The text of a gauge element: a gauge string shown in a box, in a font and colour. The font is
// drawn by the platform, so the element is given a rasterizer; it draws the text again only when
// the shown string changes, and stamps the kept pixels onto every frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "gauge/gauge_geometry.h"
#include "gauge/gauge_string.h"

enum class GaugeTextAlign { Start, Center, End };  // left / top, centre, right / bottom

// How the text is drawn: everything but the text itself.
struct GaugeTextStyle {
    std::wstring fontFace = L"Arial";
    int32_t fontHeight = 12;   // pixels, the font's cell height
    int32_t fontWeight = 400;  // 100 … 900, 700 bold
    uint32_t color = 0xFFFFFF;            // 0x00RRGGBB
    bool hasBackground = false;           // otherwise the box is transparent around the letters
    uint32_t backgroundColor = 0x000000;  // 0x00RRGGBB
    int32_t width = 0;                    // the box, pixels
    int32_t height = 0;
    GaugeTextAlign horizontal = GaugeTextAlign::Start;
    GaugeTextAlign vertical = GaugeTextAlign::Center;
    int32_t length = 0;  // at most this many characters of the text are shown; 0 for all
    bool operator==(const GaugeTextStyle&) const = default;
};

// Turns one line of text into the pixels of a part of its box.
class IGaugeTextRasterizer {
public:
    virtual ~IGaugeTextRasterizer() = default;
    // The pixels of the box (style.width x style.height) within part, which lies inside the box
    // (none when it is empty): 0xFF000000 | colour where the letters or the background are, 0
    // (fully transparent) elsewhere; an alpha between covers as 0xFF does. Text beyond the box is
    // cut off. Only the part is drawn and held: a box may be far larger than what is seen of it.
    virtual PixelImage Rasterize(const std::wstring& text, const GaugeTextStyle& style, const PixelRect& part) = 0;
};

class CGaugeText {
public:
    CGaugeText(std::wstring gaugeString, const GaugeTextStyle& style, std::shared_ptr<IGaugeTextRasterizer> rasterizer)
        : m_gaugeString(std::move(gaugeString)), m_style(style), m_rasterizer(std::move(rasterizer)) {}

    const std::wstring& GaugeString() const { return m_gaugeString; }
    const GaugeTextStyle& Style() const { return m_style; }
    // The most memory the text keeps: its string, and the pixels of a box cut to the frame.
    size_t HeldBytes() const;

    // Shows the string's text with its top-left corner at (x, y) of the gauge's canvas
    // (canvasWidth x canvasHeight, whose corner is at (originX, originY) of the frame): the
    // covered pixels replace the frame's colour, and nothing falls outside the canvas or frame.
    // Only the part of the box within both is drawn and kept.
    // Not thread-safe: the kept text and pixels change here, so the caller serialises the draws
    // of one element (the gauge page draws under its render lock, on one render thread).
    void Draw(PixelImage& frame, int originX, int originY, int x, int y, int canvasWidth, int canvasHeight,
              const GaugeStringEvaluator& evaluate);

private:
    const std::wstring m_gaugeString;
    const GaugeTextStyle m_style;
    const std::shared_ptr<IGaugeTextRasterizer> m_rasterizer;  // never null
    bool m_rasterized = false;
    std::wstring m_shown;  // the text m_pixels shows
    PixelRect m_part;      // the part of the box m_pixels holds
    PixelImage m_pixels;
};
