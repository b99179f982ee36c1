/*
 * Tests for reading gauge XML into a GaugeDocument: number and pair parsing, scaling in the older
 * format, nonlinearity angles, odd children, arrow pairs from mouse areas, the newer format, and
 * refusing an unknown root. Each test describes a tree with N values. Read turns the tree into a
 * CXmlNode through Build and passes it to ReadGaugeDocument along with a FakeServices. The
 * assertions then check both the document and what the fake recorded: loaded images, expressions,
 * events and traces. Image sizes come from fake.sizes, keyed by full path, so each test supplies
 * the bitmap sizes the reader asks for.
 */
#include "gauge/gauge_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/xml_node.h"
#include "tests/unit/gauge_tree_fixture.h"

namespace {

// The default path puts the gauge file in C:\Gauges\Speed. The tests expect older-format image
// names to resolve under its 1024 subfolder, and newer-format names to resolve directly beside the
// file.
bool Read(const N& root, GaugeDocument& document, FakeServices& fake,
          const std::wstring& path = L"C:\\Gauges\\Speed\\speed.xml") {
    CXmlNode node;
    Build(root, node);
    return ReadGaugeDocument(node, path, document, fake.Services());
}

// The full path at which the reader asks for the background's bitmap size. Tests map it to 153 by
// 140, which becomes each later element's canvas.
const std::wstring kBackground = L"C:\\Gauges\\Speed\\1024\\bg.bmp";

// The ImageSizes attribute is added only when sizes is non-empty, so the default call gives a
// background with no size pair at all.
N Background(const std::wstring& sizes = L"") {
    N image{L"Image", {{L"Name", L"bg.bmp"}}, L"", {}};
    if (!sizes.empty()) image.attributes.push_back({L"ImageSizes", sizes});
    return image;
}

// Every value here is one the scaling tests multiply. Position is 10,20, the axis is 1,2, the
// nonlinearity X is 20 and the shift scale is 4,0. The nonlinearity Y equals the position Y, so
// the bearing is 90. Shift has only a Minimum, so hasShiftMaximum must stay false.
N ScaledElement() {
    return {L"Element", {}, L"", {
        {L"Position", {{L"X", L"10"}, {L"Y", L"20"}}, L"", {}},
        {L"Image", {{L"Name", L"needle.bmp"}, {L"Alpha", L"yes"}}, L"", {
            {L"Axis", {{L"X", L"1"}, {L"Y", L"2"}}, L"", {}},
            {L"Nonlinearity", {}, L"", {{L"Item", {{L"Value", L"5"}, {L"X", L"20"}, {L"Y", L"20"}}, L"", {}}}},
        }},
        {L"Shift", {}, L"", {
            {L"Value", {{L"Minimum", L"-3"}}, L"(A:Var,number)", {}},
            {L"Scale", {{L"X", L"4"}, {L"Y", L"0"}}, L"", {}},
        }},
    }};
}

}  // namespace

TEST(GaugeModel, NumberRules) {
    // Leading blanks are skipped and trailing text is ignored, so "  12.5abc" reads as 12.5. Text
    // with no number reads as 0.
    EXPECT_FLOAT_EQ(ReadGaugeNumber(L"  12.5abc"), 12.5f);
    EXPECT_FLOAT_EQ(ReadGaugeNumber(L"abc"), 0.0f);
    EXPECT_EQ(ReadGaugePair(L"3.5, 4"), (std::pair<float, float>{3.5f, 4.0f}));
    EXPECT_EQ(ReadGaugePair(L"1,2,\t\n 3"), (std::pair<float, float>{1.0f, 3.0f}));  // split at the last comma
    EXPECT_EQ(ReadGaugePair(L"7"), (std::pair<float, float>{7.0f, 0.0f}));
    // Values are truncated toward zero, so -2.9 gives -2. Values beyond the int range clamp to
    // INT32_MAX, and NaN gives 0.
    EXPECT_EQ(TruncateToInt32(-2.9f), -2);
    EXPECT_EQ(TruncateToInt32(1e20f), INT32_MAX);
    EXPECT_EQ(TruncateToInt32(NAN), 0);

    GaugeDocument sizes;
    // Blanks around each value are ignored, so four values fill small width, small height, large
    // width and large height in that order.
    ReadImageSizes(L" 160, 120,320 ,240", sizes);
    EXPECT_EQ((std::vector<int>{sizes.smallWidth, sizes.smallHeight, sizes.largeWidth, sizes.largeHeight}),
              (std::vector<int>{160, 120, 320, 240}));
    ReadImageSizes(L"320,200", sizes);  // taken from the right
    // The small fields become 0 rather than keeping the 160 and 120 from the previous call.
    EXPECT_EQ((std::vector<int>{sizes.smallWidth, sizes.smallHeight, sizes.largeWidth, sizes.largeHeight}),
              (std::vector<int>{0, 0, 320, 200}));
}

