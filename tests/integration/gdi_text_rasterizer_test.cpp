// Gauge text through the system's font rasterizer: exact colours (no smoothing), a background
// only when asked for, and the alignment in the box.
#include "gauge/gdi_text_rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

GaugeTextStyle Style(int width, int height) {
    GaugeTextStyle style;
    // A 16-pixel font in one fixed colour, so exact-colour counts find the letters.
    style.fontHeight = 16;
    style.color = 0x12AB34;
    style.width = width;
    style.height = height;
    return style;
}

// The whole box.
PixelImage Whole(CGdiTextRasterizer& rasterizer, const std::wstring& text, const GaugeTextStyle& style) {
    // A rect is left, top, right, bottom, so this one covers the whole box.
    return rasterizer.Rasterize(text, style, PixelRect{0, 0, style.width, style.height});
}

size_t Lit(const PixelImage& image, uint32_t color) {
    // Letter pixels are the colour with the top byte fully set, so a count here excludes
    // transparent zeros and any blended value.
    return size_t(std::count(image.pixels.begin(), image.pixels.end(), 0xFF000000u | color));
}

// The gaps between the lit pixels and the box's edges.
struct Gaps {
    int left, top, right, bottom;
};

Gaps LitGaps(const PixelImage& image) {
    // Each gap starts at the box size, which no lit pixel can exceed, so an image with nothing lit
    // reports its full width and height.
    Gaps gaps{image.width, image.height, image.width, image.height};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Any nonzero pixel counts as lit, a background included, so these gaps are only
            // measured on images without one.
            if (image.pixels[size_t(y) * size_t(image.width) + size_t(x)] == 0) continue;
            gaps.left = std::min(gaps.left, x);
            gaps.top = std::min(gaps.top, y);
            // Distances run to the last column and row: with width 120, x = 119 gives a right gap
            // of 0.
            gaps.right = std::min(gaps.right, image.width - 1 - x);
            gaps.bottom = std::min(gaps.bottom, image.height - 1 - y);
        }
    }
    return gaps;
}

}  // namespace

TEST(GdiTextRasterizer, LettersInTheirExactColourOnTransparencyOrTheBackground) {
    CGdiTextRasterizer rasterizer;
    GaugeTextStyle style = Style(80, 20);
    const PixelImage clear = Whole(rasterizer, L"123 KT", style);
    ASSERT_EQ(clear.width, 80);
    ASSERT_EQ(clear.height, 20);
    ASSERT_EQ(clear.pixels.size(), 80u * 20u);
    const size_t letters = Lit(clear, style.color);
    EXPECT_GT(letters, 40u);
    // Every pixel is either exactly the letter colour or 0, so no edge pixel was smoothed into a
    // mix.
    EXPECT_EQ(letters + size_t(std::count(clear.pixels.begin(), clear.pixels.end(), 0u)), clear.pixels.size());

    style.hasBackground = true;
    style.backgroundColor = 0x000080;
    const PixelImage filled = Whole(rasterizer, L"123 KT", style);
    // The background changes no letter pixel and fills every other one.
    EXPECT_EQ(Lit(filled, style.color), letters);
    EXPECT_EQ(Lit(filled, 0x000080), filled.pixels.size() - letters);

    // Black letters are letters too.
    style.color = 0x000000;
    // Black letters are opaque black, which is distinct from the transparent 0, so they count the
    // same as before.
    EXPECT_EQ(Lit(Whole(rasterizer, L"123 KT", style), 0x000000), letters);

    style.hasBackground = false;
    style.fontWeight = 700;
    // A weight of 700 lights more pixels than the default weight does.
    EXPECT_GT(Lit(Whole(rasterizer, L"123 KT", style), 0x000000), letters);
}

TEST(GdiTextRasterizer, NothingToDrawGivesAnEmptyBoxOrNone) {
    CGdiTextRasterizer rasterizer;
    const PixelImage empty = Whole(rasterizer, L"", Style(10, 6));
    EXPECT_EQ(empty.width, 10);
    // Empty text still gives the full 10 by 6 box, all 60 pixels transparent.
    EXPECT_EQ(empty.pixels, std::vector<uint32_t>(60, 0));
    for (const auto& [width, height] : {std::pair{0, 6}, std::pair{10, 0}, std::pair{-1, 6}}) {
        const PixelImage none = Whole(rasterizer, L"x", Style(width, height));
        // A zero or negative width or height gives no pixels at all.
        EXPECT_EQ(none.width * none.height, 0) << width << "x" << height;
        EXPECT_TRUE(none.pixels.empty());
    }
}

