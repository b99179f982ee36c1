// The 320 x 240 picture of the gauge display panel, and the bitmap formats it is drawn through.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gauge/gauge_geometry.h"

// An uncompressed top-down bitmap of 24 or 32 bits per pixel.
BITMAPINFO TopDownFormat(int width, int height, int bitsPerPixel);

// The frame a gauge is drawn into: a 24-bit top-down DIB section in a memory device context,
// black when made, as the gauge page makes it. Rows are kGaugeFrameWidth * 3 bytes apart.
class CGaugeFrame {
public:
    CGaugeFrame();
    ~CGaugeFrame();
    CGaugeFrame(const CGaugeFrame&) = delete;
    CGaugeFrame& operator=(const CGaugeFrame&) = delete;

    // False when the system could not make the bitmap or its device context.
    bool Ready() const { return m_previous != nullptr && m_bits != nullptr; }
    HDC Dc() const { return m_dc; }
    // The pixels, once drawing through Dc() has been flushed (GdiFlush).
    uint8_t* Bits() const { return m_bits; }
    static constexpr int kStride = kGaugeFrameWidth * 3;

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    uint8_t* m_bits = nullptr;
};
