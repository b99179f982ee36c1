// An element's text: what the file says reaches the rasterizer, the string drawn again only when
// what it shows changes, and the pixels placed at the element's position within the canvas.
#include "gauge/gauge_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "gauge/gauge_model.h"
#include "gauge/gauge_text_reader.h"
#include "gauge/gauge_variables.h"
#include "support/xml_node.h"

// Read on failure in place of the bytes of the style.
void PrintTo(const GaugeTextStyle& s, std::ostream* out) {
    *out << std::string(s.fontFace.begin(), s.fontFace.end()) << " " << s.fontHeight << "px w" << s.fontWeight
         << std::hex << " color " << s.color << " background " << s.hasBackground << "/" << s.backgroundColor
         << std::dec << " box " << s.width << "x" << s.height << " align " << int(s.horizontal) << ","
         << int(s.vertical) << " length " << s.length;
}

namespace {

// Narrows each character on its own, which is enough for the ASCII strings in these tests.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A tree of one element's name, attributes, text and children, which Build turns into a CXmlNode.
struct N {
    std::wstring name;
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    std::wstring text;
    std::vector<N> children;
};

// Children are appended with AddChild in order, so the built tree keeps the order given in the
// description.
void Build(const N& description, CXmlNode& node) {
    node.SetName(description.name);
    node.SetText(description.text);
    for (const auto& [name, value] : description.attributes) node.SetAttribute(name, value);
    for (const N& child : description.children) Build(child, *node.AddChild());
}

// Draws the part of a box of the style's size in its colour, all opaque but the box's bottom
// row; records each call.
class FakeRasterizer final : public IGaugeTextRasterizer {
public:
    // The image has the size of the requested part and is filled with the style's colour made
    // opaque by 0xFF000000. Its last row is cleared only when the part reaches the box's bottom
    // (part.bottom equal to style.height), so each test can see that transparent pixels are
    // skipped.
    PixelImage Rasterize(const std::wstring& text, const GaugeTextStyle& style, const PixelRect& part) override {
        calls.push_back({text, style});
        parts.push_back(part);
        const int width = part.right - part.left, height = part.bottom - part.top;
        // Both sides are converted to size_t before multiplying, so the pixel count is computed in
        // size_t and not in int.
        PixelImage image{width, height, std::vector<uint32_t>(size_t(width) * size_t(height), 0xFF000000u | style.color)};
        if (part.bottom == style.height) {
            for (int x = 0; x < width; ++x) image.pixels[size_t(height - 1) * size_t(width) + x] = 0;
        }
        return image;
    }
    std::vector<std::pair<std::wstring, GaugeTextStyle>> calls;
    std::vector<PixelRect> parts;
};

// The rasterizer is a shared_ptr because the read document keeps it as its text rasterizer while
// the test reads its record of calls.
struct Loaded {
    GaugeDocument document;
    std::shared_ptr<FakeRasterizer> rasterizer = std::make_shared<FakeRasterizer>();
    std::vector<std::wstring> expressions;
};

// Reads the root with a 100 x 80 background and the fake rasterizer.
void Read(const N& root, Loaded& loaded, GaugeDialect dialect = GaugeDialect::Fsx, bool withRasterizer = true) {
    CXmlNode node;
    Build(root, node);
    GaugeLoadServices services;
    // Every image name loads as a 100 x 80 image of zero pixels. That is the canvas all the
    // clipping cases below reckon from.
    services.loadImage = [](CGaugeImage& image, const std::wstring&, float, float, bool) {
        image.Keep(PixelImage{100, 80, std::vector<uint32_t>(100 * 80, 0)}, 0, 0, false);
        return true;
    };
    services.registerExpression = [&](const std::wstring& e, GaugeDialect d) {
        // Each registered expression is tagged with its dialect, so a test can check both what was
        // registered and under which dialect.
        loaded.expressions.push_back(e + (d == GaugeDialect::Fsx ? L" [fsx]" : L" [default]"));
    };
    // Leaving textRasterizer unset lets a case check that text is not read without a rasterizer.
    if (withRasterizer) services.textRasterizer = loaded.rasterizer;
    // The dialect is set on the document before reading because, as the dialect cases below show,
    // it decides whether text is read at all.
    loaded.document.dialect = dialect;
    ReadGaugeDocument(node, L"C:\\Gauges\\Box\\box.xml", loaded.document, services);
}

// A newer-format gauge with the background image and one element that holds a FloatPosition and
// the given GaugeText children.
N NewerGauge(std::vector<N> textChildren, const wchar_t* position = L"10,20") {
    return {L"SimBase.Document", {}, L"", {{L"SimGauge.Gauge", {}, L"", {
        {L"Image", {{L"Name", L"bg.bmp"}}, L"", {}},
        {L"Element", {}, L"", {
            {L"FloatPosition", {}, position, {}},
            {L"GaugeText", {}, L"", std::move(textChildren)},
        }},
    }}}};
}

// Filled with 0x123456 so that any pixel the drawing writes stands out.
PixelImage Frame() { return PixelImage{kGaugeFrameWidth, kGaugeFrameHeight, std::vector<uint32_t>(320 * 240, 0x123456)}; }

// Pixels are stored row by row, so (x, y) is at y * width + x.
uint32_t At(const PixelImage& frame, int x, int y) { return frame.pixels[size_t(y) * size_t(frame.width) + size_t(x)]; }

}  // namespace

