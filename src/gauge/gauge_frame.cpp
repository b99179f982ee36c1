#include "gauge/gauge_frame.h"

#include <cstring>

PixelImage NewGaugeFrame() {
    return PixelImage{kGaugeFrameWidth, kGaugeFrameHeight,
                      std::vector<uint32_t>(size_t(kGaugeFrameWidth) * size_t(kGaugeFrameHeight), 0)};
}

bool WriteBgrRows(const PixelImage& frame, uint8_t* out, RowOrder order) {
    if (frame.width != kGaugeFrameWidth || frame.height != kGaugeFrameHeight ||
        frame.pixels.size() != size_t(kGaugeFrameWidth) * size_t(kGaugeFrameHeight)) {
        return false;
    }
    // Four pixels make three whole 32-bit words of output, so a row is written a word at a time
    // instead of a byte at a time: this runs for every frame of every gauge page.
    static_assert(kGaugeFrameWidth % 4 == 0);
    for (int y = 0; y < kGaugeFrameHeight; ++y) {
        const uint32_t* in = frame.pixels.data() + size_t(y) * kGaugeFrameWidth;
        const int row = order == RowOrder::TopDown ? y : kGaugeFrameHeight - 1 - y;
        uint8_t* to = out + size_t(row) * kGaugeFrameRowBytes;
        for (int x = 0; x < kGaugeFrameWidth; x += 4, in += 4, to += 12) {
            // Little-endian: each pixel's blue, green and red in that order. One store per word,
            // never a word array copied at once, which the processor would read back slowly.
            const uint32_t first = (in[0] & 0x00FFFFFFu) | (in[1] << 24);
            const uint32_t second = ((in[1] >> 8) & 0x0000FFFFu) | (in[2] << 16);
            const uint32_t third = ((in[2] >> 16) & 0x000000FFu) | (in[3] << 8);
            std::memcpy(to, &first, 4);
            std::memcpy(to + 4, &second, 4);
            std::memcpy(to + 8, &third, 4);
        }
    }
    return true;
}
