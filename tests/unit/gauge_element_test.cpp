// Drawing an element at coordinates from the far ends of what gauge files and expressions can
// give: positions, pivots and offsets at the int32 limits draw nothing and do no harm.
#include <gtest/gtest.h>

#include <climits>

#include "gauge/gauge_model.h"
#include "gauge/gauge_variables.h"

namespace {

// Wraps a width × height block of one colour in a CGaugeImage through Keep, with the pivot at
// (axisX, axisY) and false as Keep's last argument; the pixel count is multiplied in size_t, so it
// cannot overflow int.
CGaugeImage Solid(int width, int height, uint32_t color, float axisX = 0, float axisY = 0) {
    CGaugeImage image;
    image.Keep(PixelImage{width, height, std::vector<uint32_t>(size_t(width) * size_t(height), color)}, axisX, axisY,
               false);
    return image;
}

// A full-size frame in 0x123456, a colour no test here draws, so comparing a drawn frame with a
// fresh BlankFrame shows whether anything at all was drawn.
PixelImage BlankFrame() {
    return PixelImage{kGaugeFrameWidth, kGaugeFrameHeight,
                      std::vector<uint32_t>(size_t(kGaugeFrameWidth) * kGaugeFrameHeight, 0x123456)};
}

}  // namespace

// Each case puts the position, the pivot or the mask's pivot at an int32 or float extreme, or
// gives a shift script whose product, 2147483647 × 2147483647, is far beyond int32; each case is
// drawn in both dialects, with a mask where asked, and the frame must match an untouched one.
TEST(GaugeElement, ExtremeCoordinatesDrawNothingOutsideTheCanvas) {
    const struct {
        const char* what;
        int32_t x, y;
        float axisX, maskAxisX;
        bool mask;
        const wchar_t* shift;
    } cases[] = {
        {"position at the top", INT32_MAX, INT32_MAX, 0, 0, false, nullptr},
        {"position at the bottom", INT32_MIN, INT32_MIN, 0, 0, false, nullptr},
        {"huge shift from the top", INT32_MAX, INT32_MAX, 0, 0, false, L"2147483647 2147483647 *"},
        {"huge negative shift", 0, 0, 0, 0, false, L"2147483647 /-/ 2147483647 *"},
        {"mask, pivot at the bottom", 0, 0, -3.0e38f, 0, true, nullptr},
        {"mask, pivot at the top", INT32_MIN, 0, 3.0e38f, 0, true, nullptr},
        {"mask, huge shift and mask pivot", 0, 0, 0, 3.0e38f, true, L"2147483647 /-/ 2147483647 *"},
    };
    for (const auto& c : cases) {
        for (const GaugeDialect dialect : {GaugeDialect::Strict, GaugeDialect::Fsx}) {
            CGaugeElement element(16, 16);
            element.dialect = dialect;
            element.x = c.x;
            element.y = c.y;
            element.hasImage = true;
            element.image = Solid(4, 4, 0xFF0000, c.axisX, 0);
            if (c.mask) {
                element.hasMask = true;
                element.mask = Solid(4, 4, 0x010101, c.maskAxisX, 0);
            }
            if (c.shift) {
                element.hasShift = true;
                element.shiftExpression = c.shift;
            }
            GaugeVariables variables;
            PixelImage frame = BlankFrame();
            element.DrawElement(frame, 300, 220, &variables);
            EXPECT_EQ(frame.pixels, BlankFrame().pixels) << c.what << " " << int(dialect);
        }
    }
}

// The expected origins follow x = 320 - width and y = (240 - height) / 2 with the fraction
// dropped, worked without overflow: 280 × 200 gives (40, 20); for INT32_MAX, y is (240 -
// 2147483647) / 2 = -1073741703; for INT32_MIN, x would be 320 + 2^31, which does not fit and is
// held at INT32_MAX.
TEST(GaugeElement, TheOriginOfAnySizeStaysInRange) {
    const struct {
        int32_t largeWidth, largeHeight;
        std::pair<int, int> origin;
    } cases[] = {
        {280, 200, {40, 20}},
        {INT32_MIN, INT32_MIN, {INT32_MAX, 1073741944}},
        {INT32_MAX, INT32_MAX, {320 - INT32_MAX, -1073741703}},
    };
    for (const auto& c : cases) {
        GaugeDocument document;
        document.largeWidth = c.largeWidth;
        document.largeHeight = c.largeHeight;
        EXPECT_EQ(GaugeFrameOrigin(document), c.origin) << c.largeWidth;
    }
}

TEST(GaugeElement, EveryElementStartsOnABlackCanvas) {
    // Elements of one size share the drawing thread's canvas: where the next element's picture
    // leaves black (transparent) pixels, nothing of the one before may show through, turned or not.
    CGaugeElement solid(16, 16), holed(16, 16), turned(16, 16);
    solid.hasImage = holed.hasImage = turned.hasImage = true;
    solid.image = Solid(4, 4, 0xFF0000);
    holed.image = Solid(4, 4, 0x0000FF);
    holed.image.pixels.pixels[1 * 4 + 1] = 0;  // a transparent hole at (1, 1)
    // A 4 × 1 green bar pivoting at (0, 0.5), the middle of its left end; placed at (2, 2) and
    // turned by pi / 2, a quarter turn clockwise, it runs down column 2 from row 2.
    turned.image = Solid(4, 1, 0x00FF00, 0, 0.5f);
    turned.x = 2;
    turned.y = 2;
    turned.hasRotation = true;
    turned.rotationExpression = L"pi 2 / ";
    GaugeVariables variables;
    // Reads pixel (x, y) of a full-size frame stored row after row.
    const auto at = [](const PixelImage& frame, int x, int y) { return frame.pixels[size_t(y) * kGaugeFrameWidth + size_t(x)]; };

    PixelImage first = BlankFrame();
    solid.DrawElement(first, 0, 0, &variables);
    EXPECT_EQ(at(first, 1, 1), 0xFF0000u);

    PixelImage second = BlankFrame();
    holed.DrawElement(second, 0, 0, &variables);
    EXPECT_EQ(at(second, 0, 0), 0x0000FFu);
    EXPECT_EQ(at(second, 1, 1), 0x123456u);  // the hole shows the frame, not the red square

    PixelImage third = BlankFrame();
    turned.DrawElement(third, 0, 0, &variables);
    EXPECT_EQ(at(third, 2, 4), 0x00FF00u);  // the needle points down from its pivot
    // Outside column 2 from row 2 down, the top-left 4 × 4 block must keep the frame colour: no
    // red from the square drawn into the first frame, and no needle pixel.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            if (x != 2 || y < 2) {
                EXPECT_EQ(at(third, x, y), 0x123456u) << x << "," << y;
            }
        }
    }
}
