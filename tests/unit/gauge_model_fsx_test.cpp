// Gauges read in the simulator's dialect: the constructs its third-party gauges lean on, and the
// same files read in the strict dialect as before.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "gauge/expression.h"
#include "gauge/fsx_nonlinearity.h"
#include "gauge/gauge_model.h"
#include "gauge/gauge_model_fsx.h"
#include "gauge/gauge_variables.h"
#include "tests/unit/gauge_tree_fixture.h"

namespace {

// The path every Read hands the reader; image names resolve against its folder, C:\Gauges\Clock,
// and the "1024" subfolder the fakes register.
const std::wstring kFile = L"C:\\Gauges\\Clock\\clock.xml";

// Builds the XML tree from the N description and sets the dialect before reading, since the same
// tree reads differently in each, then returns what ReadGaugeDocument reports; the simulator's
// dialect is the default.
bool Read(const N& root, GaugeDocument& document, FakeServices& fake, GaugeDialect dialect = GaugeDialect::Fsx) {
    CXmlNode node;
    Build(root, node);
    document.dialect = dialect;
    return ReadGaugeDocument(node, kFile, document, fake.Services());
}

// Wraps the gauge's children in SimBase.Document and SimGauge.Gauge, the newer format's root;
// older-format roots are built here as a bare Gauge node.
N Newer(std::vector<N> gaugeChildren) {
    return {L"SimBase.Document", {}, L"", {{L"SimGauge.Gauge", {}, L"", std::move(gaugeChildren)}}};
}

N Text(const wchar_t* name, const wchar_t* text) { return {name, {}, text, {}}; }

N Entry(std::vector<N> parts) { return {L"NonlinearityEntry", {}, L"", std::move(parts)}; }

// A table point with only a value and an angle; NonlinearityPoint is laid out as value, x, y,
// angle.
NonlinearityPoint At(float value, float angle) { return {value, 0, 0, angle}; }

// Services whose loader finds the named images, beside the file and in its "1024" folder.
FakeServices WithImages(std::initializer_list<const wchar_t*> names) {
    // Registering each name in both folders lets the load succeed whichever of the two the reader
    // tries.
    FakeServices fake;
    for (const wchar_t* name : names) {
        fake.sizes[L"C:\\Gauges\\Clock\\" + std::wstring(name)] = {8, 8};
        fake.sizes[L"C:\\Gauges\\Clock\\1024\\" + std::wstring(name)] = {8, 8};
    }
    return fake;
}

// A single-colour image pivoting at its top-left corner.
CGaugeImage Solid(int width, int height, uint32_t color) {
    CGaugeImage image;
    image.Keep(PixelImage{width, height, std::vector<uint32_t>(size_t(width) * size_t(height), color)}, 0, 0, false);
    return image;
}

}  // namespace

// Turning: clockwise from the image as drawn, returned counter-clockwise as the drawing takes it.
TEST(FsxNonlinearity, AngleForValues) {
    // Expected angles are counter-clockwise, 360 less the clockwise turn: 20 minutes is 120
    // degrees clockwise, so 240; 75 lies halfway between 50 (0) and 100 (120), so 60 clockwise and
    // 300; on the descending table 5 lies halfway between 10 (90) and 0 (0), giving 45 and 315,
    // while 30 holds the nearer end, 10, at 90, giving 270.
    const std::vector<NonlinearityPoint> none;
    const std::vector<NonlinearityPoint> dial = {At(0, -120), At(50, 0), At(100, 120)};
    const std::vector<NonlinearityPoint> descending = {At(10, 90), At(0, 0)};
    const struct {
        const char* what;
        float value;
        const std::vector<NonlinearityPoint>* table;
        float angle;
    } cases[] = {
        {"no table: zero radians leaves the image as drawn", 0, &none, 0},
        {"no table: a quarter turn clockwise", 1.5707964f, &none, 270},
        {"no table: a minute hand at 20 minutes", 20 * 6 * 3.1415927f / 180, &none, 240},
        {"on an entry, negative degrees as written", 0, &dial, 120},
        {"between entries", 75, &dial, 300},
        {"below the table holds the first entry", -40, &dial, 120},
        {"above the table holds the last entry", 400, &dial, 240},
        {"descending table, between", 5, &descending, 315},
        {"descending table, outside holds the nearer end", 30, &descending, 270},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(FsxRotationAngleFor(c.value, *c.table), c.angle, 1e-3f) << c.what;
    }
    EXPECT_EQ(FsxRotationAngleFor(NAN, none), 0);  // nothing to turn by: the image stays as drawn
}

TEST(FsxNonlinearity, ShiftPointsHoldTheirEnds) {
    // 5 lies halfway from (10, 20) to (30, 60), giving (20, 40); 15 halfway from (30, 60) to (30,
    // 0), giving (30, 30); -3 and 99 hold the first and last point. Without a table the offset is
    // the value times each scale, 4 × 2 and 4 × 3.
    const std::vector<NonlinearityPoint> track = {{0, 10, 20, 0}, {10, 30, 60, 0}, {20, 30, 0, 0}};
    const struct {
        float value;
        std::pair<float, float> offset;
    } cases[] = {{5, {20, 40}}, {15, {30, 30}}, {-3, {10, 20}}, {99, {30, 0}}};
    for (const auto& c : cases) EXPECT_EQ(FsxShiftOffsetFor(c.value, track, 2, 3), c.offset) << c.value;
    EXPECT_EQ(FsxShiftOffsetFor(4, {}, 2, 3), (std::pair<float, float>{8, 12}));  // no table: by the scale
}