TEST(GaugeText, NewerFormatChildrenMakeTheStyle) {
    Loaded loaded;
    Read(NewerGauge({
             {L"GaugeString", {}, L"%((A:GPS GROUND SPEED, knots))%!03d! KT%((L:Arm, bool))%{if}ARM%{end}", {}},
             {L"Size", {}, L"60.7,14", {}},
             {L"FontFace", {}, L" Courier New ", {}},
             {L"fontheight", {}, L"13", {}},
             {L"FontWeight", {}, L"700", {}},
             {L"FontColor", {}, L"#FFA500", {}},
             {L"BackgroundColor", {}, L"0x102030", {}},
             {L"Transparent", {}, L"False", {}},
             {L"HorizontalAlign", {}, L"RIGHT", {}},
             {L"VerticalAlign", {}, L"top", {}},
             {L"Length", {}, L"9", {}},
             {L"Bright", {}, L"True", {}},
         }),
         loaded);
    ASSERT_EQ(loaded.document.elements.size(), 1u);
    ASSERT_TRUE(loaded.document.elements[0]->text);
    const CGaugeText& text = *loaded.document.elements[0]->text;
    EXPECT_EQ(Narrow(text.GaugeString()), "%((A:GPS GROUND SPEED, knots))%!03d! KT%((L:Arm, bool))%{if}ARM%{end}");
    // The results follow from what is read. The Size of 60.7 becomes a width of 60, and the face
    // is trimmed. The lower-case "fontheight" is still read. The "#" colour reads as written,
    // while "0x102030" comes out as 0x302010. Transparent "False" keeps the background. RIGHT and
    // top map to End and Start.
    GaugeTextStyle expected;
    expected.fontFace = L"Courier New";
    expected.fontHeight = 13;
    expected.fontWeight = 700;
    expected.color = 0xFFA500;
    expected.hasBackground = true;
    expected.backgroundColor = 0x302010;
    expected.width = 60;
    expected.height = 14;
    expected.horizontal = GaugeTextAlign::End;
    expected.vertical = GaugeTextAlign::Start;
    expected.length = 9;
    EXPECT_EQ(text.Style(), expected);
    // Each value's expression is registered once, in order and without its format, under the
    // document's dialect.
    EXPECT_EQ(loaded.expressions,
              (std::vector<std::wstring>{L"(A:GPS GROUND SPEED, knots) [fsx]", L"(L:Arm, bool) [fsx]"}));
}

TEST(GaugeText, BackgroundOnlyWhenGivenAndNotTransparent) {
    const struct {
        const wchar_t* background;  // null for no child
        const wchar_t* transparent;
        bool hasBackground;
    } cases[] = {
        {nullptr, nullptr, false},
        {L"#000080", nullptr, true},
        {L"#000080", L"0", true},
        {L"#000080", L"Yes", false},
        {L"#000080", L"TRUE", false},
        {L"navy", L"False", false},  // a colour it cannot read
        {nullptr, L"False", false},
    };
    // The background shows only when the colour could be read and Transparent is not a true word:
    // "0" keeps it, while "Yes" and "TRUE" drop it. An unreadable colour such as "navy" drops it
    // even with Transparent False.
    for (const auto& c : cases) {
        std::vector<N> children{{L"GaugeString", {}, L"x", {}}};
        if (c.background) children.push_back({L"BackgroundColor", {}, c.background, {}});
        if (c.transparent) children.push_back({L"Transparent", {}, c.transparent, {}});
        Loaded loaded;
        Read(NewerGauge(children), loaded);
        ASSERT_TRUE(loaded.document.elements[0]->text);
        const GaugeTextStyle& style = loaded.document.elements[0]->text->Style();
        EXPECT_EQ(style.hasBackground, c.hasBackground) << (c.background ? Narrow(c.background) : "none");
        if (c.hasBackground) {
            EXPECT_EQ(style.backgroundColor, 0x000080u);
        }
    }
}

