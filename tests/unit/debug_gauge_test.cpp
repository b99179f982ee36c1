// The built-in gauge: what it adds to a document, and that its Up and Down actions step G:Var1
// within its range.
#include "gauge/debug_gauge.h"

#include <gtest/gtest.h>

#include <set>

#include "gauge/expression.h"
#include "gauge/gauge_variables.h"

namespace {

// Builds a document, optionally seeded with one background and one 2x2 element, then runs
// AddDebugGauge with fake services. Images come back as small white bitmaps, and expressions
// register their variables into variables, so each test can see what the gauge added and which
// variables it reads.
struct Loaded {
    GaugeDocument document;
    GaugeVariables variables;
    std::set<std::wstring> paths;

    explicit Loaded(bool withOwnBackground = false) {
        if (withOwnBackground) {
            // A marker colour, checked later to show that a background already in the document is
            // kept.
            document.background.Keep(PixelImage{2, 2, std::vector<uint32_t>(4, 0x123456)}, 0, 0, false);
            document.elements.push_back(std::make_unique<CGaugeElement>(2, 2));
        }
        GaugeLoadServices services;
        services.loadImage = [this](CGaugeImage& image, const std::wstring& path, float ax, float ay, bool alpha) {
            // A loader that refuses an image which is already loaded records only the paths the
            // gauge actually filled. A seeded background is therefore never replaced.
            if (image.loaded) return false;
            paths.insert(path);
            image.Keep(PixelImage{4, 4, std::vector<uint32_t>(16, 0xFFFFFF)}, ax, ay, alpha);
            return true;
        };
        // Registering an expression records the variables it names. That is how the test sees the
        // simulator variable and the local variable the gauge uses.
        services.registerExpression = [this](const std::wstring& e, GaugeDialect) { variables.RegisterExpressionVariables(e); };
        AddDebugGauge(document, L"C:\\Art", services);
    }

    float Run(const GaugeAction& action) {
        GaugeExpressionContext context{&variables, false};
        // Evaluates the action's script against the same variables, so repeated calls build up in
        // G:Var1.
        return EvaluateExpression(context, action.script.c_str(), action.script.size());
    }
    float Var1() { return variables.Get(L'G', L"Var1", L""); }
};

}  // namespace

// Five image files for four elements, each element on a 153x153 canvas.
TEST(DebugGauge, AddsFourElementsOfItsOwnSizeAfterWhatIsLoaded) {
    Loaded fresh;
    ASSERT_EQ(fresh.document.elements.size(), 4u);
    for (const auto& element : fresh.document.elements) {
        EXPECT_EQ(element->canvasWidth, 153);
        EXPECT_EQ(element->canvasHeight, 153);
    }
    EXPECT_EQ(fresh.document.background.axisX, 0);
    EXPECT_EQ(fresh.paths, (std::set<std::wstring>{L"C:\\Art\\Airspeed_Background.bmp", L"C:\\Art\\Airspeed_TAS.bmp",
                                                   L"C:\\Art\\Airspeed_INHG.bmp", L"C:\\Art\\Airspeed_Needle.bmp",
                                                   L"C:\\Art\\Airspeed_Knob.bmp"}));
    // The needle reads the simulator's airspeed; everything else turns with the gauge's own local.
    EXPECT_EQ(fresh.variables.SimulatorVariables().count(L"Airspeed select indicated or true,knots"), 1u);
    EXPECT_EQ(fresh.variables.LocalVariables().count(L"Var1"), 1u);
    EXPECT_EQ(fresh.document.elements[2]->nonlinearity.size(), 10u);

    // The seeded background stays, because the loader refuses an image already loaded. The gauge's
    // four elements come after the seeded one.
    Loaded onTop(true);
    ASSERT_EQ(onTop.document.elements.size(), 5u);
    EXPECT_EQ(onTop.document.elements[0]->canvasWidth, 2);  // what was there stays first
    EXPECT_EQ(onTop.document.background.pixels.pixels[0], 0x123456u);
}