TEST(FsxNonlinearity, BearingsStepTheShortWayOverTheTop) {
    // NearestTurn moves the second bearing by whole turns to within half a turn of the first: 15
    // is 45 past 330 the short way, so 375; 340 is 40 before 20, so -20; 170 less 360 is -190, 10
    // from -200.
    EXPECT_FLOAT_EQ(NearestTurn(330, 15), 375);
    EXPECT_FLOAT_EQ(NearestTurn(20, 340), -20);
    EXPECT_FLOAT_EQ(NearestTurn(90, 180), 180);
    EXPECT_FLOAT_EQ(NearestTurn(-200, 170), -190);
}

TEST(GaugeModelFsx, NewerTablesUnderRotationAndShift) {
    FakeServices fake;
    GaugeDocument document;
    Read(Newer({
        {L"Element", {}, L"", {
            Text(L"FloatPosition", L"50,50"),
            {L"Rotation", {}, L"", {
                Text(L"PointsTo", L"NORTH"),
                {L"Expression", {}, L"", {Text(L"Script", L"(L:Fuel, number)")}},
                {L"NonlinearityTable", {}, L"", {
                    Entry({Text(L"ExpressionResult", L"0"), Text(L"Degrees", L"-120")}),
                    Entry({Text(L"ExpressionValue", L"10"), Text(L"DegreesValue", L"30.5")}),
                    Entry({Text(L"ExpressionResult", L"20"), Text(L"Radians", L"3.1415927")}),
                    Entry({Text(L"ExpressionResult", L"30"), Text(L"FloatPosition", L"40,40")}),  // up left
                    // A point beside the degrees, before or after them: the degrees count.
                    Entry({Text(L"ExpressionResult", L"40"), Text(L"FloatPosition", L"0,0"), Text(L"Degrees", L"200")}),
                    Entry({Text(L"ExpressionResult", L"50"), Text(L"Degrees", L"210"), Text(L"FloatPosition", L"0,0")}),
                    Entry({Text(L"ExpressionResult", L"60")}),  // nothing to turn by
                }},
            }},
        }},
        {L"Element", {}, L"", {
            Text(L"FloatPosition", L"5,5"),
            {L"Shift", {}, L"", {
                {L"Expression", {}, L"", {Text(L"Script", L"(L:Trim, number)")}},
                {L"NonlinearityTable", {}, L"", {
                    Entry({Text(L"ExpressionResult", L"-1"), Text(L"FloatPosition", L"0,12.5")}),
                    Entry({Text(L"ExpressionResult", L"1"), Text(L"FloatPosition", L"0,-12.5")}),
                }},
            }},
        }},
    }), document, fake);
    // Seven entries give six points: the last has nothing to turn by and is not kept, and the
    // values run 0 to 50 by tens; ExpressionValue and DegreesValue are read as ExpressionResult
    // and Degrees are.
    ASSERT_EQ(document.elements.size(), 2u);
    const CGaugeElement& needle = *document.elements[0];
    // Radians of pi read as 180; the point (40, 40) lies up-left of the needle at (50, 50),
    // bearing 315, which is kept as the angle; beside a point the degrees win, 200 and 210, in
    // either order.
    const float angles[] = {-120, 30.5f, 180, 315, 200, 210};
    ASSERT_EQ(needle.nonlinearity.size(), std::size(angles));
    for (size_t i = 0; i < std::size(angles); ++i) {
        EXPECT_NEAR(needle.nonlinearity[i].angle, angles[i], 1e-3f) << i;
        EXPECT_FLOAT_EQ(needle.nonlinearity[i].value, float(i * 10)) << i;
    }
    const CGaugeElement& scale = *document.elements[1];
    ASSERT_EQ(scale.nonlinearity.size(), 2u);
    // The shift table keeps each FloatPosition as the point's x and y.
    EXPECT_FLOAT_EQ(scale.nonlinearity[1].y, -12.5f);

    // The strict dialect does not read the tables.
    FakeServices strictFake;
    GaugeDocument strict;
    Read(Newer({{L"Element", {}, L"", {{L"Rotation", {}, L"", {
        Text(L"PointsTo", L"NORTH"),
        {L"NonlinearityTable", {}, L"", {Entry({Text(L"ExpressionResult", L"0"), Text(L"Degrees", L"5")}),
                                       Entry({Text(L"ExpressionResult", L"1"), Text(L"Degrees", L"9")})}},
    }}}}}), strict, strictFake, GaugeDialect::Strict);
    EXPECT_TRUE(strict.elements[0]->nonlinearity.empty());
}

