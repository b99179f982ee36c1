// The frame as it leaves the renderer: 24-bit blue-green-red rows in the order asked for.
#include "gauge/gauge_frame.h"

#include <gtest/gtest.h>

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
        std::vector<uint8_t> out(kGaugeFrameBytes, 0xEE);
        ASSERT_TRUE(WriteBgrRows(frame, out.data(), c.order));
        EXPECT_EQ((std::vector<uint8_t>(out.begin() + c.topRow, out.begin() + c.topRow + 3)),
                  (std::vector<uint8_t>{0x33, 0x22, 0x11}));
        EXPECT_EQ((std::vector<uint8_t>(out.begin() + c.bottomRow, out.begin() + c.bottomRow + 3)),
                  (std::vector<uint8_t>{0x66, 0x55, 0x44}));
        const size_t topRight = c.topRow + kGaugeFrameRowBytes - 3;
        EXPECT_EQ((std::vector<uint8_t>(out.begin() + topRight, out.begin() + topRight + 3)),
                  (std::vector<uint8_t>{0xC0, 0xB0, 0xA0}));
        EXPECT_EQ(out[c.topRow + 3], 0);  // the second pixel, black, written
    }
}

TEST(GaugeFrame, AnImageOfAnotherSizeIsRefused) {
    std::vector<uint8_t> out(kGaugeFrameBytes, 0xEE);
    EXPECT_FALSE(WriteBgrRows(PixelImage{320, 239, std::vector<uint32_t>(320 * 239)}, out.data(), RowOrder::TopDown));
    EXPECT_FALSE(WriteBgrRows(PixelImage{320, 240, {}}, out.data(), RowOrder::TopDown));
    EXPECT_EQ(out.front(), 0xEE);
}
