#include "gauge/gauge_geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

NonlinearityPoint Point(float value, float angle, float x = 0, float y = 0) { return {value, x, y, angle}; }

// A 4 x 4 target as text, one letter a pixel: the source's pixels A to D, "." for untouched.
std::string Picture(const PixelImage& target) {
    std::string text;
    for (const uint32_t pixel : target.pixels) {
        text += pixel == 0x00FF0000u ? 'A' : pixel == kKeyNearBlack ? 'B' : pixel == 0x0000FF00u ? 'C'
              : pixel == 0x00000000u ? 'D' : '.';
    }
    return text;
}

}  // namespace

TEST(GaugeGeometry, RotationWithoutATableIsInRadiansClockwise) {
    const std::vector<NonlinearityPoint> none;
    EXPECT_NEAR(RotationAngleFor(3.1415927f / 2, none), 270.0f, 1e-3);  // a quarter turn clockwise
    EXPECT_NEAR(RotationAngleFor(-3.1415927f / 2, none), 90.0f, 1e-3);
    EXPECT_NEAR(RotationAngleFor(-2 * 3.1415927f, none), 360.0f, 1e-3);  // above 360 is brought to (0, 360]
    EXPECT_EQ(RotationAngleFor(0, none), 0.0f);
    EXPECT_EQ(RotationAngleFor(NAN, none), 0.0f);
    const float huge = RotationAngleFor(-1e30f, none);
    EXPECT_TRUE(huge > 0 && huge <= 360);
    EXPECT_EQ(ClampToLimits(-1, true, 0, true, 260), 0.0f);  // with minimum 0, -1 is drawn as 0
    EXPECT_EQ(ClampToLimits(300, true, 0, true, 260), 260.0f);
    EXPECT_EQ(ClampToLimits(-5, false, 0, true, 260), -5.0f);
}

TEST(GaugeGeometry, TableInterpolatesBearings) {
    // Bearings 350 and 10: the second is raised to 370, so 50 gives 360 and the angle 90 - 360.
    const std::vector<NonlinearityPoint> wrap = {Point(0, 350), Point(100, 10)};
    EXPECT_NEAR(RotationAngleFor(50, wrap), 90.0f, 1e-4);

    // Below the first point: along the first-to-last line, not the first segment.
    const std::vector<NonlinearityPoint> table = {Point(0, 0), Point(10, 90), Point(100, 180)};
    EXPECT_NEAR(RotationAngleFor(5, table), 90.0f - 45.0f, 1e-4);       // first segment
    EXPECT_NEAR(RotationAngleFor(55, table), 90.0f - 135.0f + 360, 1e-3);  // second segment
    EXPECT_NEAR(RotationAngleFor(-10, table), 90.0f + 18.0f, 1e-3);     // slope 180/100 from the first point
}

TEST(GaugeGeometry, ShiftFollowsScaleOrTable) {
    EXPECT_EQ(ShiftOffsetFor(2, {}, 50, 0), (std::pair<float, float>{100, 0}));
    const std::vector<NonlinearityPoint> table = {Point(0, 0, 10, 20), Point(10, 0, 30, 60)};
    const auto [dx, dy] = ShiftOffsetFor(5, table, 1, 1);
    EXPECT_FLOAT_EQ(dx, 20);
    EXPECT_FLOAT_EQ(dy, 40);
}

TEST(GaugeGeometry, BearingsOfTablePoints) {
    EXPECT_FLOAT_EQ(BearingFrom(50, 50, 60, 50), 90);    // right
    EXPECT_FLOAT_EQ(BearingFrom(50, 50, 50, 60), 180);   // down
    EXPECT_FLOAT_EQ(BearingFrom(50, 50, 40, 40), 315);
    EXPECT_FLOAT_EQ(BearingFrom(50, 50, 50, 40), 0);     // up
    EXPECT_FLOAT_EQ(BearingFrom(50, 50, 40, 50), 270);   // left
    EXPECT_FLOAT_EQ(BearingFrom(50, 50, 50, 50), 0);     // the element's own position
}

TEST(GaugeGeometry, TransformsComposeInOrder) {
    // Image axis (10, 5) lands on the target (100, 50); a shift moves the image point axis + shift there.
    const Transform3x3 m = ElementTransform(2, 0, 10, 5, 0, 100, 50);
    const auto [x, y] = Apply(m, 12, 5);
    EXPECT_FLOAT_EQ(x, 100);
    EXPECT_FLOAT_EQ(y, 50);
    // 90 degrees about the origin: with y down, (1, 0) goes to (0, -1), up on the screen.
    const auto [rx, ry] = Apply(RotateAbout(IdentityTransform(), 90, 0, 0), 1, 0);
    EXPECT_NEAR(rx, 0, 1e-6);
    EXPECT_NEAR(ry, -1, 1e-6);
    Transform3x3 inverse;
    ASSERT_TRUE(Invert(m, inverse));
    const auto [ix, iy] = Apply(inverse, 100, 50);
    EXPECT_NEAR(ix, 12, 1e-4);
    EXPECT_NEAR(iy, 5, 1e-4);
    const Transform3x3 flat = {{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}}};
    EXPECT_FALSE(Invert(flat, inverse));
}