TEST(GaugeModel, OlderFormatScalesFromSmallToLargeSize) {
    struct Case {
        const wchar_t* sizes;
        float factor;
    };
    // The factor is large width over small width: 320/160 gives 2. When the small width is 0, no
    // scaling is applied and the factor stays 1.
    for (const Case c : {Case{L"160,160,320,320", 2.0f}, Case{L"0,0,320,320", 1.0f}}) {
        FakeServices fake;
        // The canvas takes the background bitmap's real size, not the ImageSizes numbers.
        fake.sizes[kBackground] = {153, 140};
        GaugeDocument document;
        EXPECT_TRUE(Read({L"Gauge", {{L"Name", L"Speed"}}, L"", {Background(c.sizes), ScaledElement()}}, document, fake));
        ASSERT_EQ(document.elements.size(), 1u);
        const CGaugeElement& e = *document.elements[0];
        EXPECT_EQ(e.canvasWidth, 153);
        EXPECT_EQ(e.canvasHeight, 140);
        // With factor 2, x goes from 10 to 20 and y from 20 to 40. With factor 1 they stay as
        // written.
        EXPECT_EQ(e.x, int(10 * c.factor));
        EXPECT_EQ(e.y, int(20 * c.factor));
        EXPECT_FLOAT_EQ(fake.images.back().axisX, 1 * c.factor);  // what the image was loaded with
        EXPECT_FLOAT_EQ(e.scaleX, 4 * c.factor);
        ASSERT_EQ(e.nonlinearity.size(), 1u);
        EXPECT_FLOAT_EQ(e.nonlinearity[0].x, 20 * c.factor);
        EXPECT_FLOAT_EQ(e.nonlinearity[0].angle, 90.0f);  // right of the element's position
        EXPECT_TRUE(fake.images.back().alpha);
        EXPECT_TRUE(e.hasImage);
        EXPECT_TRUE(e.hasShift && e.hasShiftMinimum && !e.hasShiftMaximum);
        EXPECT_FLOAT_EQ(e.shiftMinimum, -3.0f);
        EXPECT_EQ(document.name, L"Speed");
        EXPECT_EQ(fake.expressions, std::vector<std::wstring>{L"(A:Var,number)"});
        EXPECT_EQ(fake.images.back().path, L"C:\\Gauges\\Speed\\1024\\needle.bmp");
    }
}

// Reading depends on child order. The element comes before the background, so it gets no canvas,
// and its x stays 10 even though the later sizes would give factor 2.
TEST(GaugeModel, ElementBeforeTheBackgroundHasNoCanvasAndIsNotScaled) {
    FakeServices fake;
    fake.sizes[kBackground] = {153, 140};
    GaugeDocument document;
    EXPECT_TRUE(Read({L"Gauge", {}, L"", {ScaledElement(), Background(L"160,160,320,320")}}, document, fake));
    const CGaugeElement& e = *document.elements[0];
    EXPECT_EQ(e.canvasWidth, 0);
    EXPECT_EQ(e.canvasHeight, 0);
    EXPECT_EQ(e.x, 10);
    EXPECT_EQ(document.name, L"");  // no Name attribute
}