// The rule of each format, from the file to the angle drawn: an image turns clockwise from the
// way it is drawn, by radians or by the table's degrees, whatever PointsTo says; only the older
// format's table of points aims the needle, and takes PointsTo off the point's bearing. The
// needles turn about (50, 50); the angles are counter-clockwise, as drawn.
TEST(GaugeModelFsx, ImagesTurnFromTheWayTheyAreDrawn) {
    // Builds a newer-format Rotation reading L:V, with PointsTo first and the table last when
    // given, on an element at (50, 50).
    auto newer = [](const wchar_t* pointsTo, std::vector<N> entries) {
        N rotation{L"Rotation", {}, L"", {{L"Expression", {}, L"", {Text(L"Script", L"(L:V, number)")}}}};
        if (pointsTo) rotation.children.insert(rotation.children.begin(), Text(L"PointsTo", pointsTo));
        if (!entries.empty()) rotation.children.push_back({L"NonlinearityTable", {}, L"", std::move(entries)});
        return Newer({{L"Element", {}, L"", {Text(L"FloatPosition", L"50,50"), rotation}}});
    };
    // Builds an older-format element at (50, 50): an Image named n.bmp with PointsTo as an
    // attribute when given, and a Rotate of L:V with a Nonlinearity list when given.
    auto older = [](const wchar_t* pointsTo, std::vector<N> items) {
        N image{L"Image", {{L"Name", L"n.bmp"}}, L"", {}};
        if (pointsTo) image.attributes.push_back({L"PointsTo", pointsTo});
        N rotate{L"Rotate", {}, L"", {Text(L"Value", L"(L:V, number)")}};
        if (!items.empty()) rotate.children.push_back({L"Nonlinearity", {}, L"", std::move(items)});
        return N{L"Gauge", {}, L"", {{L"Element", {}, L"", {{L"Position", {{L"X", L"50"}, {L"Y", L"50"}}, L"", {}},
                                                              image, rotate}}}};
    };
    auto degrees = [](const wchar_t* value, const wchar_t* angle) {
        return Entry({Text(L"ExpressionResult", value), Text(L"Degrees", angle)});
    };
    auto degreesBesideZero = [](const wchar_t* value, const wchar_t* angle) {
        return Entry({Text(L"ExpressionResult", value), Text(L"FloatPosition", L"0,0"), Text(L"Degrees", angle)});
    };
    auto item = [](const wchar_t* value, const wchar_t* x, const wchar_t* y) {
        return N{L"Item", {{L"Value", value}, {L"X", x}, {L"Y", y}}, L"", {}};
    };
    auto itemDegrees = [](const wchar_t* value, const wchar_t* angle) {
        return N{L"Item", {{L"Value", value}, {L"Degrees", angle}}, L"", {}};
    };
    // From this table, 400 is 121 degrees clockwise, so 239 drawn; 600 lies halfway between 400
    // and 800, 181.5 clockwise; WEST takes nothing off. Beside the 0,0 points the degrees count,
    // so 5, between -30 and 150, gives 60 clockwise and 300.
    const std::vector<N> egt = {degrees(L"200", L"60"), degrees(L"400", L"121"), degrees(L"800", L"242")};
    // Bearings from (50, 50): (50, 10) is 0, (90, 50) is 90. Drawn East (90), value 0 gives 0 -
    // 90, a quarter turn counter-clockwise, 90; value 10 gives 0. Drawn West (270), 5 lies halfway
    // between -270 and -180, at -225 clockwise, which is 225 drawn. With no PointsTo the needle
    // counts as drawn up, so 10 gives 90 clockwise, 270 drawn.
    const std::vector<N> up = {item(L"0", L"50", L"10"), item(L"10", L"90", L"50")};  // straight up, then right
    const struct {
        const char* what;
        N root;
        float value;
        float angle;
    } cases[] = {
        {"newer, drawn east-south-east, WEST and a table", newer(L"WEST", egt), 400, 360 - 121},
        {"newer, WEST and a table, between entries", newer(L"WEST", egt), 600, 360 - 181.5f},
        {"newer, NORTH, radians", newer(L"NORTH", {}), 1.5707964f, 270},
        {"newer, no PointsTo: zero leaves it as drawn", newer(nullptr, {}), 0, 0},
        {"newer, EAST does not turn it either", newer(L"EAST", {}), 0, 0},
        {"newer, degrees beside a point of 0,0", newer(L"SOUTH", {degreesBesideZero(L"0", L"-30"),
                                                                  degreesBesideZero(L"10", L"150")}), 5, 300},
        {"older, drawn east, points: up", older(L"East", up), 0, 90},
        {"older, drawn east, points: right", older(L"East", up), 10, 0},
        {"older, drawn west, points: between", older(L"West", up), 5, 360 - 135},
        {"older, no PointsTo, points: taken as drawn up", older(nullptr, up), 10, 270},
        {"older, PointsTo beside degrees does not count", older(L"West", {itemDegrees(L"0", L"0"),
                                                                        itemDegrees(L"10", L"90")}), 10, 270},
        {"older, PointsTo without a table does not count", older(L"South", {}), 0, 0},
    };
    for (const auto& c : cases) {
        FakeServices fake;
        GaugeDocument document;
        Read(c.root, document, fake);
        ASSERT_EQ(document.elements.size(), 1u) << c.what;
        GaugeVariables variables;
        // Gives L:V the case's value, the variable both the Rotation and Rotate scripts read.
        variables.Set(L'L', L"V", L"", c.value);
        GaugeExpressionContext context{&variables, false};
        EXPECT_NEAR(document.elements[0]->RotationAngle(context), c.angle, 1e-3f) << c.what;
    }
}

