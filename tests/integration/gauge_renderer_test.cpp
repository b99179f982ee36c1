// Frames drawn by the gauge renderer into a 320 x 240 24-bit bitmap, read back pixel by pixel.
#include "gauge/gauge_renderer.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Builds a loaded image whose pixels beyond those listed repeat the last one listed, or are zero
// when none are, so Image(40, 20, {kKey}) is 800 key pixels and Image(2, 1, {kRed, kKey}) keeps
// exactly its two.
CGaugeImage Image(int width, int height, std::initializer_list<uint32_t> pixels, float axisX = 0, float axisY = 0) {
    CGaugeImage image;
    image.loaded = true;
    image.pixels = PixelImage{width, height, std::vector<uint32_t>(pixels)};
    image.pixels.pixels.resize(size_t(width) * size_t(height), pixels.size() ? *(pixels.end() - 1) : 0);
    image.axisX = axisX;
    image.axisY = axisY;
    return image;
}

// The gauge page's frame, read and written pixel by pixel.
struct Frame {
    // Pixels are row-major: (x, y) is y whole frame widths in, plus x.
    PixelImage image = NewGaugeFrame();
    uint32_t At(int x, int y) const { return image.pixels[size_t(y) * kGaugeFrameWidth + size_t(x)]; }
    void Set(int x, int y, uint32_t rgb) { image.pixels[size_t(y) * kGaugeFrameWidth + size_t(x)] = rgb; }
};

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kKey = 0x010101, kGray = 0x404040;

// A renderer whose background (w x h, all transparent key) gives the element canvases their size.
CGaugeRenderer Transparent(int width, int height) {
    CGaugeRenderer renderer;
    renderer.Document().background = Image(width, height, {kKey});
    return renderer;
}

// Sizes the new element's canvas by the background, so the background has to be set before this is
// called.
CGaugeElement& AddElement(CGaugeRenderer& renderer) {
    const CGaugeImage& background = renderer.Document().background;
    renderer.Document().elements.push_back(std::make_unique<CGaugeElement>(background.Width(), background.Height()));
    return *renderer.Document().elements.back();
}

}  // namespace

// With ImageSizes of 280 x 200 the gauge sits at x 320 - 280 = 40 and y (240 - 200) / 2 = 20:
// flush right, centred down. The key pixel at (41, 20) is not drawn over.
TEST(GaugeRenderer, ImageSizesPlaceTheGaugeAndTheBackgroundKeepsItsKey) {
    CGaugeRenderer renderer;
    renderer.Document().background = Image(2, 1, {kRed, kKey});
    renderer.Document().largeWidth = 280;
    renderer.Document().largeHeight = 200;
    Frame frame;
    frame.Set(41, 20, kGray);
    renderer.Render(frame.image);
    EXPECT_EQ(renderer.Origin(), (std::pair<int, int>{40, 20}));
    EXPECT_EQ(frame.At(40, 20), kRed);
    EXPECT_EQ(frame.At(41, 20), kGray);  // left as it was
}

// The background's 100 x 50 places it the same way: x 320 - 100 = 220, y (240 - 50) / 2 = 95, so
// its last pixel lands at (319, 144).
TEST(GaugeRenderer, WithoutImageSizesTheBackgroundPlacesTheGauge) {
    CGaugeRenderer renderer;
    renderer.Document().background = Image(100, 50, {kBlue});
    Frame frame;
    renderer.Render(frame.image);
    EXPECT_EQ(renderer.Origin(), (std::pair<int, int>{220, 95}));
    EXPECT_EQ(frame.At(220, 95), kBlue);
    EXPECT_EQ(frame.At(319, 144), kBlue);
    EXPECT_EQ(frame.At(219, 95), 0u);
}

// The shift of 10.7 moves the element from x 5 by 10 whole pixels to x 15, not 16. With scaleY
// zero it stays on row 5.
TEST(GaugeRenderer, ShiftWithoutRotationMovesByWholePixels) {
    CGaugeRenderer renderer = Transparent(40, 20);
    CGaugeElement& e = AddElement(renderer);
    e.x = 5;
    e.y = 5;
    e.hasImage = true;
    e.image = Image(1, 1, {kGreen});
    e.hasShift = true;
    e.shiftExpression = L"107 10 / ";  // 10.7: the language has whole numbers only
    e.scaleY = 0;
    Frame frame;
    renderer.Render(frame.image);
    const auto [ox, oy] = renderer.Origin();
    EXPECT_EQ(frame.At(ox + 15, oy + 5), kGreen);
    EXPECT_EQ(frame.At(ox + 16, oy + 5), 0u);
}