TEST(GdiTextRasterizer, AlignsTheLineInTheBox) {
    CGdiTextRasterizer rasterizer;
    const GaugeTextAlign ways[] = {GaugeTextAlign::Start, GaugeTextAlign::Center, GaugeTextAlign::End};
    // gaps[h][v] is indexed by the horizontal way first, then the vertical one.
    Gaps gaps[3][3];
    for (int h = 0; h < 3; ++h) {
        for (int v = 0; v < 3; ++v) {
            GaugeTextStyle style = Style(120, 60);
            style.horizontal = ways[h];
            style.vertical = ways[v];
            gaps[h][v] = LitGaps(Whole(rasterizer, L"HH", style));
        }
    }
    for (int v = 0; v < 3; ++v) {
        EXPECT_LE(gaps[0][v].left, 3) << "left " << v;
        EXPECT_LE(gaps[2][v].right, 3) << "right " << v;
        // Centred text leaves left and right gaps within 2 pixels of each other.
        EXPECT_LE(std::abs(gaps[1][v].left - gaps[1][v].right), 2) << "centred " << v;
    }
    for (int h = 0; h < 3; ++h) {
        // The font's cell holds room above and below the capitals, so the edges are not reached.
        EXPECT_LT(gaps[h][0].top + 15, gaps[h][1].top) << "top " << h;
        EXPECT_LT(gaps[h][2].bottom + 15, gaps[h][1].bottom) << "bottom " << h;
        // In the 60-pixel-high box, vertically centred text leaves top and bottom gaps within 4
        // pixels of each other.
        EXPECT_LE(std::abs(gaps[h][1].top - gaps[h][1].bottom), 4) << "centred " << h;
    }
}

// A part holds exactly the pixels the whole box holds there, and takes no more memory than the
// part: a box far larger than the frame costs only what is shown of it.
TEST(GdiTextRasterizer, APartOfTheBoxIsThatPartOfTheWhole) {
    CGdiTextRasterizer rasterizer;
    GaugeTextStyle style = Style(120, 60);
    style.horizontal = GaugeTextAlign::Center;
    style.hasBackground = true;
    style.backgroundColor = 0x000080;
    const PixelImage whole = Whole(rasterizer, L"HH 88", style);
    ASSERT_EQ(whole.pixels.size(), 120u * 60u);
    for (const PixelRect part : {PixelRect{0, 0, 120, 60}, PixelRect{50, 20, 70, 40}, PixelRect{0, 25, 61, 26},
                                 PixelRect{119, 59, 120, 60}, PixelRect{30, 0, 90, 60}}) {
        const PixelImage piece = rasterizer.Rasterize(L"HH 88", style, part);
        // A part's size is right minus left and bottom minus top, so the corner part is one pixel.
        ASSERT_EQ(piece.width, part.right - part.left) << part.left << "," << part.top;
        ASSERT_EQ(piece.height, part.bottom - part.top) << part.left << "," << part.top;
        for (int y = part.top; y < part.bottom; ++y) {
            for (int x = part.left; x < part.right; ++x) {
                ASSERT_EQ(piece.pixels[size_t(y - part.top) * size_t(piece.width) + size_t(x - part.left)],
                          whole.pixels[size_t(y) * 120u + size_t(x)])
                    << "part " << part.left << "," << part.top << " at " << x << "," << y;
            }
        }
    }
    // A part starting left of the box, one ending past its right edge, or one of zero width gives
    // no pixels.
    for (const PixelRect outside : {PixelRect{-1, 0, 10, 10}, PixelRect{0, 0, 121, 10}, PixelRect{5, 5, 5, 9}}) {
        EXPECT_TRUE(rasterizer.Rasterize(L"HH 88", style, outside).pixels.empty()) << outside.left << "," << outside.right;
    }

    GaugeTextStyle huge = Style(4096, 4096);
    huge.fontHeight = 4096;
    const PixelImage seen = rasterizer.Rasterize(L"8", huge, PixelRect{1800, 1800, 2120, 2040});
    // Only the 320 by 240 part is held, not the 4096 by 4096 box.
    EXPECT_EQ(seen.pixels.size(), 320u * 240u);
}
