#include "gauge/gauge_text.h"

#include <algorithm>

void CGaugeText::Draw(PixelImage& frame, int originX, int originY, int x, int y, int canvasWidth, int canvasHeight,
                      const GaugeStringEvaluator& evaluate) {
    std::wstring shown = FormatGaugeString(m_gaugeString, evaluate);
    if (m_style.length > 0 && shown.size() > size_t(m_style.length)) shown.resize(size_t(m_style.length));
    if (!m_rasterized || shown != m_shown) {
        m_pixels = m_rasterizer->Rasterize(shown, m_style);
        if (m_pixels.width <= 0 || m_pixels.height <= 0 ||
            m_pixels.pixels.size() != size_t(m_pixels.width) * size_t(m_pixels.height)) {
            m_pixels = PixelImage{};  // nothing to stamp
        }
        m_shown = std::move(shown);
        m_rasterized = true;
    }
    // The box within the canvas, in 64 bits: positions from gauge files reach the int32 limits.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t(x) + m_pixels.width, canvasWidth);
    const int64_t bottom = std::min<int64_t>(int64_t(y) + m_pixels.height, canvasHeight);
    if (left >= right || top >= bottom) return;
    // A rasterized pixel covers or not, so it is copied or skipped: a blend of every pixel of the
    // box would cost the frame more than all the rest of the element.
    const int64_t frameLeft = int64_t(originX) + left;
    const int64_t frameTop = int64_t(originY) + top;
    const int64_t firstI = std::max<int64_t>(0, -frameLeft);
    const int64_t endI = std::min<int64_t>(right - left, int64_t(frame.width) - frameLeft);
    const int64_t firstJ = std::max<int64_t>(0, -frameTop);
    const int64_t endJ = std::min<int64_t>(bottom - top, int64_t(frame.height) - frameTop);
    for (int64_t j = firstJ; j < endJ; ++j) {
        const size_t sourceRow = size_t(top - y + j) * size_t(m_pixels.width) + size_t(left - x);
        const size_t targetRow = size_t(frameTop + j) * size_t(frame.width);
        for (int64_t i = firstI; i < endI; ++i) {
            const uint32_t pixel = m_pixels.pixels[sourceRow + size_t(i)];
            uint32_t& out = frame.pixels[targetRow + size_t(frameLeft + i)];
            if (pixel >> 24) out = (pixel & 0x00FFFFFFu) | (out & 0xFF000000u);
        }
    }
}