TEST(GaugeModel, NonlinearityBearingsAndDegrees) {
    FakeServices fake;
    GaugeDocument document;
    auto item = [](std::vector<std::pair<std::wstring, std::wstring>> attributes) {
        return N{L"Item", std::move(attributes), L"", {}};
    };
    // The position is 50,50. The item at 60,50 lies right of it and reads 90. The item at 50,60
    // lies below and reads 180. The item at 40,40 lies up and left and reads 315. Bearings
    // therefore run clockwise from up, with y growing downward. The Other child adds no entry.
    Read({L"Gauge", {}, L"", {{L"Element", {}, L"", {
        {L"Position", {{L"X", L"50"}, {L"Y", L"50"}}, L"", {}},
        {L"Rotate", {}, L"", {
            {L"Nonlinearity", {}, L"", {
                item({{L"Value", L"1"}, {L"X", L"60"}, {L"Y", L"50"}}),
                item({{L"Value", L"2"}, {L"X", L"50"}, {L"Y", L"60"}}),
                item({{L"Value", L"3"}, {L"X", L"40"}, {L"Y", L"40"}}),
                item({{L"Value", L"4"}, {L"X", L"60"}, {L"Degrees", L"33"}}),
                {L"Other", {}, L"", {}},
            }},
            {L"Failures", {}, L"", {{L"Failure", {{L"Action", L"0"}}, L"", {}}, {L"Failure", {}, L"", {}}}},
        }},
    }}}}, document, fake);
    const auto& table = document.elements[0]->nonlinearity;
    ASSERT_EQ(table.size(), 4u);
    EXPECT_FLOAT_EQ(table[0].angle, 90);
    EXPECT_FLOAT_EQ(table[1].angle, 180);
    EXPECT_FLOAT_EQ(table[2].angle, 315);
    EXPECT_FLOAT_EQ(table[3].angle, 33);  // Degrees wins over X
    EXPECT_FLOAT_EQ(table[3].x, 0);
    // The two Failure children produce a single trace line between them.
    EXPECT_EQ(fake.traces, std::vector<std::wstring>{L"CGaugeElement::RotateFailure()\n"});
}

TEST(GaugeModel, OlderFormatOddChildrenAndAlphaValues) {
    FakeServices fake;
    GaugeDocument document;
    auto imageWithAlpha = [](const wchar_t* value) {
        return N{L"Element", {}, L"", {{L"Image", {{L"Name", L"n.bmp"}, {L"Alpha", value}}, L"", {}}}};
    };
    // Alpha "TRUE" counts as true but "1" does not. The Comment child makes the result false, yet
    // both elements are still read.
    EXPECT_FALSE(Read({L"Gauge", {}, L"", {imageWithAlpha(L"TRUE"), {L"Comment", {}, L"", {}}, imageWithAlpha(L"1")}},
                      document, fake));
    ASSERT_EQ(document.elements.size(), 2u);  // read on after the odd child, then false
    EXPECT_TRUE(fake.images[0].alpha);
    EXPECT_FALSE(fake.images[1].alpha);
}

TEST(GaugeModel, OlderFormatArrowPairs) {
    // Each inner Area holds a Cursor first, with or without a Type, and then the click node.
    auto inner = [](const wchar_t* type, N click) {
        N area{L"Area", {}, L"", {click}};
        if (type) area.children.insert(area.children.begin(), N{L"Cursor", {{L"Type", type}}, L"", {}});
        else area.children.insert(area.children.begin(), N{L"Cursor", {}, L"", {}});
        return area;
    };
    const N script{L"Click", {}, L"(L:A) 1 + (>L:A)", {}};
    const N event{L"Click", {{L"Event", L"KOHLSMAN_INC"}}, L"", {}};
    FakeServices fake;
    GaugeDocument document;
    Read({L"Gauge", {}, L"", {{L"Mouse", {}, L"", {
        {L"Area", {}, L"", {inner(L"UpArrow", script), inner(L"UpArrow", event)}},   // both up: the second wins
        {L"Area", {}, L"", {inner(L"DownArrow", script)}},
        {L"Area", {}, L"", {inner(nullptr, script)}},                                 // no Type: an error
        {L"Area", {}, L"", {inner(L"UpArrow", script)}},                              // not kept after the error
    }}}}, document, fake);
    ASSERT_EQ(document.arrowPairs.size(), 2u);
    // An event click stores an empty script and a numeric id, here 101, and its name reaches
    // fake.events. A script click stores its text with id 0. An area with only one arrow leaves
    // the other side empty.
    EXPECT_EQ(document.arrowPairs[0], (ArrowActionPair{{L"", 101}, {L"", 0}}));
    EXPECT_EQ(document.arrowPairs[1], (ArrowActionPair{{L"", 0}, {L"(L:A) 1 + (>L:A)", 0}}));
    EXPECT_EQ(fake.events, std::vector<std::wstring>{L"KOHLSMAN_INC"});
}