TEST(DebugGauge, UpAndDownStepVar1WithinThirtyEitherWay) {
    Loaded gauge;
    ASSERT_EQ(gauge.document.arrowPairs.size(), 1u);
    const ArrowActionPair& pair = gauge.document.arrowPairs[0];
    // Carries client event id 0. What the action does is in the script run below.
    EXPECT_EQ(pair.up.clientEventId, 0);

    // One Up takes Var1 from 0 to -1, so Up steps downwards. Forty more Ups stop at -30, and 75
    // Downs then pass 0 and stop at +30.
    gauge.Run(pair.up);
    EXPECT_EQ(gauge.Var1(), -1.0f);
    for (int i = 0; i < 40; ++i) gauge.Run(pair.up);
    EXPECT_EQ(gauge.Var1(), -30.0f);
    for (int i = 0; i < 75; ++i) gauge.Run(pair.down);
    EXPECT_EQ(gauge.Var1(), 30.0f);
}

// The fallback after a file that gave no element: nothing of the file may move or colour the
// built-in gauge, but the page's button bindings stay. After a file that gave elements, the
// built-in gauge only joins them.
TEST(DebugGauge, AsFallbackForgetsAFileThatGaveNoElement) {
    GaugeLoadServices services;
    // Each image is given at 153x153, the size of the gauge's canvas, and no paths are recorded.
    services.loadImage = [](CGaugeImage& image, const std::wstring&, float ax, float ay, bool alpha) {
        if (image.loaded) return false;
        image.Keep(PixelImage{153, 153, std::vector<uint32_t>(153 * 153, 0xFFFFFF)}, ax, ay, alpha);
        return true;
    };
    // The reference: the fallback applied to a document that holds nothing.
    GaugeDocument clean;
    AddDebugGaugeAsFallback(clean, L"C:\\Art", services);

    // Acts as a file that loaded a background, image sizes, an arrow script, a folder, a name and
    // one button binding, but no element. It is built afresh each time because the fallback
    // changes the document it is given.
    auto fileWithoutElements = [] {
        GaugeDocument document;
        document.background.Keep(PixelImage{2, 2, std::vector<uint32_t>(4, 0x123456)}, 0, 0, false);
        ReadImageSizes(L"40,60,20,30", document);
        document.arrowPairs.push_back({{L"7 (&gt;L:File)", 0}, {}});
        document.folder = L"C:\\Gauges\\1024";
        document.name = L"File";
        document.buttonBindings.push_back({3, L"NAV", L"NAV1_SET", 9, 700, 0xFF});
        return document;
    };
    GaugeDocument forgotten = fileWithoutElements();
    AddDebugGaugeAsFallback(forgotten, L"C:\\Art", services);
    // Once the fallback has run, only the button bindings of the file remain; every other checked
    // part equals the reference.
    EXPECT_EQ(GaugeFrameOrigin(forgotten), GaugeFrameOrigin(clean));
    EXPECT_EQ(forgotten.background.pixels.pixels, clean.background.pixels.pixels);
    EXPECT_EQ(forgotten.arrowPairs, clean.arrowPairs);
    EXPECT_EQ(forgotten.elements.size(), clean.elements.size());
    EXPECT_EQ(forgotten.folder, L"");
    EXPECT_EQ(forgotten.name, L"");
    EXPECT_EQ(forgotten.buttonBindings, fileWithoutElements().buttonBindings);

    GaugeDocument joined = fileWithoutElements();
    // With one element from the file present, the fallback only appends its own elements. The
    // file's ImageSizes and background stay, as the next checks show.
    joined.elements.push_back(std::make_unique<CGaugeElement>(2, 2));
    AddDebugGaugeAsFallback(joined, L"C:\\Art", services);
    EXPECT_EQ(joined.elements.size(), clean.elements.size() + 1);
    EXPECT_EQ(joined.largeWidth, 20);  // ImageSizes is read from the right
    EXPECT_EQ(joined.background.pixels.pixels[0], 0x123456u);
}