// Sizes from a file are drawn into memory: they stay within what a gauge can show.
TEST(GaugeText, SizesStayWithinBounds) {
    const struct {
        const wchar_t* size;
        const wchar_t* fontHeight;
        const wchar_t* fontWeight;
        int width, height, font, weight;
    } cases[] = {
        {L"60,14", L"13", L"700", 60, 14, 13, 700},
        {L"99999,-5", L"1e9", L"5000", 4096, 0, 4096, 1000},
        {L"-1e30,1e30", L"-3", L"-1", 0, 4096, 0, 0},
    };
    for (const auto& c : cases) {
        Loaded loaded;
        Read(NewerGauge({{L"Size", {}, c.size, {}}, {L"FontHeight", {}, c.fontHeight, {}},
                         {L"FontWeight", {}, c.fontWeight, {}}}),
             loaded);
        const GaugeTextStyle& style = loaded.document.elements[0]->text->Style();
        EXPECT_EQ((std::vector<int>{style.width, style.height, style.fontHeight, style.fontWeight}),
                  (std::vector<int>{c.width, c.height, c.font, c.weight}))
            << Narrow(c.size);
    }
}

TEST(GaugeText, ColorForms) {
    const struct {
        const wchar_t* text;
        std::optional<uint32_t> color;
    } cases[] = {
        {L"#FFA500", 0xFFA500}, {L" #ffa500\n", 0xFFA500}, {L"0x00A5FF", 0xFFA500}, {L"0XA5FF", 0xFFA500},
        {L"0x1", 0x010000},     {L"#FFA50", std::nullopt}, {L"#FFA5000", std::nullopt}, {L"0x", std::nullopt},
        {L"0x123456789", std::nullopt}, {L"#GGGGGG", std::nullopt}, {L"orange", std::nullopt}, {L"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadGaugeTextColor(c.text), c.color) << Narrow(c.text);
}

TEST(GaugeText, OlderFormatTextScalesWithTheGauge) {
    Loaded loaded;
    // Positions and sizes in this older gauge come out doubled. Position X 5 becomes element.x 10,
    // and the Text's X 30 and Y 8 become a 60 x 16 box. Center and Bottom map to Center and End.
    Read({L"Gauge", {}, L"", {
             {L"Image", {{L"Name", L"bg.bmp"}, {L"ImageSizes", L"160,160,320,320"}}, L"", {}},
             {L"Element", {}, L"", {
                 {L"Position", {{L"X", L"5"}, {L"Y", L"6"}}, L"", {}},
                 {L"Text", {{L"X", L"30"}, {L"Y", L"8"}, {L"Length", L"4"}, {L"Font", L"Tahoma"},
                            {L"Color", L"#00FF00"}, {L"Adjust", L"Center"}, {L"VerticalAdjust", L"Bottom"}},
                  L"", {{L"String", {}, L"%((L:Hdg, number))%!03d!", {}}}},
             }},
         }},
         loaded);
    ASSERT_TRUE(loaded.document.elements[0]->text);
    const CGaugeElement& element = *loaded.document.elements[0];
    EXPECT_EQ(element.x, 10);
    EXPECT_EQ(Narrow(element.text->GaugeString()), "%((L:Hdg, number))%!03d!");
    GaugeTextStyle expected;
    expected.fontFace = L"Tahoma";
    expected.fontHeight = 16;  // the box's height without a FontSize
    expected.color = 0x00FF00;
    expected.width = 60;
    expected.height = 16;
    expected.horizontal = GaugeTextAlign::Center;
    expected.vertical = GaugeTextAlign::End;
    expected.length = 4;
    EXPECT_EQ(element.text->Style(), expected);
    EXPECT_EQ(loaded.expressions, (std::vector<std::wstring>{L"(L:Hdg, number) [fsx]"}));
}

// The engine's own dialect reads gauges as before: text is none of its elements' parts.
TEST(GaugeText, ReadOnlyInTheSimulatorsDialectWithARasterizer) {
    // The element is read in every case, but its text only in the Fsx dialect and with a
    // rasterizer. Without the text, its expression is not registered.
    const N older{L"Gauge", {}, L"", {
        {L"Image", {{L"Name", L"bg.bmp"}}, L"", {}},
        {L"Element", {}, L"", {{L"Text", {{L"X", L"30"}, {L"Y", L"8"}}, L"", {{L"String", {}, L"%((L:A))", {}}}}}},
    }};
    const N newer = NewerGauge({{L"GaugeString", {}, L"%((L:A))", {}}});
    const struct {
        const char* what;
        const N& root;
        GaugeDialect dialect;
        bool rasterizer;
        bool read;
    } cases[] = {
        {"older, fsx", older, GaugeDialect::Fsx, true, true},
        {"newer, fsx", newer, GaugeDialect::Fsx, true, true},
        {"older, default", older, GaugeDialect::Strict, true, false},
        {"newer, default", newer, GaugeDialect::Strict, true, false},
        {"newer, fsx, no rasterizer", newer, GaugeDialect::Fsx, false, false},
    };
    for (const auto& c : cases) {
        Loaded loaded;
        Read(c.root, loaded, c.dialect, c.rasterizer);
        ASSERT_EQ(loaded.document.elements.size(), 1u) << c.what;
        EXPECT_EQ(loaded.document.elements[0]->text != nullptr, c.read) << c.what;
        EXPECT_EQ(loaded.expressions.size(), c.read ? 1u : 0u) << c.what;
    }
}

TEST(GaugeText, DrawnAgainOnlyWhenTheShownStringChanges) {
    Loaded loaded;
    Read(NewerGauge({{L"GaugeString", {}, L"%((L:Speed, knots))%!03d! KT%((L:Arm, bool))%{if} ARM%{end}", {}},
                     {L"Size", {}, L"40,10", {}}}),
         loaded);
    const CGaugeElement& element = *loaded.document.elements[0];
    GaugeVariables variables;
    const struct {
        float speed, arm;
        const wchar_t* shown;  // what reaches the rasterizer, or null when it is not called
    } frames[] = {
        {7, 0, L"007 KT"}, {7, 0, nullptr},          {7.2f, 0, nullptr}, {7.6f, 0, L"008 KT"},
        {7.6f, 1, L"008 KT ARM"}, {8.4f, 1, nullptr}, {7, 0, L"007 KT"},
    };
    size_t expectedCalls = 0;
    for (const auto& f : frames) {
        variables.Set(L'L', L"Speed", L"", f.speed);
        variables.Set(L'L', L"Arm", L"", f.arm);
        PixelImage frame = Frame();
        element.DrawElement(frame, 200, 30, &variables);
        if (f.shown) ++expectedCalls;
        ASSERT_EQ(loaded.rasterizer->calls.size(), expectedCalls) << f.speed << " " << f.arm;
        if (f.shown) {
            EXPECT_EQ(Narrow(loaded.rasterizer->calls.back().first), Narrow(f.shown));
        }
        // The canvas origin (200, 30) plus the position (10, 20) puts the text's first pixel at
        // (210, 50). It holds the default colour without the alpha byte the fake set.
        EXPECT_EQ(At(frame, 210, 50), 0xFFFFFFu) << "the kept pixels are stamped on every frame";
    }
}

TEST(GaugeText, PlacedAtThePositionWithinTheCanvasAndTheFrame) {
    const struct {
        const char* what;
        int originX, originY;  // of the 100 x 80 canvas in the frame
        const wchar_t* position;
        const wchar_t* size;
        int left, top, right, bottom;  // the lit frame pixels, right and bottom excluded
    } cases[] = {
        // The fake's bottom row is transparent: the box of 4 x 3 lights 4 x 2.
        {"inside", 200, 30, L"10,20", L"4,3", 210, 50, 214, 52},
        {"cut at the canvas's right and bottom", 200, 30, L"98,78", L"4,3", 298, 108, 300, 110},
        {"cut at the canvas's left and top", 200, 30, L"-2,-1", L"4,3", 200, 30, 202, 31},
        {"cut at the frame's right and bottom", 300, 230, L"18,8", L"4,3", 318, 238, 320, 240},
        {"cut at the frame's left and top", -5, -5, L"3,3", L"4,4", 0, 0, 2, 1},
        {"outside the canvas", 200, 30, L"100,0", L"4,3", 0, 0, 0, 0},
        {"far outside", 200, 30, L"2147483647,2147483647", L"4,3", 0, 0, 0, 0},
        {"no box", 200, 30, L"10,20", L"0,3", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        Loaded loaded;
        Read(NewerGauge({{L"GaugeString", {}, L"%(1)", {}}, {L"Size", {}, c.size, {}}, {L"FontColor", {}, L"#FF0000", {}}},
                        c.position),
             loaded);
        GaugeVariables variables;
        PixelImage frame = Frame();
        loaded.document.elements[0]->DrawElement(frame, c.originX, c.originY, &variables);
        // Every frame pixel is checked, so a pixel written outside the canvas or the box also
        // fails the test.
        for (int y = 0; y < kGaugeFrameHeight; ++y) {
            for (int x = 0; x < kGaugeFrameWidth; ++x) {
                const bool lit = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                ASSERT_EQ(At(frame, x, y), lit ? 0xFF0000u : 0x123456u) << c.what << " at " << x << "," << y;
            }
        }
    }
}

// Only what can be seen of a box is drawn and kept: the part within the canvas and the frame,
// however large the box (a few lines of a file would otherwise hold gigabytes).
TEST(GaugeText, OnlyThePartWithinTheCanvasAndTheFrameIsDrawn) {
    const struct {
        const char* what;
        int originX, originY;  // of the 100 x 80 canvas in the frame
        const wchar_t* position;
        const wchar_t* size;
        PixelRect part;  // asked of the rasterizer, in the box's pixels; empty for no call
    } cases[] = {
        {"inside", 200, 30, L"10,20", L"4,3", {0, 0, 4, 3}},
        {"huge box, cut at the canvas", 200, 30, L"10,20", L"4096,4096", {0, 0, 90, 60}},
        {"huge box, cut at the frame", 260, 200, L"10,20", L"4096,4096", {0, 0, 50, 20}},
        {"huge box from above and left", -30, -40, L"-1000,-1000", L"4096,4096", {1030, 1040, 1100, 1080}},
        {"outside the frame", 320, 30, L"10,20", L"4096,4096", {}},
    };
    for (const auto& c : cases) {
        Loaded loaded;
        Read(NewerGauge({{L"GaugeString", {}, L"%(1)", {}}, {L"Size", {}, c.size, {}}}, c.position), loaded);
        GaugeVariables variables;
        PixelImage frame = Frame();
        loaded.document.elements[0]->DrawElement(frame, c.originX, c.originY, &variables);
        if (c.part.Empty()) {
            EXPECT_TRUE(loaded.rasterizer->parts.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(loaded.rasterizer->parts.size(), 1u) << c.what;
        const PixelRect& part = loaded.rasterizer->parts[0];
        EXPECT_EQ(std::vector<int>({part.left, part.top, part.right, part.bottom}),
                  std::vector<int>({c.part.left, c.part.top, c.part.right, c.part.bottom}))
            << c.what;
    }
}

TEST(GaugeText, HiddenElementShowsAndEvaluatesNoText) {
    Loaded loaded;
    // "(L:On, bool)" is unset at first and reads 0, so the element is hidden. Its string assigns
    // to L:Count, so Count shows whether the string was evaluated.
    Read({L"SimBase.Document", {}, L"", {{L"SimGauge.Gauge", {}, L"", {
             {L"Image", {{L"Name", L"bg.bmp"}}, L"", {}},
             {L"Element", {}, L"", {
                 {L"Visibility", {}, L"(L:On, bool)", {}},
                 {L"GaugeText", {}, L"", {{L"GaugeString", {}, L"%(1 (>L:Count, number))", {}}, {L"Size", {}, L"4,4", {}}}},
             }},
         }}}},
         loaded);
    GaugeVariables variables;
    PixelImage frame = Frame();
    loaded.document.elements[0]->DrawElement(frame, 200, 30, &variables);
    EXPECT_EQ(frame.pixels, Frame().pixels);
    EXPECT_TRUE(loaded.rasterizer->calls.empty());
    // While hidden, the frame is untouched, nothing is rasterized, and the assignment in the
    // string never runs.
    EXPECT_EQ(variables.Get(L'L', L"Count", L"number"), 0.0f);

    variables.Set(L'L', L"On", L"", 1);
    loaded.document.elements[0]->DrawElement(frame, 200, 30, &variables);
    EXPECT_EQ(loaded.rasterizer->calls.size(), 1u);
    // Once visible, the string is drawn and evaluated once, so Count becomes 1.
    EXPECT_EQ(variables.Get(L'L', L"Count", L"number"), 1.0f);
}

TEST(GaugeText, LengthCutsTheShownText) {
    GaugeTextStyle style;
    style.width = 2;
    style.height = 2;
    // A Length of 3 keeps the first three characters of the shown "12345 KT".
    style.length = 3;
    auto rasterizer = std::make_shared<FakeRasterizer>();
    CGaugeText text(L"%(12345)%!d! KT", style, rasterizer);
    PixelImage frame = Frame();
    text.Draw(frame, 0, 0, 0, 0, 10, 10, [](std::wstring_view) { return 12345.0f; });
    ASSERT_EQ(rasterizer->calls.size(), 1u);
    EXPECT_EQ(Narrow(rasterizer->calls[0].first), "123");
}
