// Gauge text drawn by the system's font rasterizer (GDI) into pixels of its own, without
// smoothing: a pixel is a letter's or not, so the colour of the text is exact on any background.
#pragma once

#include "gauge/gauge_text.h"

class CGdiTextRasterizer final : public IGaugeTextRasterizer {
public:
    // One line in the style's font (its face, cell height and weight), aligned in the box by
    // the style, the part of the box drawn; an empty image when the system cannot draw it. Holds
    // nothing between calls, so calls from several threads need no lock.
    PixelImage Rasterize(const std::wstring& text, const GaugeTextStyle& style, const PixelRect& part) override;
};