// Exactly 0.1 stays hidden and 0.11 shows, so the visibility value must be strictly above one
// tenth. The expression's length is printed to tell the two cases apart.
TEST(GaugeRenderer, VisibilityAboveOneTenthShows) {
    for (const auto& [expression, shown] : {std::pair{L"1 10 / ", false}, std::pair{L"11 100 / ", true}}) {
        CGaugeRenderer renderer = Transparent(20, 20);
        CGaugeElement& e = AddElement(renderer);
        e.hasImage = true;
        e.image = Image(1, 1, {kRed});
        e.hasVisibility = true;
        e.visibilityExpression = expression;
        Frame frame;
        renderer.Render(frame.image);
        const auto [ox, oy] = renderer.Origin();
        EXPECT_EQ(frame.At(ox, oy), shown ? kRed : 0u) << std::wstring(expression).size();
    }
}

// The axis (0, 0.5) pivots the 6 x 1 needle at the middle of its left end. A quarter turn puts the
// blue tip, five pixels out, at (10, 15) below the pivot, and leaves (14, 10), where the unturned
// needle would be, empty.
TEST(GaugeRenderer, QuarterTurnClockwiseForHalfPi) {
    CGaugeRenderer renderer = Transparent(40, 40);
    CGaugeElement& e = AddElement(renderer);
    e.x = 10;
    e.y = 10;
    e.hasImage = true;
    e.image = Image(6, 1, {kRed, kRed, kRed, kRed, kRed, kBlue}, 0, 0.5f);  // a needle pointing right
    e.hasRotation = true;
    e.rotationExpression = L"pi 2 / ";
    Frame frame;
    renderer.Render(frame.image);
    const auto [ox, oy] = renderer.Origin();
    // Turned clockwise the needle points down from its pivot, and no longer to the right.
    EXPECT_EQ(frame.At(ox + 10, oy + 12), kRed);
    EXPECT_EQ(frame.At(ox + 10, oy + 15), kBlue);
    EXPECT_EQ(frame.At(ox + 14, oy + 10), 0u);
}

// Only the area left of the gauge (x below 220) is counted. The same frame is drawn again after
// ids 1 and 6 are added: id 1's label shows in the top 40 rows, id 6's in the bottom 40, and
// nothing in between.
TEST(GaugeRenderer, LabelsOnlyForTheSixButtons) {
    CGaugeRenderer renderer;
    renderer.Document().background = Image(100, 50, {kKey});
    renderer.Document().buttonBindings.push_back({7, L"XX", L"", 0, 700, 0x0000FF});
    Frame frame;
    renderer.Render(frame.image);
    auto countRed = [&](int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < 220; ++x) count += frame.At(x, y) == kRed ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(countRed(0, 240), 0);  // id 7 has no place
    renderer.Document().buttonBindings.push_back({1, L"NAV", L"", 0, 700, 0x0000FF});
    renderer.Document().buttonBindings.push_back({6, L"COM", L"", 0, 400, 0x0000FF});
    renderer.Render(frame.image);
    EXPECT_GT(countRed(0, 40), 0);     // the top row
    EXPECT_GT(countRed(200, 240), 0);  // the bottom row
    EXPECT_EQ(countRed(40, 200), 0);
}

// Either way the 40-wide gauge sits at x 320 - 40 = 280, and Origin already gives that before the
// first Render. Two renders, shifted by 0 and then by 10, must wipe the first needle at x 5 inside
// the gauge. The gray pixel just left of the gauge must stay.
TEST(GaugeRenderer, AGaugeWithoutABackgroundIsClearedWithinItsAreaEveryFrame) {
    // Placed by its canvas (a gauge of the simulator's dialect with a Size) or by ImageSizes.
    for (const bool sized : {false, true}) {
        CGaugeRenderer renderer;
        GaugeDocument& document = renderer.Document();
        (sized ? document.largeWidth : document.canvasWidth) = 40;
        (sized ? document.largeHeight : document.canvasHeight) = 20;
        document.elements.push_back(std::make_unique<CGaugeElement>(40, 20));
        CGaugeElement& e = *document.elements.back();
        e.x = 5;
        e.y = 5;
        e.hasImage = true;
        e.image = Image(1, 1, {kGreen});
        e.hasShift = true;
        e.scaleY = 0;
        Frame frame;
        const auto [ox, oy] = renderer.Origin();
        ASSERT_EQ(ox, 280) << sized;
        frame.Set(ox - 1, oy, kGray);  // the labels' strip, outside the gauge
        for (const wchar_t* shift : {L"0 ", L"10 "}) {
            e.shiftExpression = shift;
            renderer.Render(frame.image);
        }
        EXPECT_EQ(frame.At(ox + 15, oy + 5), kGreen) << sized;
        EXPECT_EQ(frame.At(ox + 5, oy + 5), 0u) << "the needle of the frame before stayed; sized " << sized;
        EXPECT_EQ(frame.At(ox - 1, oy), kGray) << sized;
    }
}