// Degrees as written; a point less the bearing the needle is drawn at (PointsTo), by the short way.
TEST(GaugeModelFsx, OlderTablesTakeDegreesAsWrittenAndPointsTheShortWay) {
    // An older-format Item with a Value and one or two more attributes.
    auto item = [](const wchar_t* value, const wchar_t* name1, const wchar_t* v1, const wchar_t* name2 = nullptr,
                   const wchar_t* v2 = nullptr) {
        N n{L"Item", {{L"Value", value}, {name1, v1}}, L"", {}};
        if (name2) n.attributes.push_back({name2, v2});
        return n;
    };
    FakeServices fake;
    GaugeDocument document;
    Read({L"Gauge", {}, L"", {{L"Element", {}, L"", {
        {L"Position", {{L"X", L"50"}, {L"Y", L"50"}}, L"", {}},
        {L"Image", {{L"Name", L"n.bmp"}, {L"PointsTo", L"South"}}, L"", {{L"Axis", {{L"PointsTo", L"West"}}, L"", {}}}},
        {L"Rotate", {}, L"", {{L"Nonlinearity", {}, L"", {
            item(L"0", L"Degrees", L"-90"),
            item(L"1", L"X", L"40", L"Y", L"40"),   // 315
            item(L"2", L"X", L"60", L"Y", L"40"),   // 45, one turn on: 405
        }}}},
    }}}}, document, fake);
    const CGaugeElement& e = *document.elements[0];  // drawn pointing west: the axis's, given last
    ASSERT_EQ(e.nonlinearity.size(), 3u);
    // Degrees pass as written, with nothing taken off; the point (40, 40) bears 315, less 270
    // gives 45; the point (60, 40) bears 45, raised to 405 to lie within half a turn of 315, so
    // 405 - 270 = 135.
    EXPECT_FLOAT_EQ(e.nonlinearity[0].angle, -90);
    EXPECT_FLOAT_EQ(e.nonlinearity[1].angle, 315 - 270);
    EXPECT_FLOAT_EQ(e.nonlinearity[2].angle, 45 - 270 + 360);  // nearest to 45
}

// Origins follow x = 320 - width, y = (240 - height) / 2 with the fraction dropped: Size 160.5 is
// read as 160, giving (160, 60); the 100 × 80 background gives (220, 80); n.bmp, 40 × 6 pivoting
// at (0, 3) at (100, 100), has its far corner about 40.1 away, so the canvas is 141 and the origin
// (179, 49); the older 20 × 10 image at (7, 9) spans 27 × 19, giving (293, 110); a strict 0 × 0
// gives (320, 120).
TEST(GaugeModelFsx, CanvasFromSizeOrFromTheElements) {
    const struct {
        const char* what;
        N root;
        GaugeDialect dialect;
        int width, height;
        std::pair<int, int> origin;
    } cases[] = {
        {"Size without a background", Newer({Text(L"Size", L"160.5,120"),
                                             {L"Element", {}, L"", {{L"Image", {{L"Name", L"a.bmp"}}, L"", {}}}}}),
         GaugeDialect::Fsx, 160, 120, {160, 60}},
        {"a background wins over Size", Newer({Text(L"Size", L"160,120"), {L"Image", {{L"Name", L"bg.bmp"}}, L"", {}},
                                               {L"Element", {}, L"", {}}}),
         GaugeDialect::Fsx, 100, 80, {220, 80}},
        {"neither: what holds the images", Newer({{L"Element", {}, L"", {
             Text(L"FloatPosition", L"10,20"), {L"Image", {{L"Name", L"a.bmp"}}, L"", {}}}},
                                                  {L"Element", {}, L"", {
             Text(L"FloatPosition", L"100,100"), {L"Image", {{L"Name", L"n.bmp"}}, L"", {Text(L"Axis", L"0,3")}},
             {L"Rotation", {}, L"", {{L"Expression", {}, L"", {}}}}}}}),
         GaugeDialect::Fsx, 141, 141, {179, 49}},  // the needle reaches 40.1 around (100, 100)
        {"older format, neither", {L"Gauge", {}, L"", {{L"Element", {}, L"", {
             {L"Position", {{L"X", L"7"}, {L"Y", L"9"}}, L"", {}}, {L"Image", {{L"Name", L"a.bmp"}}, L"", {}}}}}},
         GaugeDialect::Fsx, 27, 19, {293, 110}},
        {"strict: Size is not read", Newer({Text(L"Size", L"160,120"),
                                            {L"Element", {}, L"", {{L"Image", {{L"Name", L"a.bmp"}}, L"", {}}}}}),
         GaugeDialect::Strict, 0, 0, {320, 120}},
    };
    for (const auto& c : cases) {
        FakeServices fake;
        // Registers the sizes of a.bmp, bg.bmp and n.bmp in both folders the reader may try.
        for (const wchar_t* folder : {L"C:\\Gauges\\Clock\\", L"C:\\Gauges\\Clock\\1024\\"}) {
            fake.sizes[folder + std::wstring(L"a.bmp")] = {20, 10};
            fake.sizes[folder + std::wstring(L"bg.bmp")] = {100, 80};
            fake.sizes[folder + std::wstring(L"n.bmp")] = {40, 6};
        }
        GaugeDocument document;
        Read(c.root, document, fake, c.dialect);
        ASSERT_FALSE(document.elements.empty()) << c.what;
        for (const auto& element : document.elements) {
            EXPECT_EQ(element->canvasWidth, c.width) << c.what;
            EXPECT_EQ(element->canvasHeight, c.height) << c.what;
        }
        EXPECT_EQ(GaugeFrameOrigin(document), c.origin) << c.what;
    }
}

