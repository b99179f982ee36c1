#include "gauge/gauge_text.h"

#include <algorithm>

void CGaugeText::Draw(PixelImage& frame, int originX, int originY, int x, int y, int canvasWidth, int canvasHeight,
                      const GaugeStringEvaluator& evaluate) {
    std::wstring shown = FormatGaugeString(m_gaugeString, evaluate);
    if (m_style.length > 0 && shown.size() > size_t(m_style.length)) shown.resize(size_t(m_style.length));
    if (!m_rasterized || shown != m_shown) {
        m_pixels = m_rasterizer->Rasterize(shown, m_style);
        m_shown = std::move(shown);
        m_rasterized = true;
    }
    // The box within the canvas, in 64 bits: positions from gauge files reach the int32 limits.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t(x) + m_pixels.width, canvasWidth);
    const int64_t bottom = std::min<int64_t>(int64_t(y) + m_pixels.height, canvasHeight);
    if (left >= right || top >= bottom) return;
    CopyRegion(frame, m_pixels, ClampedSum(originX, left), ClampedSum(originY, top), int(left - x), int(top - y),
               int(right - left), int(bottom - top), CopyMode::Alpha);
}
