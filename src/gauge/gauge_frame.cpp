#include "gauge/gauge_frame.h"

PixelImage NewGaugeFrame() {
    return PixelImage{kGaugeFrameWidth, kGaugeFrameHeight,
                      std::vector<uint32_t>(size_t(kGaugeFrameWidth) * size_t(kGaugeFrameHeight), 0)};
}

bool WriteBgrRows(const PixelImage& frame, uint8_t* out, RowOrder order) {
    if (frame.width != kGaugeFrameWidth || frame.height != kGaugeFrameHeight ||
        frame.pixels.size() != size_t(kGaugeFrameWidth) * size_t(kGaugeFrameHeight)) {
        return false;
    }
    for (int y = 0; y < kGaugeFrameHeight; ++y) {
        const uint32_t* in = frame.pixels.data() + size_t(y) * kGaugeFrameWidth;
        const int row = order == RowOrder::TopDown ? y : kGaugeFrameHeight - 1 - y;
        uint8_t* to = out + size_t(row) * kGaugeFrameRowBytes;
        for (int x = 0; x < kGaugeFrameWidth; ++x, to += 3) {
            const uint32_t pixel = in[x];
            to[0] = uint8_t(pixel);
            to[1] = uint8_t(pixel >> 8);
            to[2] = uint8_t(pixel >> 16);
        }
    }
    return true;
}