TEST(GaugeModelFsx, NestedElementsFollowTheirParents) {
    for (const bool older : {true, false}) {
        // Builds an element in either format, with Position attributes and Visible for the older,
        // a FloatPosition "x,y" and Visibility for the newer, followed by its children.
        auto element = [older](const wchar_t* x, const wchar_t* y, const wchar_t* visible, std::vector<N> children) {
            N e{L"Element", {}, L"", {}};
            if (older) {
                e.children.push_back({L"Position", {{L"X", x}, {L"Y", y}}, L"", {}});
            } else {
                e.children.push_back(Text(L"FloatPosition", (std::wstring(x) + L"," + y).c_str()));
            }
            if (visible) e.children.push_back(Text(older ? L"Visible" : L"Visibility", visible));
            for (N& child : children) e.children.push_back(std::move(child));
            return e;
        };
        // Positions add up along the parents: (1, 2) under (10, 20) lands at (11, 22), (100, 100)
        // under that at (111, 122), and (-5, 5) under the outer one at (5, 25); the last top-level
        // element stays at (3, 3).
        const N outer = element(L"10", L"20", L"(L:On, bool)", {
            element(L"1", L"2", nullptr, {element(L"100", L"100", L"(L:Lit, bool)", {element(L"1", L"1", nullptr, {})})}),
            element(L"-5", L"5", L"(L:Other, bool)", {}),
        });
        const N root = older ? N{L"Gauge", {}, L"", {outer, element(L"3", L"3", nullptr, {})}}
                             : Newer({outer, element(L"3", L"3", nullptr, {})});
        FakeServices fake;
        GaugeDocument document;
        EXPECT_TRUE(Read(root, document, fake)) << older;
        const struct {
            int x, y;
            int parent;  // index, -1 for none
        } expected[] = {
            {10, 20, -1}, {11, 22, 0}, {111, 122, 1}, {112, 123, 2}, {5, 25, 0}, {3, 3, -1},
        };
        // Elements are listed depth first, each parent before its children, so in this tree every
        // parent index is lower than its child's.
        ASSERT_EQ(document.elements.size(), std::size(expected)) << older;
        for (size_t i = 0; i < std::size(expected); ++i) {
            const CGaugeElement& e = *document.elements[i];
            EXPECT_EQ(std::make_pair(e.x, e.y), std::make_pair(expected[i].x, expected[i].y)) << older << " " << i;
            const CGaugeElement* parent = expected[i].parent < 0 ? nullptr : document.elements[size_t(expected[i].parent)].get();
            EXPECT_EQ(e.parent, parent) << older << " " << i;
        }

        FakeServices strictFake;
        GaugeDocument strict;
        Read(root, strict, strictFake, GaugeDialect::Strict);
        EXPECT_EQ(strict.elements.size(), 2u) << older;  // nested elements are not read
    }
}

TEST(GaugeModelFsx, ElementsNestedTooDeepAreSkipped) {
    N inner{L"Element", {}, L"", {}};
    // Each round wraps the previous element, so 41 Elements are nested under the gauge; the first
    // 32 levels are kept and a single report names the limit.
    for (int i = 0; i < 40; ++i) inner = N{L"Element", {}, L"", {inner}};
    FakeServices fake;
    GaugeDocument document;
    GaugeLoadServices services = fake.Services();
    std::vector<std::wstring> reports;
    services.report = [&reports](const std::wstring& problem) { reports.push_back(problem); };
    CXmlNode node;
    Build(Newer({inner}), node);
    document.dialect = GaugeDialect::Fsx;
    ReadGaugeDocument(node, kFile, document, services);
    EXPECT_EQ(document.elements.size(), 32u);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(L"nested deeper than 32"), std::wstring::npos);
}

// The older format gives Select a Value child and each Case a Value attribute; the newer gives an
// Expression Script and an ExpressionResult child. Alpha is an attribute "1" in one and a child
// "yes" in the other; both must load the second image with alpha and register the script once.
TEST(GaugeModelFsx, SelectReadsItsCasesInBothFormats) {
    const N older{L"Gauge", {}, L"", {{L"Element", {}, L"", {{L"Select", {}, L"", {
        Text(L"Value", L"(L:Mode, number)"),
        {L"Case", {{L"Value", L"0"}}, L"", {{L"Image", {{L"Name", L"off.bmp"}}, L"", {}}}},
        {L"Case", {{L"Value", L"2"}}, L"", {{L"Image", {{L"Name", L"on.bmp"}, {L"Alpha", L"1"}}, L"", {}}}},
    }}}}}};
    const N newer = Newer({{L"Element", {}, L"", {{L"Select", {}, L"", {
        {L"Expression", {}, L"", {Text(L"Script", L"(L:Mode, number)")}},
        {L"Case", {}, L"", {Text(L"ExpressionResult", L"0"), {L"Image", {{L"Name", L"off.bmp"}}, L"", {}}}},
        {L"Case", {}, L"", {Text(L"ExpressionResult", L"2"),
                            {L"Image", {{L"Name", L"on.bmp"}}, L"", {Text(L"Alpha", L"yes")}}}},
    }}}}});
    for (const N* root : {&older, &newer}) {
        FakeServices fake = WithImages({L"off.bmp", L"on.bmp"});
        GaugeDocument document;
        Read(*root, document, fake);
        const CGaugeElement& e = *document.elements[0];
        EXPECT_TRUE(e.hasSelect);
        EXPECT_EQ(e.selectExpression, L"(L:Mode, number)");
        ASSERT_EQ(e.selectCases.size(), 2u);
        EXPECT_FLOAT_EQ(e.selectCases[0].value, 0);
        EXPECT_FLOAT_EQ(e.selectCases[1].value, 2);
        // The two images load in case order, off.bmp first.
        ASSERT_EQ(fake.images.size(), 2u);
        EXPECT_NE(fake.images[0].path.find(L"off.bmp"), std::wstring::npos);
        EXPECT_EQ(std::make_pair(fake.images[0].alpha, fake.images[1].alpha), std::make_pair(false, true));
        EXPECT_EQ(fake.expressions, std::vector<std::wstring>{L"(L:Mode, number)"});

        FakeServices strictFake;
        GaugeDocument strict;
        Read(*root, strict, strictFake, GaugeDialect::Strict);
        EXPECT_FALSE(strict.elements[0]->hasSelect);
    }
}

