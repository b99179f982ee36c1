// The in-memory model of a gauge, which both gauge file formats load into, and the rules that
// read it from a parsed document. Loading images, registering expression variables, mapping
// client events and tracing are the caller's services, so the rules stay free of the platform.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gauge/gauge_dialect.h"
#include "gauge/gauge_geometry.h"

class CGaugeText;
class CXmlNode;
class GaugeBudget;
class GaugeVariables;
class IGaugeTextRasterizer;
struct GaugeExpressionContext;

// One bitmap of the gauge: 32-bit pixels, top-down rows.
struct CGaugeImage {
    bool loaded = false;
    PixelImage pixels;
    float axisX = 0;
    float axisY = 0;
    bool alpha = false;
    int Width() const { return loaded ? pixels.width : 0; }
    int Height() const { return loaded ? pixels.height : 0; }
    // What a successful load leaves: the pixels, and how the gauge draws them.
    void Keep(PixelImage loadedPixels, float pivotX, float pivotY, bool withAlpha) {
        pixels = std::move(loadedPixels);
        loaded = true;
        axisX = pivotX;
        axisY = pivotY;
        alpha = withAlpha;
    }
};

struct GaugeAction {
    std::wstring script;        // an expression; empty for none
    int32_t clientEventId = 0;  // 0 for none
    GaugeDialect dialect = GaugeDialect::Strict;  // of the script
    bool operator==(const GaugeAction&) const = default;
};

struct ArrowActionPair {
    GaugeAction up;
    GaugeAction down;
    bool operator==(const ArrowActionPair&) const = default;
};

struct SoftButtonBinding {
    int32_t id = 0;
    std::wstring label;
    std::wstring eventName;
    int32_t clientEventId = 0;
    int32_t weight = 0;
    int32_t color = 0;

    bool operator==(const SoftButtonBinding&) const = default;
};

struct CGaugeElement {
    CGaugeElement(int32_t width, int32_t height) : canvasWidth(width), canvasHeight(height) {}
    int32_t x = 0, y = 0;
    int32_t canvasWidth, canvasHeight;
    GaugeDialect dialect = GaugeDialect::Strict;  // of its expressions
    bool hasVisibility = false;
    std::wstring visibilityExpression;
    bool hasMask = false;
    CGaugeImage mask;
    bool hasImage = false;
    CGaugeImage image;
    bool hasShift = false;
    std::wstring shiftExpression;
    bool hasShiftMinimum = false;
    float shiftMinimum = -1000000;
    bool hasShiftMaximum = false;
    float shiftMaximum = 1000000;
    float scaleX = 1.0f, scaleY = 1.0f;
    bool hasRotation = false;
    std::wstring rotationExpression;
    bool hasRotationMinimum = false;
    float rotationMinimum = -1000000;
    bool hasRotationMaximum = false;
    float rotationMaximum = 1000000;
    std::vector<NonlinearityPoint> nonlinearity;  // one table for the shift and the rotation
    // The simulator's dialect only: the element it is nested in (null for none; the document
    // holds both and draws the parent first), and a choice of images by value in place of its
    // one image.
    const CGaugeElement* parent = nullptr;
    struct SelectCase {
        float value;
        CGaugeImage image;
    };
    bool hasSelect = false;
    std::wstring selectExpression;
    std::vector<SelectCase> selectCases;
    std::shared_ptr<CGaugeText> text;              // null for none (gauge/gauge_text.h)
    // Whether the element's last draw found it and every element it is nested in visible. Its
    // nested elements, drawn after it in the same frame, read this in place of evaluating the
    // parent's script again: a long script shared by many children is run once per frame.
    mutable bool shownInLastDraw = false;
    // The simulator's dialect only: how the element's last draw moved what it holds from where
    // the file places it, its own turn and slide after those of the elements it is nested in;
    // its nested elements, drawn after it in the same frame, are carried by it.
    mutable Transform3x3 movedInLastDraw = IdentityTransform();

