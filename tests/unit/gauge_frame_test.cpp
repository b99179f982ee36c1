// The frame as it leaves the renderer: 24-bit blue-green-red rows in the order asked for.
#include "gauge/gauge_frame.h"

#include <gtest/gtest.h>

// The top-left pixel carries alpha 0x7F, which must not reach the output. Each case gives the byte
// offsets where the top and bottom image rows start in that order; each pixel must come out low
// byte first, as blue, green, red.
TEST(GaugeFrame, RowsAreBlueGreenRedInTheOrderAsked) {
    PixelImage frame = NewGaugeFrame();
    frame.pixels.front() = 0x7F112233;                                               // top-left, with alpha
    frame.pixels[size_t(kGaugeFrameHeight - 1) * kGaugeFrameWidth] = 0x00445566;  // bottom-left
    frame.pixels[kGaugeFrameWidth - 1] = 0x00A0B0C0;                                 // top-right
    const struct {
        RowOrder order;
        size_t topRow, bottomRow;
    } cases[] = {{RowOrder::TopDown, 0, kGaugeFrameBytes - kGaugeFrameRowBytes},
                 {RowOrder::BottomUp, kGaugeFrameBytes - kGaugeFrameRowBytes, 0}};
    for (const auto& c : cases) {
        // Filled with 0xEE so that a byte left unwritten stands out.
        std::vector<uint8_t> out(kGaugeFrameBytes, 0xEE);
        ASSERT_TRUE(WriteBgrRows(frame, out.data(), c.order));
        EXPECT_EQ((std::vector<uint8_t>(out.begin() + c.topRow, out.begin() + c.topRow + 3)),
                  (std::vector<uint8_t>{0x33, 0x22, 0x11}));
        EXPECT_EQ((std::vector<uint8_t>(out.begin() + c.bottomRow, out.begin() + c.bottomRow + 3)),
                  (std::vector<uint8_t>{0x66, 0x55, 0x44}));
        // The top row's last pixel occupies the final three bytes of that row.
        const size_t topRight = c.topRow + kGaugeFrameRowBytes - 3;
        EXPECT_EQ((std::vector<uint8_t>(out.begin() + topRight, out.begin() + topRight + 3)),
                  (std::vector<uint8_t>{0xC0, 0xB0, 0xA0}));
        EXPECT_EQ(out[c.topRow + 3], 0);  // the second pixel, black, written
    }
}

// A height of 239 and a 320 × 240 image with no pixels are both refused, and the first output byte
// keeps its 0xEE, so a refusal writes nothing there.
TEST(GaugeFrame, AnImageOfAnotherSizeIsRefused) {
    std::vector<uint8_t> out(kGaugeFrameBytes, 0xEE);
    EXPECT_FALSE(WriteBgrRows(PixelImage{320, 239, std::vector<uint32_t>(320 * 239)}, out.data(), RowOrder::TopDown));
    EXPECT_FALSE(WriteBgrRows(PixelImage{320, 240, {}}, out.data(), RowOrder::TopDown));
    EXPECT_EQ(out.front(), 0xEE);
}

// Pixels are packed several to a word: every pixel of a frame of distinct colours, alpha set,
// must land on exactly its own three bytes.
TEST(GaugeFrame, EveryPixelLandsOnItsOwnThreeBytes) {
    PixelImage frame = NewGaugeFrame();
    uint32_t seed = 12345;
    // Each pixel takes the next value of a linear congruential generator seeded with 12345, so
    // neighbouring pixels differ and the alpha byte is set.
    for (uint32_t& pixel : frame.pixels) pixel = seed = seed * 1664525u + 1013904223u;
    std::vector<uint8_t> out(kGaugeFrameBytes, 0xEE);
    ASSERT_TRUE(WriteBgrRows(frame, out.data(), RowOrder::BottomUp));
    size_t wrong = 0;
    for (int y = 0; y < kGaugeFrameHeight; ++y) {
        for (int x = 0; x < kGaugeFrameWidth; ++x) {
            const uint32_t pixel = frame.pixels[size_t(y) * kGaugeFrameWidth + size_t(x)];
            // In bottom-up order image row y lands on output row height - 1 - y; wrong counts
            // pixels whose three bytes differ from the source's blue, green and red, so a failure
            // says how many.
            const size_t at = size_t(kGaugeFrameHeight - 1 - y) * kGaugeFrameRowBytes + size_t(x) * 3;
            wrong += out[at] != uint8_t(pixel) || out[at + 1] != uint8_t(pixel >> 8) || out[at + 2] != uint8_t(pixel >> 16);
        }
    }
    EXPECT_EQ(wrong, 0u);
}