// Drawing: the case whose value the expression gives, nothing when none has it, and nothing at
// all while an element it is nested in is hidden.
TEST(GaugeModelFsx, SelectedCaseAndEnclosingVisibilityDraw) {
    // 0.5 2 * gives 1, the first case, green; 1.5 matches no case. Of the enclosing scripts, 3 2 >
    // is true and 2 3 > false; an outermost 0 hides the child even though the parent within it
    // gives 1.
    const struct {
        const char* what;
        const wchar_t* select;
        std::vector<std::wstring> enclosing;  // outermost first
        uint32_t drawn;                       // at (0, 0) of the frame; 0 for nothing
    } cases[] = {
        {"case 1", L"0.5 2 *", {}, 0x00FF00},
        {"case 2", L"2", {}, 0x0000FF},
        {"no case", L"1.5", {}, 0},
        {"enclosing shown", L"2", {L"1", L"3 2 >"}, 0x0000FF},
        {"enclosing hidden", L"2", {L"1", L"2 3 >"}, 0},
        {"outermost hidden", L"2", {L"0", L"1"}, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::unique_ptr<CGaugeElement>> parents;
        for (const std::wstring& visibility : c.enclosing) {
            parents.push_back(std::make_unique<CGaugeElement>(4, 4));
            parents.back()->dialect = GaugeDialect::Fsx;
            parents.back()->hasVisibility = true;
            parents.back()->visibilityExpression = visibility;
            // Each parent is nested in the one before it, so the last is innermost and becomes the
            // child's parent.
            if (parents.size() > 1) parents.back()->parent = parents[parents.size() - 2].get();
        }
        CGaugeElement element(4, 4);
        element.dialect = GaugeDialect::Fsx;
        element.hasSelect = true;
        element.selectExpression = c.select;
        element.selectCases.push_back({1, Solid(2, 2, 0x00FF00)});
        element.selectCases.push_back({2, Solid(2, 2, 0x0000FF)});
        element.parent = parents.empty() ? nullptr : parents.back().get();
        PixelImage frame{8, 8, std::vector<uint32_t>(64, 0)};
        // Parents draw first, in document order, then the child; none gets variables, as these
        // scripts read none.
        for (const auto& parent : parents) parent->DrawElement(frame, 0, 0, nullptr);
        element.DrawElement(frame, 0, 0, nullptr);
        EXPECT_EQ(frame.pixels[0], c.drawn) << c.what;
    }
}

// A nested element moves with the elements it is nested in: a parent that slides takes it along
// (against the shift behind a mask, whose window the shift moves), one that turns takes it round
// its pivot, and a grandparent's turn carries the parent's slide.
TEST(GaugeModelFsx, NestedElementsAreCarriedByTheirParents) {
    struct Motion {
        const wchar_t* rotation;  // null for none
        const wchar_t* shift;     // null for none; slides along x
        bool mask;
    };
    // The parent at (20, 20) and the child's 2 × 2 image at (30, 20) put its centre at (31, 21). A
    // slide of 5 moves it to 36, behind a mask to 26. A quarter turn clockwise about (20, 20)
    // takes the offset (11, 1) to (-1, 11), giving (19, 31). With a grandparent at (20, 20)
    // turning and the parent at (30, 20) sliding 5, the centre sits 26 right and 1 down of the
    // pivot, turned to (19, 46).
    const struct {
        const char* what;
        std::vector<Motion> enclosing;  // outermost first, each 10 pixels right of the one before
        std::pair<float, float> centre;  // where the child's 2 x 2 image lands
    } cases[] = {
        {"still", {{nullptr, nullptr, false}}, {31, 21}},
        {"parent slides", {{nullptr, L"5", false}}, {36, 21}},
        {"parent slides behind a mask", {{nullptr, L"5", true}}, {26, 21}},
        {"parent turns a quarter clockwise", {{L"pi 2 /", nullptr, false}}, {19, 31}},
        {"grandparent turns, parent slides", {{L"pi 2 /", nullptr, false}, {nullptr, L"5", false}}, {19, 46}},
    };
    for (const auto& c : cases) {
        std::vector<std::unique_ptr<CGaugeElement>> elements;
        int x = 10;
        for (const Motion& motion : c.enclosing) {
            auto element = std::make_unique<CGaugeElement>(64, 64);
            element->dialect = GaugeDialect::Fsx;
            x += 10;
            element->x = x;
            element->y = 20;
            element->hasRotation = motion.rotation != nullptr;
            element->rotationExpression = motion.rotation ? motion.rotation : L"";
            element->hasShift = motion.shift != nullptr;
            element->shiftExpression = motion.shift ? motion.shift : L"";
            // A zero y scale keeps each slide along x.
            element->scaleY = 0;
            element->hasMask = motion.mask;
            // A mask covering the whole canvas in the near-black colour.
            if (motion.mask) element->mask = Solid(64, 64, kKeyNearBlack);
            if (!elements.empty()) element->parent = elements.back().get();
            elements.push_back(std::move(element));
        }
        CGaugeElement child(64, 64);
        child.dialect = GaugeDialect::Fsx;
        child.x = elements.back()->x + 10;
        child.y = 20;
        child.hasImage = true;
        child.image = Solid(2, 2, 0xFF0000);
        child.parent = elements.back().get();
        PixelImage frame{64, 64, std::vector<uint32_t>(64 * 64, 0)};
        for (const auto& element : elements) element->DrawElement(frame, 0, 0, nullptr);
        child.DrawElement(frame, 0, 0, nullptr);
        // Averages the centres of the red pixels; exactly four must be red, so the 2 × 2 image was
        // neither cut off nor drawn twice.
        float sumX = 0, sumY = 0, count = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                if (frame.pixels[size_t(y) * 64 + size_t(x)] != 0xFF0000) continue;
                sumX += x + 0.5f;
                sumY += y + 0.5f;
                ++count;
            }
        }
        ASSERT_EQ(count, 4) << c.what;
        EXPECT_NEAR(sumX / count, c.centre.first, 1.0f) << c.what;
        EXPECT_NEAR(sumY / count, c.centre.second, 1.0f) << c.what;
    }
}

