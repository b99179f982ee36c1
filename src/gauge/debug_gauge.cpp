/*
 * Builds the built-in airspeed gauge into a GaugeDocument. Each piece is a 153-by-153 element
 * whose image is loaded from the given folder and whose expressions are registered in the strict
 * dialect. The TAS ring and the pressure scale use the background bitmap again as their mask. The
 * needle follows a ten-point nonlinear scale, and one arrow pair steps G:Var1. The fallback entry
 * point first clears a document that gave no elements, keeping its button bindings, and then adds
 * the same gauge.
 */
#include "gauge/debug_gauge.h"

#include <utility>
#include <vector>

namespace {

constexpr int32_t kCanvasSize = 153;
// Takes G:Var1 as degrees, converts it to radians and doubles it. The TAS ring's rotation and the
// pressure scale's shift both use it.
const wchar_t* const kTurnWithVar1 = L"(G:Var1) dgrd 2 * ";

// The needle's scale: knots and the point of the dial it points at, seen from the needle's pivot.
struct ScalePoint {
    float knots, x, y;
};
// The points run from 0 to 260 knots, the same bounds the needle gets as its rotation minimum and
// maximum below.
constexpr ScalePoint kAirspeedScale[] = {
    {0, 73.3125f, 15.9375f},     {40, 95.625f, 17.53125f},    {50, 111.5625f, 27.09375f}, {60, 117.9375f, 31.875f},
    {80, 135.46875f, 62.15625f}, {130, 98.8125f, 133.875f},   {160, 51, 122.71875f},      {190, 27.09375f, 94.03125f},
    {200, 17.53125f, 82.875f},   {260, 44.625f, 23.90625f},
};

}  // namespace

void AddDebugGauge(GaugeDocument& document, const std::wstring& folder, const GaugeLoadServices& services) {
    auto load = [&](CGaugeImage& image, const wchar_t* name, float axisX, float axisY) {
        if (!services.loadImage) return;
        const std::wstring path = folder + L"\\" + name;
        // A failed load is reported with its full path and 0. With no loadImage service, nothing
        // is loaded and nothing is reported.
        if (!services.loadImage(image, path, axisX, axisY, false) && services.imageMissing) services.imageMissing(path, 0);
    };
    auto expression = [&](std::wstring& target, const wchar_t* text) {
        target = text;
        if (services.registerExpression) services.registerExpression(target, GaugeDialect::Strict);
    };
    // An element with its image and its axis; and, for the two seen through the dial's windows,
    // the background as its mask.
    auto add = [&](int32_t x, int32_t y, const wchar_t* image, float axisX, float axisY) -> CGaugeElement& {
        // Every element shares the canvas size, so positions and axes are all in one 153-pixel
        // square.
        document.elements.push_back(std::make_unique<CGaugeElement>(kCanvasSize, kCanvasSize));
        CGaugeElement& element = *document.elements.back();
        element.x = x;
        element.y = y;
        element.hasImage = true;
        load(element.image, image, axisX, axisY);
        return element;
    };
    auto addBehindWindow = [&](const wchar_t* image, float axisX, float axisY, float maskAxisX,
                               float maskAxisY) -> CGaugeElement& {
        CGaugeElement& element = add(0, 0, image, axisX, axisY);
        element.hasMask = true;
        // The mask reuses the background bitmap with its own axis, separate from the image's axis.
        load(element.mask, L"Airspeed_Background.bmp", maskAxisX, maskAxisY);
        return element;
    };

    if (!document.background.loaded) load(document.background, L"Airspeed_Background.bmp", 0, 0);

    CGaugeElement& tasRing = addBehindWindow(L"Airspeed_TAS.bmp", 66.9375f, 58.96875f, 76.5f, 78.09375f);
    tasRing.hasRotation = true;
    expression(tasRing.rotationExpression, kTurnWithVar1);

    CGaugeElement& pressureScale = addBehindWindow(L"Airspeed_INHG.bmp", 204.70313f, 1.6363f, 71.71875f, 22.3125f);
    pressureScale.hasShift = true;
    expression(pressureScale.shiftExpression, kTurnWithVar1);
    pressureScale.scaleX = 50;
    pressureScale.scaleY = 0;

    CGaugeElement& needle = add(73, 76, L"Airspeed_Needle.bmp", 24.117647f, 6.5f);
    needle.hasRotation = true;
    expression(needle.rotationExpression, L"(A:Airspeed select indicated or true,knots)");
    needle.hasRotationMinimum = true;
    needle.rotationMinimum = 0;
    needle.hasRotationMaximum = true;
    needle.rotationMaximum = 260;
    for (const ScalePoint& point : kAirspeedScale) {
        needle.nonlinearity.push_back(
            {point.knots, point.x, point.y, BearingFrom(float(needle.x), float(needle.y), point.x, point.y)});
    }

    CGaugeElement& knob = add(122, 127, L"Airspeed_Knob.bmp", 13.546875f, 14.34375f);
    knob.hasRotation = true;
    expression(knob.rotationExpression, L"(G:Var1) dgrd ");

    ArrowActionPair pair;
    // Up lowers G:Var1 by one and Down raises it, each clamped to -30..30 and stored through
    // (&gt;G:Var1), which the tokenizer reads as a write to G:Var1. For example, Var1 = 30 stepped
    // down gives 31, and min 30 keeps it at 30.
    pair.up.script = L"(G:Var1) 1 - 30 /-/ max d (&gt;G:Var1)";
    pair.down.script = L"(G:Var1) 1 + 30 min d (&gt;G:Var1)";
    document.arrowPairs.push_back(pair);
}

void AddDebugGaugeAsFallback(GaugeDocument& document, const std::wstring& folder, const GaugeLoadServices& services) {
    // For example, a file whose load gave only a background and arrow pairs lands here. Those are
    // dropped, and only the page's button bindings survive the reset.
    if (document.elements.empty()) {
        std::vector<SoftButtonBinding> bindings = std::move(document.buttonBindings);
        document = GaugeDocument();
        document.buttonBindings = std::move(bindings);
    }
    AddDebugGauge(document, folder, services);
}
