// A face larger than the frame, in the simulator's dialect: where it goes once shrunk, and what
// the shrinking makes of its pixels.
#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <utility>

#include "gauge/gauge_face.h"

TEST(GaugeFace, AFaceLargerThanTheFrameShrinksToFitKeepingItsShape) {
    const struct {
        const char* what;
        GaugeDialect dialect;
        int32_t backgroundWidth, backgroundHeight;  // the face, by the canvas of a gauge without background
        std::optional<PixelRect> rect;
    } cases[] = {
        {"a radio screen 1050 wide", GaugeDialect::Fsx, 1050, 300, PixelRect{0, 74, 320, 165}},
        {"too tall", GaugeDialect::Fsx, 400, 400, PixelRect{80, 0, 320, 240}},
        {"one pixel too wide", GaugeDialect::Fsx, 321, 10, PixelRect{0, 115, 320, 125}},
        {"fits", GaugeDialect::Fsx, 320, 240, std::nullopt},
        {"the engine's dialect cuts it", GaugeDialect::Strict, 1050, 300, std::nullopt},
    };
    for (const auto& c : cases) {
        GaugeDocument document;
        document.dialect = c.dialect;
        document.canvasWidth = c.backgroundWidth;
        document.canvasHeight = c.backgroundHeight;
        const std::optional<PixelRect> rect = ShrunkFaceRect(document);
        ASSERT_EQ(rect.has_value(), c.rect.has_value()) << c.what;
        if (!rect) continue;
        EXPECT_EQ((std::tuple{rect->left, rect->top, rect->right, rect->bottom}),
                  (std::tuple{c.rect->left, c.rect->top, c.rect->right, c.rect->bottom}))
            << c.what;
        EXPECT_EQ(GaugeFrameOrigin(document), (std::pair{c.rect->left, c.rect->top})) << c.what;
    }
}

TEST(GaugeFace, EachShrunkPixelIsTheAverageOfWhatItCovers) {
    // A 4 x 2 face of which 3 x 2 was drawn: red, red, blue on top, black, black, white below;
    // its last column lies beyond what was drawn and counts as black.
    const PixelImage face{3, 2, {0xFF0000, 0xFF0000, 0x0000FF, 0x000000, 0x000000, 0xFFFFFF}};
    PixelImage frame{4, 2, std::vector<uint32_t>(8, 0x123456)};
    ShrinkFace(frame, {1, 0, 3, 1}, face, 4, 2);
    EXPECT_EQ(frame.pixels[1], 0x800000u);  // two red of four pixels, two black
    EXPECT_EQ(frame.pixels[2], 0x404080u);  // blue, white and two beyond
    EXPECT_EQ(frame.pixels[0], 0x123456u);  // outside the rectangle
    EXPECT_EQ(frame.pixels[4 + 1], 0x123456u);
}
