/*
 * Implements the text rasterizer with GDI. DrawCoverage draws the text in white, without
 * antialiasing, into a memory bitmap the size of the requested part and reads the pixels back;
 * Rasterize then maps each lit pixel to the opaque font colour and every other to the opaque
 * background or to 0. Each call creates and deletes its own DC, bitmap and font.
 */
#include "gauge/gdi_text_rasterizer.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "gauge/gdi_pixel_format.h"

namespace {

UINT AlignmentFlags(const GaugeTextStyle& style) {
    const UINT horizontal = style.horizontal == GaugeTextAlign::Start    ? DT_LEFT
                            : style.horizontal == GaugeTextAlign::Center ? DT_CENTER
                                                                         : DT_RIGHT;
    const UINT vertical = style.vertical == GaugeTextAlign::Start    ? DT_TOP
                          : style.vertical == GaugeTextAlign::Center ? DT_VCENTER
                                                                     : DT_BOTTOM;
    return horizontal | vertical;
}

// White letters on black in a 32-bit top-down picture of the part of the box, or nothing. The
// box is placed so that the part's corner is the picture's: the letters stand where they stand
// in the whole box, and only the part takes memory.
std::vector<uint32_t> DrawCoverage(const std::wstring& text, const GaugeTextStyle& style, const PixelRect& part) {
    const int width = part.right - part.left, height = part.bottom - part.top;
    BITMAPINFO format = TopDownPixelFormat(width, height);
    std::vector<uint32_t> coverage;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return coverage;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Non-antialiased glyphs light a pixel fully or not at all, matching CGaugeText::Draw, which
    // copies or skips each pixel; a positive height is matched against the font's cell height.
    HFONT font = CreateFontW(style.fontHeight, 0, 0, 0, style.fontWeight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH,
                             style.fontFace.c_str());
    if (bitmap && bits && font) {
        const size_t count = size_t(width) * size_t(height);
        // Zeroed first so every pixel the text leaves untouched reads as uncovered.
        std::memset(bits, 0, count * sizeof(uint32_t));
        HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
        HGDIOBJ previousFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        // The whole box, shifted by the part's corner: for part {10, 5, 50, 25} of a 100 x 40 box
        // the rectangle is {-10, -5, 90, 35}, and the 40 x 20 bitmap shows that window of it.
        RECT box = {-part.left, -part.top, style.width - part.left, style.height - part.top};
        DrawTextW(dc, text.c_str(), int(text.size()), &box, DT_SINGLELINE | DT_NOPREFIX | AlignmentFlags(style));
        GdiFlush();
        SelectObject(dc, previousFont);
        // The bitmap is deselected before GetDIBits reads it, as GDI requires.
        SelectObject(dc, previousBitmap);
        // Read back through GetDIBits: its row order is the documented one under every system.
        coverage.resize(count);
        // Fewer rows copied than asked for yields an empty result, which Rasterize turns into an
        // empty image.
        if (GetDIBits(dc, bitmap, 0, UINT(height), coverage.data(), &format, DIB_RGB_COLORS) != height) {
            coverage.clear();
        }
    }
    if (font) DeleteObject(font);
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(dc);
    return coverage;
}

}  // namespace

PixelImage CGdiTextRasterizer::Rasterize(const std::wstring& text, const GaugeTextStyle& style, const PixelRect& part) {
    // A part that is empty or reaches outside the box gets an empty image.
    if (part.Empty() || part.left < 0 || part.top < 0 || part.right > style.width || part.bottom > style.height) {
        return {};
    }
    const std::vector<uint32_t> coverage = DrawCoverage(text, style, part);
    if (coverage.empty()) return {};
    const uint32_t letter = 0xFF000000u | (style.color & 0xFFFFFFu);
    const uint32_t around = style.hasBackground ? 0xFF000000u | (style.backgroundColor & 0xFFFFFFu) : 0;
    PixelImage image{part.right - part.left, part.bottom - part.top, std::vector<uint32_t>(coverage.size())};
    for (size_t i = 0; i < coverage.size(); ++i) image.pixels[i] = (coverage[i] & 0xFFFFFFu) ? letter : around;
    return image;
}
