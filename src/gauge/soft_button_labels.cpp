#include "gauge/soft_button_labels.h"

#include <windows.h>

#include <cstring>

#include "gauge/gdi_pixel_format.h"

namespace {

constexpr int kLabelRowHeight = 40;

// One label drawn as the frame would take it: 18-pixel Arial in the binding's weight, without
// smoothing, on a transparent background, one line centred vertically and left-aligned.
void DrawLabel(HDC dc, const SoftButtonBinding& binding, int originX, COLORREF color) {
    RECT area = {2, (binding.id - 1) * kLabelRowHeight, originX, binding.id * kLabelRowHeight};
    HFONT font = CreateFontW(18, 0, 0, 0, binding.weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, L"Arial");
    HGDIOBJ previousFont = SelectObject(dc, font);
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF previousColor = SetTextColor(dc, color);
    DrawTextW(dc, binding.label.c_str(), int(binding.label.size()), &area, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    SetTextColor(dc, previousColor);
    SetBkMode(dc, previousMode);
    SelectObject(dc, previousFont);
    DeleteObject(font);
    GdiFlush();
}

}  // namespace

void CSoftButtonLabels::Stamp(PixelImage& frame, const std::vector<SoftButtonBinding>& bindings, int originX) {
    if (!m_drawn || m_drawnOriginX != originX || m_drawnBindings != bindings) Draw(bindings, originX);
    if (frame.pixels.size() != size_t(kGaugeFrameWidth) * size_t(kGaugeFrameHeight)) return;
    for (const LitPixel& lit : m_lit) frame.pixels[lit.index] = lit.color;
}

void CSoftButtonLabels::Draw(const std::vector<SoftButtonBinding>& bindings, int originX) {
    m_drawn = true;
    m_drawnBindings = bindings;
    m_drawnOriginX = originX;
    m_lit.clear();

    BITMAPINFO format = TopDownPixelFormat(kGaugeFrameWidth, kGaugeFrameHeight);
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return;
    uint32_t* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &format, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        DeleteDC(dc);
        return;
    }
    HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
    const size_t count = size_t(kGaugeFrameWidth) * size_t(kGaugeFrameHeight);
    std::vector<uint32_t> coverage(count);
    for (const SoftButtonBinding& binding : bindings) {
        if (binding.id < 1 || binding.id > 6) continue;  // only the six buttons beside the screen
        // White on black tells which pixels the text lights; the binding's colour on black tells
        // the colour the system gives them (it maps the colour value as it would on the frame).
        std::memset(bits, 0, count * sizeof *bits);
        DrawLabel(dc, binding, originX, RGB(255, 255, 255));
        std::memcpy(coverage.data(), bits, count * sizeof *bits);
        std::memset(bits, 0, count * sizeof *bits);
        DrawLabel(dc, binding, originX, COLORREF(binding.color));
        for (size_t i = 0; i < count; ++i) {
            if (coverage[i] & 0x00FFFFFFu) m_lit.push_back({uint32_t(i), bits[i] & 0x00FFFFFFu});
        }
    }
    SelectObject(dc, previousBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}