TEST(GaugeGeometry, DrawingTakesNearestSourcePixelsAndLeavesOutBlack) {
    PixelImage source{2, 2, {0x00FF0000, 0x00000000, 0x0000FF00, 0x000000FF}};
    PixelImage canvas{4, 4, std::vector<uint32_t>(16, 0x00121212)};
    DrawTransformed(canvas, source, {0, 0, 2, 2}, TranslationTransform(1, 1), CopyMode::KeyBlack);
    EXPECT_EQ(canvas.pixels[1 * 4 + 1], 0x00FF0000u);
    EXPECT_EQ(canvas.pixels[1 * 4 + 2], 0x00121212u);  // black source pixel left out
    EXPECT_EQ(canvas.pixels[2 * 4 + 1], 0x0000FF00u);
    EXPECT_EQ(canvas.pixels[2 * 4 + 2], 0x000000FFu);
    EXPECT_EQ(canvas.pixels[0], 0x00121212u);

    // A half turn about the canvas centre mirrors the image in both directions.
    PixelImage turned{2, 2, std::vector<uint32_t>(4, 0)};
    DrawTransformed(turned, source, {0, 0, 2, 2}, RotateAbout(IdentityTransform(), 180, 1, 1), CopyMode::KeyBlack);
    EXPECT_EQ(turned.pixels[3], 0x00FF0000u);
    EXPECT_EQ(turned.pixels[0], 0x000000FFu);

    // A zero size draws nothing; alpha blends.
    PixelImage untouched{2, 2, std::vector<uint32_t>(4, 7)};
    DrawTransformed(untouched, source, {0, 0, 0, 2}, IdentityTransform(), CopyMode::KeyBlack);
    EXPECT_EQ(untouched.pixels, std::vector<uint32_t>(4, 7));
    PixelImage half{1, 1, {0x00000000}};
    DrawTransformed(half, PixelImage{1, 1, {0x80FF0000}}, {0, 0, 1, 1}, IdentityTransform(), CopyMode::Alpha);
    EXPECT_EQ(half.pixels[0] & 0x00FFFFFF, 0x00800000u);

    // A window of the source keeps its place under the transform; a clip leaves out what falls
    // outside its rectangle; near-black is the mask's key.
    PixelImage windowed{4, 4, std::vector<uint32_t>(16, 0)};
    DrawTransformed(windowed, source, {1, 1, 2, 2}, TranslationTransform(1, 1), CopyMode::KeyBlack);
    EXPECT_EQ(windowed.pixels[2 * 4 + 2], 0x000000FFu);
    EXPECT_EQ(windowed.pixels[1 * 4 + 1], 0u);
    PixelImage clipped{4, 4, std::vector<uint32_t>(16, 0)};
    const DrawClip clip{TranslationTransform(-2, -1), 2, 2};  // canvas columns 2-3, rows 1-2
    DrawTransformed(clipped, source, {0, 0, 2, 2}, TranslationTransform(1, 1), CopyMode::KeyBlack, &clip);
    EXPECT_EQ(clipped.pixels[1 * 4 + 1], 0u);
    EXPECT_EQ(clipped.pixels[2 * 4 + 1], 0u);
    EXPECT_EQ(clipped.pixels[2 * 4 + 2], 0x000000FFu);
    PixelImage keyed{2, 1, {5, 5}};
    DrawTransformed(keyed, PixelImage{2, 1, {kKeyNearBlack, 0}}, {0, 0, 2, 1}, IdentityTransform(),
                    CopyMode::KeyNearBlack);
    EXPECT_EQ(keyed.pixels, (std::vector<uint32_t>{5, 0}));
}

TEST(GaugeGeometry, CopiesClipToBothImagesAtAnyCoordinates) {
    // A B / C D, where B is the near-black key of backgrounds and D is black.
    const PixelImage source{2, 2, {0x00FF0000u, kKeyNearBlack, 0x0000FF00u, 0x00000000u}};
    struct Case {
        const char* what;
        int x, y, sourceX, sourceY, width, height;
        CopyMode mode;
        const char* picture;  // the target's four rows, top to bottom
    };
    const Case cases[] = {
        {"inside, black left out", 1, 1, 0, 0, 2, 2, CopyMode::KeyBlack, "....  .AB.  .C..  ...."},
        {"near-black left out", 1, 1, 0, 0, 2, 2, CopyMode::KeyNearBlack, "....  .A..  .CD.  ...."},
        {"over the top-left edge", -1, -1, 0, 0, 2, 2, CopyMode::KeyBlack, "....  ....  ....  ...."},
        {"over the bottom-right edge", 3, 3, 0, 0, 2, 2, CopyMode::KeyBlack, "....  ....  ....  ...A"},
        {"window partly outside the source", 0, 0, -1, 0, 2, 2, CopyMode::KeyBlack, ".A..  .C..  ....  ...."},
        {"window wider than both images", 0, 0, 0, 0, INT_MAX, INT_MAX, CopyMode::KeyBlack,
         "AB..  C...  ....  ...."},
        {"negative size", 0, 0, 0, 0, -2, 2, CopyMode::KeyBlack, "....  ....  ....  ...."},
        {"target at the largest coordinates", INT_MAX, INT_MAX, 0, 0, 2, 2, CopyMode::KeyBlack,
         "....  ....  ....  ...."},
        {"target at the smallest coordinates", INT_MIN, INT_MIN, 0, 0, INT_MAX, INT_MAX, CopyMode::KeyBlack,
         "....  ....  ....  ...."},
        {"source window at the largest coordinates", 0, 0, INT_MAX, INT_MAX, 2, 2, CopyMode::KeyBlack,
         "....  ....  ....  ...."},
        {"source window at the smallest coordinates", 0, 0, INT_MIN, INT_MIN, INT_MAX, INT_MAX,
         CopyMode::KeyBlack, "....  ....  ....  ...."},
    };
    for (const Case& c : cases) {
        PixelImage target{4, 4, std::vector<uint32_t>(16, 0x00121212u)};
        CopyRegion(target, source, c.x, c.y, c.sourceX, c.sourceY, c.width, c.height, c.mode);
        std::string expected = c.picture;
        std::erase(expected, ' ');
        EXPECT_EQ(Picture(target), expected) << c.what;
    }
}
