#include "gauge/gauge_text.h"

#include <algorithm>

size_t CGaugeText::HeldBytes() const {
    const size_t width = size_t(std::clamp(m_style.width, 0, kGaugeFrameWidth));
    const size_t height = size_t(std::clamp(m_style.height, 0, kGaugeFrameHeight));
    return sizeof *this + (m_gaugeString.capacity() + m_shown.capacity()) * sizeof(wchar_t) +
           width * height * sizeof(uint32_t);
}

void CGaugeText::Draw(PixelImage& frame, int originX, int originY, int x, int y, int canvasWidth, int canvasHeight,
                      const GaugeStringEvaluator& evaluate) {
    // Evaluated whether or not any of it is seen: its scripts may set variables.
    std::wstring shown = FormatGaugeString(m_gaugeString, evaluate);
    if (m_style.length > 0 && shown.size() > size_t(m_style.length)) shown.resize(size_t(m_style.length));
    // The part of the box within the canvas and the frame, in the box's own pixels, worked out
    // in 64 bits: positions from gauge files reach the int32 limits. It lies within the frame,
    // so it is never larger than the frame however large the box.
    const int64_t canvasLeft = std::max<int64_t>(0, -int64_t(originX));
    const int64_t canvasTop = std::max<int64_t>(0, -int64_t(originY));
    const int64_t canvasRight = std::min<int64_t>(canvasWidth, int64_t(frame.width) - originX);
    const int64_t canvasBottom = std::min<int64_t>(canvasHeight, int64_t(frame.height) - originY);
    const int64_t left = std::max<int64_t>(x, canvasLeft);
    const int64_t top = std::max<int64_t>(y, canvasTop);
    const int64_t right = std::min<int64_t>(int64_t(x) + m_style.width, canvasRight);
    const int64_t bottom = std::min<int64_t>(int64_t(y) + m_style.height, canvasBottom);
    if (left >= right || top >= bottom) return;
    const PixelRect part{int(left - x), int(top - y), int(right - x), int(bottom - y)};
    if (!m_rasterized || shown != m_shown || part.left != m_part.left || part.top != m_part.top ||
        part.right != m_part.right || part.bottom != m_part.bottom) {
        m_pixels = m_rasterizer->Rasterize(shown, m_style, part);
        if (m_pixels.width != part.right - part.left || m_pixels.height != part.bottom - part.top ||
            m_pixels.pixels.size() != size_t(m_pixels.width) * size_t(m_pixels.height)) {
            m_pixels = PixelImage{};  // nothing to stamp
        }
        m_shown = std::move(shown);
        m_part = part;
        m_rasterized = true;
    }
    // A rasterized pixel covers or not, so it is copied or skipped: a blend of every pixel of the
    // box would cost the frame more than all the rest of the element.
    const int64_t frameLeft = int64_t(originX) + left;
    const int64_t frameTop = int64_t(originY) + top;
    for (int64_t j = 0; j < m_pixels.height; ++j) {
        const size_t sourceRow = size_t(j) * size_t(m_pixels.width);
        const size_t targetRow = size_t(frameTop + j) * size_t(frame.width) + size_t(frameLeft);
        for (int64_t i = 0; i < m_pixels.width; ++i) {
            const uint32_t pixel = m_pixels.pixels[sourceRow + size_t(i)];
            uint32_t& out = frame.pixels[targetRow + size_t(i)];
            if (pixel >> 24) out = (pixel & 0x00FFFFFFu) | (out & 0xFF000000u);
        }
    }
}