// In the newer format, values are element text rather than attributes. There is no ImageSizes, so
// nothing is scaled. FloatPosition 12.9,7.2 truncates to 12,7. The background resolves beside the
// gauge file, which gives canvas width 200.
TEST(GaugeModel, NewerFormat) {
    FakeServices fake;
    fake.sizes[L"C:\\Gauges\\Speed\\bg.bmp"] = {200, 100};
    GaugeDocument document;
    const N gauge{L"SimGauge.Gauge", {}, L"", {
        {L"FloatPosition", {}, L"0,0", {}},
        {L"Image", {{L"Name", L"bg.bmp"}}, L"", {}},
        {L"Element", {}, L"", {
            {L"FloatPosition", {}, L"12.9, 7.2", {}},
            {L"Image", {{L"Name", L"n.bmp"}}, L"", {{L"Axis", {}, L"3,4", {}}}},
            {L"Rotation", {}, L"", {{L"Expression", {}, L"", {
                {L"Minimum", {}, L"0", {}}, {L"Script", {}, L"(A:X,degrees) dgrd", {}}}}}},
            {L"Shift", {}, L"", {{L"Scale", {}, L"2,3", {}}, {L"Expression", {}, L"", {}}}},
            {L"Unknown", {}, L"", {}},
        }},
        {L"MouseArea", {}, L"", {{L"MouseArea", {}, L"", {
            {L"MouseArea", {}, L"", {{L"CursorType", {}, L"UpArrow", {}},
                                    {L"MouseClick", {}, L"", {{L"KeyEvent", {}, L"AP_MASTER", {}}}}}},
            {L"MouseArea", {}, L"", {{L"CursorType", {}, L"DownArrow", {}},
                                    {L"MouseClick", {}, L"", {{L"Script", {}, L"1 (>L:B)", {}}}}}},
        }}}},
    }};
    // The Unknown child does not make the result false here, unlike the Comment child in the older
    // format.
    EXPECT_TRUE(Read({L"SimBase.Document", {}, L"", {gauge}}, document, fake));
    const CGaugeElement& e = *document.elements[0];
    EXPECT_EQ(e.x, 12);
    EXPECT_EQ(e.y, 7);
    EXPECT_EQ(e.canvasWidth, 200);
    EXPECT_FLOAT_EQ(fake.images.back().axisX, 3);
    EXPECT_TRUE(e.hasRotation && e.hasRotationMinimum && !e.hasRotationMaximum);
    EXPECT_EQ(e.rotationExpression, L"(A:X,degrees) dgrd");
    EXPECT_TRUE(e.hasShift);
    EXPECT_EQ(e.shiftExpression, L"");
    EXPECT_FLOAT_EQ(e.scaleY, 3);
    // The nested MouseArea levels give one pair: the up side from the AP_MASTER key event and the
    // down side from the script.
    EXPECT_EQ(document.arrowPairs, (std::vector<ArrowActionPair>{{{L"", 101}, {L"1 (>L:B)", 0}}}));
    EXPECT_EQ(fake.images.back().path, L"C:\\Gauges\\Speed\\n.bmp");
}

TEST(GaugeModel, UnknownRootIsRefused) {
    FakeServices fake;
    GaugeDocument document;
    // A root that is neither Gauge nor SimBase.Document is refused and leaves exactly one trace
    // line.
    EXPECT_FALSE(Read({L"Panel", {}, L"", {}}, document, fake));
    EXPECT_EQ(fake.traces, std::vector<std::wstring>{L"Invalid Node Parsing Gauge File\n"});
}