    // One frame of the element: hidden when its parent was (shownInLastDraw), then its
    // expressions evaluated on one context (visibility, rotation, shift, selection, in that
    // order) against the variables (they send no client events: a frame is drawn on the render
    // thread, and a gauge asking for one every frame would flood the simulator), the image turned
    // or slid on a black canvas of its own, the mask over it, and the canvas copied onto the
    // frame at the gauge's origin; then its text, if any, over the frame (so it may be black),
    // evaluated on the same context. In the simulator's dialect the images and the text's corner
    // are carried by the parent's movedInLastDraw (gauge/fsx_element_drawing.h). Draws of one
    // document are serialised by the caller.
    void DrawElement(PixelImage& frame, int originX, int originY, GaugeVariables* variables) const;
    float RotationAngle(GaugeExpressionContext& context) const;                // degrees, 0 ... 360
    std::pair<float, float> ShiftOffset(GaugeExpressionContext& context) const;  // pixels
    // The image to draw: the image, or with a selection the case whose value the expression gives
    // (an image holding nothing when no case has it).
    const CGaugeImage& SelectedImage(GaugeExpressionContext& context) const;
};

struct GaugeDocument {
    // The dialect the file is read in: set by the caller before ReadGaugeDocument, and what the
    // elements and actions read from the file are evaluated in.
    GaugeDialect dialect = GaugeDialect::Strict;
    CGaugeImage background;
    std::vector<std::unique_ptr<CGaugeElement>> elements;  // file order, also the drawing order
    std::vector<ArrowActionPair> arrowPairs;
    std::vector<SoftButtonBinding> buttonBindings;
    int32_t largeWidth = 0, largeHeight = 0, smallWidth = 0, smallHeight = 0;
    // The canvas of a gauge without a background, read in the simulator's dialect: its Size, or
    // what holds its elements' images; 0 x 0 otherwise.
    int32_t canvasWidth = 0, canvasHeight = 0;
    std::wstring folder;
    std::wstring name;
};

// Whether the gauge gives anything to draw: a background that loaded, or an element (whose
// images, missing or not, the author is told about). In the simulator's dialect a gauge that
// shows nothing at all is taken as not loaded, and only such a gauge: a panel icon (a picture and
// a mouse area, no element) is drawn as it is.
bool GaugeShowsAnything(const GaugeDocument& document);

// Where the gauge's top-left corner goes in the frame: right-aligned, centred vertically. A gauge
// without "ImageSizes" is placed by its background's size, or by its canvas when it has none; a
// face shrunk to fit the frame (gauge/gauge_face.h) by its shrunk size.
std::pair<int, int> GaugeFrameOrigin(const GaugeDocument& document);

// What reading a gauge needs from its surroundings.
struct GaugeLoadServices {
    // Loads the image file into the image (the image keeps the axis and alpha); false when it cannot.
    std::function<bool(CGaugeImage& image, const std::wstring& path, float axisX, float axisY, bool alpha)> loadImage;
    // Told the path of an image that could not be loaded (once per image, however many places it
    // was looked for in), and the line of the element naming it (0 for the built-in gauge's).
    std::function<void(const std::wstring& path, int line)> imageMissing;
    // Registers the variables an expression of that dialect reads with the gauge's registry.
    std::function<void(const std::wstring& expression, GaugeDialect dialect)> registerExpression;
    // The client event id of a simulator event name.
    std::function<int32_t(const std::wstring& eventName)> mapClientEvent;
    // One trace line.
    std::function<void(const wchar_t* text)> trace;
    // One sentence for the gauge's author about what in the file is not read as written (it names
    // the element); the add-on leaves it unset and only traces.
    std::function<void(const std::wstring& problem)> report;
    // Draws the text of elements; without one, text is not read.
    std::shared_ptr<IGaugeTextRasterizer> textRasterizer;
    // What the read may keep (gauge/gauge_budget.h), charged by the reader and by whoever
    // registers its expressions; without one the read keeps a budget of its own.
    GaugeBudget* budget = nullptr;
};

// Reads a parsed gauge file (of the file at path) into the document: the older format (root
// "Gauge") or the newer one (root "SimBase.Document"). False when the caller should fall back to
// the built-in gauge; what was read before stays in the document, unless the read went over its
// budget: then the document is emptied, and the reason traced and reported.
bool ReadGaugeDocument(const CXmlNode& root, const std::wstring& path, GaugeDocument& document,
                       const GaugeLoadServices& services);

// Number rules of gauge files, exposed for their tests.
float ReadGaugeNumber(const std::wstring& text);                        // wcstod, nothing readable is 0
std::pair<float, float> ReadGaugePair(const std::wstring& text);        // split at the last comma
void ReadImageSizes(const std::wstring& text, GaugeDocument& document);  // "a,b,c,d" taken from the right
int32_t TruncateToInt32(float value);                                    // toward zero, kept in range