// A parent's script runs once a frame, however many elements it holds: each of them used to run
// it again (and keep a copy of it), so a long script with many children cost their product.
TEST(GaugeModelFsx, AParentsVisibilityRunsOncePerFrame) {
    // The script adds 1 to L:Runs each time it runs and gives L:On as its result. After all six
    // elements are drawn, Runs must be 1 whether On is 1 or 0, and each element's shownInLastDraw
    // must follow On, the nested ones included.
    for (const bool older : {true, false}) {
        N parent{L"Element", {}, L"", {Text(older ? L"Visible" : L"Visibility",
                                            L"(L:Runs, number) 1 + (>L:Runs, number) (L:On, bool)")}};
        N middle{L"Element", {}, L"", {}};
        for (int i = 0; i < 3; ++i) middle.children.push_back({L"Element", {}, L"", {}});
        parent.children.push_back(middle);
        parent.children.push_back({L"Element", {}, L"", {}});
        FakeServices fake;
        GaugeDocument document;
        Read(older ? N{L"Gauge", {}, L"", {parent}} : Newer({parent}), document, fake);
        ASSERT_EQ(document.elements.size(), 6u) << older;
        GaugeVariables variables;
        for (const float on : {1.0f, 0.0f}) {
            variables.Set(L'L', L"On", L"", on);
            // Runs is reset before each frame so each count covers one round of drawing.
            variables.Set(L'L', L"Runs", L"", 0);
            PixelImage frame{8, 8, std::vector<uint32_t>(64, 0)};
            for (const auto& element : document.elements) element->DrawElement(frame, 0, 0, &variables);
            EXPECT_EQ(variables.Get(L'L', L"Runs", L"number"), 1.0f) << older << " on " << on;
            for (const auto& element : document.elements) EXPECT_EQ(element->shownInLastDraw, on > 0) << older;
        }
    }
}

// Alpha True, 1 and Yes, spaces trimmed, turn alpha on; no, or no Alpha at all, leaves it off, in
// both formats.
TEST(GaugeModelFsx, AlphaAndVisibleSpellings) {
    const struct {
        const char* what;
        N image;
        bool alpha;
    } alphas[] = {
        {"attribute true", {L"Image", {{L"Name", L"n.bmp"}, {L"Alpha", L"True"}}, L"", {}}, true},
        {"attribute 1", {L"Image", {{L"Name", L"n.bmp"}, {L"Alpha", L"1"}}, L"", {}}, true},
        {"child yes", {L"Image", {{L"Name", L"n.bmp"}}, L"", {Text(L"Alpha", L" Yes ")}}, true},
        {"child no", {L"Image", {{L"Name", L"n.bmp"}}, L"", {Text(L"Alpha", L"no")}}, false},
        {"none", {L"Image", {{L"Name", L"n.bmp"}}, L"", {}}, false},
    };
    for (const auto& c : alphas) {
        for (const bool older : {true, false}) {
            FakeServices fake = WithImages({L"n.bmp"});
            GaugeDocument document;
            const N element{L"Element", {}, L"", {c.image}};
            Read(older ? N{L"Gauge", {}, L"", {element}} : Newer({element}), document, fake);
            ASSERT_EQ(fake.images.size(), 1u) << c.what;
            EXPECT_EQ(fake.images[0].alpha, c.alpha) << c.what << (older ? " (older)" : " (newer)");
        }
    }
    // The newer format's Visibility, also spelled Visible, and the older one's Visible, also
    // spelled Visibility.
    for (const N& root : {Newer({{L"Element", {}, L"", {Text(L"Visible", L"(L:On, bool)")}}}),
                          N{L"Gauge", {}, L"", {{L"Element", {}, L"", {Text(L"Visibility", L"(L:On, bool)")}}}}}) {
        FakeServices fake;
        GaugeDocument document;
        Read(root, document, fake);
        EXPECT_TRUE(document.elements[0]->hasVisibility);
        EXPECT_EQ(document.elements[0]->visibilityExpression, L"(L:On, bool)");
        GaugeDocument strict;
        // The same fake serves the strict read; this root asks for no image.
        Read(root, strict, fake, GaugeDialect::Strict);
        EXPECT_FALSE(strict.elements[0]->hasVisibility);
    }
}

// The older format's search order: the 1024, 640, 800, 1280 and 1600 subfolders, then the file's
// own folder.
TEST(GaugeModelFsx, OlderBitmapsAreLookedForInTurn) {
    const std::vector<std::wstring> order = {
        L"C:\\Gauges\\Clock\\1024\\n.bmp", L"C:\\Gauges\\Clock\\640\\n.bmp",  L"C:\\Gauges\\Clock\\800\\n.bmp",
        L"C:\\Gauges\\Clock\\1280\\n.bmp", L"C:\\Gauges\\Clock\\1600\\n.bmp", L"C:\\Gauges\\Clock\\n.bmp",
    };
    const N root{L"Gauge", {}, L"", {{L"Element", {}, L"", {{L"Image", {{L"Name", L"n.bmp"}}, L"", {}}}}}};
    for (size_t found = 0; found <= order.size(); ++found) {  // the last round finds it nowhere
        FakeServices fake;
        // The image is placed at the position found at 5 × 5, with 9 × 9 decoys at each later
        // position: the reader must stop at the first hit, so exactly the paths up to it are tried
        // and the 5 × 5 one kept. Found nowhere, all six are tried, the width is 0 and the 1024
        // path is reported missing.
        if (found < order.size()) fake.sizes[order[found]] = {5, 5};
        for (size_t other = found + 1; other < order.size(); ++other) fake.sizes[order[other]] = {9, 9};
        GaugeDocument document;
        Read(root, document, fake);
        std::vector<std::wstring> tried;
        for (const LoadedImage& image : fake.images) tried.push_back(image.path);
        EXPECT_EQ(tried, std::vector<std::wstring>(order.begin(), order.begin() + long(std::min(found + 1, order.size()))))
            << found;
        EXPECT_EQ(document.elements[0]->image.Width(), found < order.size() ? 5 : 0) << found;
        EXPECT_EQ(fake.missing, found < order.size() ? std::vector<std::wstring>() : std::vector<std::wstring>{order[0]})
            << found;
    }
    // The strict dialect looks in "1024" only.
    FakeServices fake;
    // Only the file's own folder holds the image, and the strict reader tries the 1024 path alone,
    // so it loads once and reports that path missing.
    fake.sizes[order.back()] = {5, 5};
    GaugeDocument strict;
    Read(root, strict, fake, GaugeDialect::Strict);
    ASSERT_EQ(fake.images.size(), 1u);
    EXPECT_EQ(fake.missing, std::vector<std::wstring>{order[0]});
}

// Update, Macro, Keys, Comment and Size are not read under an older Gauge: each is reported, five
// in all with Update first, while the Element is still read. The read succeeds in the simulator's
// dialect and fails in the strict one.
TEST(GaugeModelFsx, UnknownOlderRootChildrenAreSkippedAndReported) {
    const N root{L"Gauge", {}, L"", {Text(L"Update", L"1 (>L:A, number)"), {L"Macro", {{L"Name", L"m"}}, L"", {}},
                                     {L"Element", {}, L"", {}}, {L"Keys", {}, L"", {}}, {L"Comment", {}, L"", {}},
                                     Text(L"Size", L"10,10")}};
    for (const GaugeDialect dialect : {GaugeDialect::Fsx, GaugeDialect::Strict}) {
        FakeServices fake;
        GaugeLoadServices services = fake.Services();
        std::vector<std::wstring> reports;
        services.report = [&reports](const std::wstring& problem) { reports.push_back(problem); };
        CXmlNode node;
        Build(root, node);
        GaugeDocument document;
        document.dialect = dialect;
        EXPECT_EQ(ReadGaugeDocument(node, kFile, document, services), dialect == GaugeDialect::Fsx);
        EXPECT_EQ(document.elements.size(), 1u);
        ASSERT_EQ(reports.size(), 5u);
        EXPECT_NE(reports[0].find(L"<Gauge> holds <Update>"), std::wstring::npos) << reports[0];
    }
}

// The newer format's elements may say Position where most say FloatPosition; only the simulator's
// dialect reads it.
TEST(GaugeModelFsx, NewerElementsArePlacedByPositionToo) {
    // Position 12.5,34 places the element at (12, 34), the fraction dropped; the strict dialect
    // ignores it and leaves (0, 0).
    const N root = Newer({{L"Element", {}, L"", {Text(L"Position", L"12.5,34"), {L"Image", {{L"Name", L"a.bmp"}}, L"", {}}}}});
    for (const auto& [dialect, x, y] : {std::tuple{GaugeDialect::Fsx, 12, 34}, std::tuple{GaugeDialect::Strict, 0, 0}}) {
        FakeServices fake;
        GaugeDocument document;
        Read(root, document, fake, dialect);
        ASSERT_EQ(document.elements.size(), 1u);
        EXPECT_EQ(document.elements[0]->x, x) << GaugeDialectName(dialect);
        EXPECT_EQ(document.elements[0]->y, y) << GaugeDialectName(dialect);
    }
}
