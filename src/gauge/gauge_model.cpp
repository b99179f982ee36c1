/*
 * Reads a parsed gauge file into a GaugeDocument, in either the older format (root Gauge) or the
 * newer one (root SimBase.Document), with extra elements honoured only in the Fsx dialect.
 * ReadGaugeDocument builds a file-local Reader holding the document, the caller's services, a
 * budget and a placement origin. ReadRoot picks the format and its reader, whose children lead to
 * AddElement, which in the Fsx dialect recurses into nested elements. Each kept allocation is
 * charged to the budget; once it is exceeded the loops stop, no image loads, and the document is
 * emptied except for its dialect. The number parsing helpers the header exposes are defined here
 * too.
 */
#include "gauge/gauge_model.h"

#include <climits>
#include <cmath>
#include <cwchar>
#include <tuple>

#include "gauge/fsx_nonlinearity.h"
#include "gauge/gauge_budget.h"
#include "gauge/gauge_model_fsx.h"
#include "gauge/gauge_text.h"
#include "gauge/gauge_text_reader.h"
#include "support/ascii_case.h"
#include "support/xml_node.h"

namespace {

// Element names are compared ignoring ASCII case, so "image", "IMAGE" and "Image" all match
// L"Image".
bool Is(const CXmlNode& node, std::wstring_view name) { return EqualsIgnoreAsciiCase(std::wstring_view(node.Name()), name); }

float Attribute(const CXmlNode& node, std::wstring_view name) {
    const std::wstring* value = node.GetAttribute(name);
    // A missing attribute and one with no readable number both read as 0.
    return value ? ReadGaugeNumber(*value) : 0.0f;
}

int32_t ReadInteger(const std::wstring& text) {
    // wcstoll saturates at the long long limits, and the result is then clamped to int32. For
    // example "5000000000" gives INT32_MAX, and text with no digits gives 0.
    const long long value = std::wcstoll(text.c_str(), nullptr, 10);
    return static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

// The axis of a newer-format image: its last Axis child.
std::pair<float, float> NewerAxis(const CXmlNode& image) {
    // With no Axis child the pivot is (0, 0); with several, the last one read wins.
    std::pair<float, float> axis{0, 0};
    for (size_t i = 0; i < image.ChildCount(); ++i) {
        if (Is(*image.Child(i), L"Axis")) axis = ReadGaugePair(image.Child(i)->Text());
    }
    return axis;
}

// How deep elements may nest: deeper ones are skipped, so a hostile file cannot exhaust the stack.
constexpr int kMaximumElementNesting = 32;

// What an element keeps beyond its own size, but for its images (charged as they load) and
// its text (which says what it keeps).
size_t HeldBytes(const CGaugeElement& element) {
    // Capacity rather than size is counted, because capacity is what the strings and vectors
    // actually hold allocated.
    size_t bytes = 0;
    for (const std::wstring* text : {&element.visibilityExpression, &element.shiftExpression,
                                     &element.rotationExpression, &element.selectExpression}) {
        bytes += text->capacity() * sizeof(wchar_t);
    }
    return bytes + element.nonlinearity.capacity() * sizeof(NonlinearityPoint) +
           element.selectCases.capacity() * sizeof(CGaugeElement::SelectCase);
}

size_t HeldBytes(const ArrowActionPair& pair) {
    // Unlike the element version this includes sizeof pair, since pairs are stored by value in
    // document.arrowPairs and are not charged anywhere else.
    return sizeof pair + (pair.up.script.capacity() + pair.down.script.capacity()) * sizeof(wchar_t);
}

// The state of reading one file: the document, its services, what it may keep, and the sizes
// read so far.
struct Reader {
    GaugeDocument& document;
    const GaugeLoadServices& services;
    GaugeBudget& budget;
    // Older-format bitmaps are looked for relative to this folder in the Fsx dialect, through
    // OlderImageCandidates.
    std::wstring fileFolder;        // of the gauge file
    int32_t originX = 0, originY = 0;  // where the element being read is placed from: its parent's position

    bool Fsx() const { return document.dialect == GaugeDialect::Fsx; }

    std::wstring ImagePath(const CXmlNode& node) const {
        const std::wstring* name = node.GetAttribute(L"Name");
        // ReadRoot sets document.folder before any child is read. A missing Name still gives a
        // path ending in a backslash, which then goes through the usual missing-image report.
        return document.folder + L"\\" + (name ? *name : std::wstring());
    }
    float ScaleX(float x) const {
        // This maps coordinates written for the small size onto the large one read from
        // ImageSizes. For example, with largeWidth 1024 and smallWidth 512, x 10 becomes 20. While
        // smallWidth is 0 (no ImageSizes read yet) x passes through unchanged.
        return document.smallWidth == 0 ? x : x * float(document.largeWidth) / float(document.smallWidth);
    }
    float ScaleY(float y) const {
        return document.smallHeight == 0 ? y : y * float(document.largeHeight) / float(document.smallHeight);
    }
    void Register(const std::wstring& expression) const {
        if (services.registerExpression) services.registerExpression(expression, document.dialect);
    }
    void Trace(const wchar_t* text) const {
        if (services.trace) services.trace(text);
    }
    void Report(const std::wstring& problem) const {
        if (services.report) services.report(problem);
    }
    bool Charge(size_t bytes, std::wstring_view what) const { return budget.Charge(bytes, what); }
    bool LoadAndCharge(CGaugeImage& image, const std::wstring& path, float axisX, float axisY, bool alpha) const {
        if (!services.loadImage(image, path, axisX, axisY, alpha)) return false;
        // The charge comes only after a successful load, and its result is ignored here. An
        // overspend shows up through budget.Exceeded(), which the loops and LoadImage check.
        Charge(image.pixels.pixels.capacity() * sizeof(uint32_t), L"images");
        return true;
    }
    // Once the budget is spent no image is loaded: the gauge is refused, and each one loaded
    // would only add to what the refusal frees.
    void LoadImage(CGaugeImage& image, const CXmlNode& node, float axisX, float axisY, bool alpha) const {
        if (!services.loadImage || budget.Exceeded()) return;
        // An image already holding pixels refuses a second load: that is no missing file.
        const bool held = image.loaded;
        // held is captured before the load attempt, so a failure on an image that was already
        // loaded stays silent.
        const std::wstring path = ImagePath(node);
        if (!LoadAndCharge(image, path, axisX, axisY, alpha) && !held && services.imageMissing) {
            services.imageMissing(path, node.Line());
        }
    }
    // An older-format bitmap. In the simulator's dialect it is looked for in several folders and
    // the first that loads wins; one that loads nowhere is missing from "1024", as in the other.
    void LoadOlderImage(CGaugeImage& image, const CXmlNode& node, float axisX, float axisY, bool alpha) const {
        // The candidate search is used only for a first Fsx load with a loader present. Everything
        // else, including a second load of an image already loaded, goes through LoadImage and its
        // held rule.
        if (!Fsx() || !services.loadImage || image.loaded) return LoadImage(image, node, axisX, axisY, alpha);
        if (budget.Exceeded()) return;
        const std::wstring* name = node.GetAttribute(L"Name");
        for (const std::wstring& path : OlderImageCandidates(fileFolder, name ? *name : std::wstring())) {
            // Only the first candidate that loads is charged; the later candidates are never
            // tried.
            if (LoadAndCharge(image, path, axisX, axisY, alpha)) return;
        }
        // The reported path is the document folder's path, not any of the candidates, and it is
        // reported once.
        if (services.imageMissing) services.imageMissing(ImagePath(node), node.Line());
    }
    int32_t MapEvent(const std::wstring& name) const {
        // Without a mapper every event name maps to 0, which GaugeAction treats as no event.
        return services.mapClientEvent ? services.mapClientEvent(name) : 0;
    }

    // Both formats: each child of the mouse element named areaName makes one pair from its own
    // children of that name; readPart reads one child of such an inner area into its direction
    // (down unless it says up) and action, and may raise the error that stops further pairs.
    template <typename ReadPart>
    void ReadArrowPairs(const CXmlNode& mouse, std::wstring_view areaName, const ReadPart& readPart) {
        // error is shared by every area of this mouse element and never reset. The pair being read
        // when it is raised is dropped too, not only the later ones.
        bool error = false;
        for (size_t i = 0; i < mouse.ChildCount() && !budget.Exceeded(); ++i) {
            const CXmlNode& area = *mouse.Child(i);
            if (!Is(area, areaName)) continue;
            ArrowActionPair pair;
            for (size_t j = 0; j < area.ChildCount(); ++j) {
                const CXmlNode& inner = *area.Child(j);
                if (!Is(inner, areaName)) continue;
                // Each inner area starts as a down slot with an empty action. An inner area
                // without a click part therefore still overwrites its slot with an empty action.
                bool up = false;
                GaugeAction action;
                for (size_t k = 0; k < inner.ChildCount(); ++k) readPart(*inner.Child(k), up, action, error);
                (up ? pair.up : pair.down) = action;  // a later inner area for the same slot replaces it
            }
            // A pair the budget refuses is not kept, but the areas after it are still read until
            // the loop sees the budget exceeded.
            if (!error && Charge(HeldBytes(pair), L"mouse areas")) document.arrowPairs.push_back(pair);
        }
    }

    // One element of the gauge; then, in the simulator's dialect, the elements nested in it, each
    // after its parent, placed from the parent's position and hidden with it.
    void AddElement(const CXmlNode& node, bool older, const CGaugeElement* parent, int depth = 0) {
        // The element is charged before it is built, so a refusal here adds nothing to the
        // document.
        if (!Charge(sizeof(CGaugeElement), L"elements")) return;
        // The canvas takes the background's size at this moment. Width() and Height() give 0 while
        // the background is unloaded, so elements read before the background get a 0 x 0 canvas.
        auto owned = std::make_unique<CGaugeElement>(document.background.Width(), document.background.Height());
        CGaugeElement& element = *owned;
        element.dialect = document.dialect;
        element.x = originX;
        element.y = originY;
        element.parent = parent;
        if (older) {
            ReadOlderElement(node, element);
        } else {
            ReadNewerElement(node, element);
        }
        // The element is stored before its held bytes are charged. If that charge is refused, the
        // element stays in the document, but its nested elements are not read.
        document.elements.push_back(std::move(owned));
        if (!Charge(HeldBytes(element), L"elements") || (element.text && !Charge(element.text->HeldBytes(), L"text"))) {
            return;
        }
        // Outside the Fsx dialect, Element children nested in an element are ignored.
        if (!Fsx()) return;
        // The incoming origin is saved and restored after the loop, so the siblings that follow
        // are placed from the same origin. For example, a parent at (100, 50) with a child whose
        // Position is (10, 5) puts the child at (110, 55).
        const int32_t parentX = originX, parentY = originY;
        for (size_t i = 0; i < node.ChildCount() && !budget.Exceeded(); ++i) {
            const CXmlNode& child = *node.Child(i);
            if (!Is(child, L"Element")) continue;
            // The top-level element has depth 0, so elements at depths 0 to 31 are read and a
            // child that would be at depth 32 is skipped.
            if (depth + 1 >= kMaximumElementNesting) {
                Report(L"an <Element> nested deeper than " + std::to_wstring(kMaximumElementNesting) +
                       L" levels is skipped");
                continue;
            }
            originX = element.x;
            originY = element.y;
            // &element stays valid as document.elements grows, because the vector moves
            // unique_ptrs and the elements themselves stay where they were allocated.
            AddElement(child, older, &element, depth + 1);
        }
        originX = parentX;
        originY = parentY;
    }

    // --- older format --------------------------------------------------------------------
    bool ReadOlder(const CXmlNode& gauge);
    void ReadOlderElement(const CXmlNode& node, CGaugeElement& element);
    void ReadNonlinearity(const CXmlNode& node, CGaugeElement& element, float drawnBearing);
    void ReadOlderSelect(const CXmlNode& select, CGaugeElement& element);
    void ReadOlderMouse(const CXmlNode& mouse);
    std::pair<float, float> OlderAxis(const CXmlNode& image) const;

    // --- newer format --------------------------------------------------------------------
    void ReadNewerGauge(const CXmlNode& gauge);
    void ReadNewerElement(const CXmlNode& node, CGaugeElement& element);
    void ReadNewerExpression(const CXmlNode& expression, bool& has, std::wstring& text, bool& hasMinimum,
                             float& minimum, bool& hasMaximum, float& maximum);
    void ReadNewerSelect(const CXmlNode& select, CGaugeElement& element);
    void ReadNewerMouse(const CXmlNode& mouse);
};

bool Reader::ReadOlder(const CXmlNode& gauge) {
    // result turns false only for an unknown child outside the Fsx dialect, and reading still goes
    // on through the remaining children.
    bool result = true;
    for (size_t i = 0; i < gauge.ChildCount() && !budget.Exceeded(); ++i) {
        const CXmlNode& child = *gauge.Child(i);
        if (Is(child, L"Image")) {
            LoadOlderImage(document.background, child, 0, 0, false);
            // ImageSizes changes ScaleX and ScaleY only for what is read after this Image.
            // Positions read earlier in the file stay unscaled.
            if (const std::wstring* sizes = child.GetAttribute(L"ImageSizes")) ReadImageSizes(*sizes, document);
        } else if (Is(child, L"Element")) {
            AddElement(child, true, nullptr);
        } else if (Is(child, L"Mouse")) {
            ReadOlderMouse(child);
        } else if (Fsx()) {
            // Update scripts, macros, keys and comments are not drawn: the gauge is drawn without them.
            Report(L"<" + gauge.Name() + L"> holds <" + child.Name() + L">, which is skipped");
        } else {
            Report(L"<" + gauge.Name() + L"> holds <" + child.Name() +
                   L">, which this format does not have (it has Image, Element and Mouse)");
            result = false;
        }
    }
    return result;
}

std::pair<float, float> Reader::OlderAxis(const CXmlNode& image) const {
    std::pair<float, float> axis{0, 0};
    for (size_t i = 0; i < image.ChildCount(); ++i) {
        const CXmlNode& child = *image.Child(i);
        // The pivot is scaled the same way as positions, so it lines up with the scaled image
        // placement.
        if (Is(child, L"Axis")) axis = {ScaleX(Attribute(child, L"X")), ScaleY(Attribute(child, L"Y"))};
    }
    return axis;
}

// In the simulator's dialect a point (Item Value X Y) is where the needle must point, so the
// image turns by the point's bearing from the pivot less the bearing the needle is drawn at.
void Reader::ReadNonlinearity(const CXmlNode& node, CGaugeElement& element, float drawnBearing) {
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        const CXmlNode& item = *node.Child(i);
        if (!Is(item, L"Item")) continue;
        const float value = Attribute(item, L"Value");
        if (const std::wstring* degrees = item.GetAttribute(L"Degrees")) {
            // With Degrees the angle is taken as written and x, y are stored as 0.
            element.nonlinearity.push_back({value, 0, 0, ReadGaugeNumber(*degrees)});
        } else {
            const float x = ScaleX(Attribute(item, L"X"));
            const float y = ScaleY(Attribute(item, L"Y"));
            // The bearing is measured from the element's position as read so far. This makes it
            // depend on a Position child appearing before this table in the file.
            float angle = BearingFrom(float(element.x), float(element.y), x, y);
            if (Fsx()) {
                angle -= drawnBearing;
                // Each point after the first is passed through NearestTurn against the previous
                // point's angle.
                if (!element.nonlinearity.empty()) angle = NearestTurn(element.nonlinearity.back().angle, angle);
            }
            element.nonlinearity.push_back({value, x, y, angle});
        }
    }
}

void Reader::ReadOlderElement(const CXmlNode& node, CGaugeElement& element) {
    // The drawn bearing is read once per element and shared by every nonlinearity table inside it.
    const float drawnBearing = Fsx() ? OlderNeedleBearing(node) : 0;
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        const CXmlNode& child = *node.Child(i);
        if (Is(child, L"Position")) {
            // Positions are relative to originX and originY, which is the parent's position for a
            // nested element and 0 at top level.
            element.x = ClampedSum(originX, TruncateToInt32(ScaleX(Attribute(child, L"X"))));
            element.y = ClampedSum(originY, TruncateToInt32(ScaleY(Attribute(child, L"Y"))));
        } else if (Is(child, L"Visible") || (Fsx() && Is(child, L"Visibility"))) {
            element.hasVisibility = true;
            // A later Visible or Visibility child replaces the earlier expression, and each one is
            // still registered.
            element.visibilityExpression = child.Text();
            Register(element.visibilityExpression);
        } else if (Is(child, L"MaskImage")) {
            const auto [ax, ay] = OlderAxis(child);
            // hasMask is set whether or not the bitmap loads; a failed load is left to the
            // imageMissing report.
            element.hasMask = true;
            LoadOlderImage(element.mask, child, ax, ay, false);
        } else if (Is(child, L"Image")) {
            const auto [ax, ay] = OlderAxis(child);
            for (size_t j = 0; j < child.ChildCount(); ++j) {
                // Tables under Image and under Shift or Rotate all append to the one nonlinearity
                // vector.
                if (Is(*child.Child(j), L"Nonlinearity")) ReadNonlinearity(*child.Child(j), element, drawnBearing);
            }
            const std::wstring* alphaText = child.GetAttribute(L"Alpha");
            // Outside the Fsx dialect, alpha is on only for "true" or "yes" in any ASCII case, and
            // off when the attribute is absent.
            const bool alpha = Fsx() ? ReadFsxAlpha(child)
                                     : alphaText && (EqualsIgnoreAsciiCase<wchar_t>(*alphaText, L"true") ||
                                                     EqualsIgnoreAsciiCase<wchar_t>(*alphaText, L"Yes"));
            element.hasImage = true;
            LoadOlderImage(element.image, child, ax, ay, alpha);
        } else if (Fsx() && Is(child, L"Select")) {
            ReadOlderSelect(child, element);
        } else if (Is(child, L"Shift") || Is(child, L"Rotate")) {
            const bool shift = Is(child, L"Shift");
            for (size_t j = 0; j < child.ChildCount(); ++j) {
                const CXmlNode& part = *child.Child(j);
                if (Is(part, L"Value")) {
                    bool& has = shift ? element.hasShift : element.hasRotation;
                    std::wstring& expression = shift ? element.shiftExpression : element.rotationExpression;
                    has = true;
                    expression = part.Text();
                    // The has-flags follow whether the attribute is present. An absent bound still
                    // stores 0 in the value, but its flag stays false.
                    const std::wstring* minimum = part.GetAttribute(L"Minimum");
                    const std::wstring* maximum = part.GetAttribute(L"Maximum");
                    (shift ? element.hasShiftMinimum : element.hasRotationMinimum) = minimum != nullptr;
                    (shift ? element.shiftMinimum : element.rotationMinimum) = Attribute(part, L"Minimum");
                    (shift ? element.hasShiftMaximum : element.hasRotationMaximum) = maximum != nullptr;
                    (shift ? element.shiftMaximum : element.rotationMaximum) = Attribute(part, L"Maximum");
                    Register(expression);
                } else if (shift && Is(part, L"Scale")) {
                    element.scaleX = ScaleX(Attribute(part, L"X"));
                    element.scaleY = ScaleY(Attribute(part, L"Y"));
                } else if (Is(part, L"Nonlinearity")) {
                    ReadNonlinearity(part, element, drawnBearing);
                } else if (Is(part, L"Failures")) {
                    for (size_t k = 0; k < part.ChildCount(); ++k) {
                        // Failure actions are only traced; nothing of them is kept in the element.
                        if (part.Child(k)->GetAttribute(L"Action")) {
                            Trace(shift ? L"CGaugeElement::ShiftFailure()\n" : L"CGaugeElement::RotateFailure()\n");
                        }
                    }
                }
            }
        } else if (Fsx() && Is(child, L"Text")) {
            // ScaleX(1) and ScaleY(1) pass the small-to-large ratio itself, or 1 when there are no
            // sizes.
            element.text = ReadOlderGaugeText(child, ScaleX(1), ScaleY(1), services);
        }
    }
}

void Reader::ReadOlderSelect(const CXmlNode& select, CGaugeElement& element) {
    // hasSelect is set even when the select has no Value or Case parts.
    element.hasSelect = true;
    for (size_t i = 0; i < select.ChildCount(); ++i) {
        const CXmlNode& part = *select.Child(i);
        if (Is(part, L"Value")) {
            element.selectExpression = part.Text();
            Register(element.selectExpression);
        } else if (Is(part, L"Case")) {
            // The case is pushed before its images are read, so every Image inside it targets this
            // case. After the first load, a later image goes through LoadImage's held rule.
            element.selectCases.push_back({Attribute(part, L"Value"), CGaugeImage()});
            for (size_t j = 0; j < part.ChildCount(); ++j) {
                const CXmlNode& image = *part.Child(j);
                if (!Is(image, L"Image")) continue;
                const auto [ax, ay] = OlderAxis(image);
                LoadOlderImage(element.selectCases.back().image, image, ax, ay, ReadFsxAlpha(image));
            }
        }
    }
}

void Reader::ReadOlderMouse(const CXmlNode& mouse) {
    ReadArrowPairs(mouse, L"Area", [&](const CXmlNode& part, bool& up, GaugeAction& action, bool& error) {
        if (Is(part, L"Cursor")) {
            const std::wstring* type = part.GetAttribute(L"Type");
            if (type) {
                // Only the exact, case-sensitive "UpArrow" makes an up slot; any other type is
                // down, and a Cursor without Type raises the error.
                up = *type == L"UpArrow";
            } else {
                error = true;
            }
        } else if (Is(part, L"Click")) {
            if (const std::wstring* event = part.GetAttribute(L"Event")) {
                // An Event attribute takes precedence over the element's text, giving a mapped
                // event with an empty script.
                action = {std::wstring(), MapEvent(*event), document.dialect};
            } else {
                action = {part.Text(), 0, document.dialect};
            }
        }
    });
}

void Reader::ReadNewerGauge(const CXmlNode& gauge) {
    for (size_t i = 0; i < gauge.ChildCount() && !budget.Exceeded(); ++i) {
        const CXmlNode& child = *gauge.Child(i);
        if (Is(child, L"FloatPosition")) {
            ReadGaugePair(child.Text());  // read and not used
        } else if (Is(child, L"Image")) {
            // Newer-format images get no candidate search; only the document folder is tried.
            LoadImage(document.background, child, 0, 0, false);
        } else if (Is(child, L"Element")) {
            AddElement(child, false, nullptr);
        } else if (Fsx() && Is(child, L"Size")) {
            const auto [width, height] = ReadGaugePair(child.Text());
            // Size is truncated toward zero with TruncateToInt32, so "200.9,100.2" gives a 200 x
            // 100 canvas.
            document.canvasWidth = TruncateToInt32(width);
            document.canvasHeight = TruncateToInt32(height);
        } else if (Is(child, L"MouseArea")) {
            ReadNewerMouse(child);
        }
    }
}

void Reader::ReadNewerExpression(const CXmlNode& expression, bool& has, std::wstring& text, bool& hasMinimum,
                                 float& minimum, bool& hasMaximum, float& maximum) {
    // has is set and text cleared before the parts are read, so an Expression without a Script
    // registers and keeps an empty expression.
    has = true;
    text.clear();
    for (size_t i = 0; i < expression.ChildCount(); ++i) {
        const CXmlNode& part = *expression.Child(i);
        if (Is(part, L"Minimum")) {
            hasMinimum = true;
            minimum = ReadGaugeNumber(part.Text());
        } else if (Is(part, L"Maximum")) {
            hasMaximum = true;
            maximum = ReadGaugeNumber(part.Text());
        } else if (Is(part, L"Script")) {
            text = part.Text();
        }
    }
    Register(text);
}

void Reader::ReadNewerElement(const CXmlNode& node, CGaugeElement& element) {
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        const CXmlNode& child = *node.Child(i);
        if (Is(child, L"FloatPosition") || (Fsx() && Is(child, L"Position"))) {
            // Newer positions are "x,y" text and are not passed through ScaleX or ScaleY.
            const auto [x, y] = ReadGaugePair(child.Text());
            element.x = ClampedSum(originX, TruncateToInt32(x));
            element.y = ClampedSum(originY, TruncateToInt32(y));
        } else if (Is(child, L"Visibility") || (Fsx() && Is(child, L"Visible"))) {
            element.hasVisibility = true;
            element.visibilityExpression = child.Text();
            Register(element.visibilityExpression);
        } else if (Is(child, L"MaskImage") || Is(child, L"Image")) {
            const auto [ax, ay] = NewerAxis(child);
            const bool mask = Is(child, L"MaskImage");
            (mask ? element.hasMask : element.hasImage) = true;
            // A mask is never drawn with alpha, and an image uses alpha only in the Fsx dialect.
            LoadImage(mask ? element.mask : element.image, child, ax, ay, !mask && Fsx() && ReadFsxAlpha(child));
        } else if (Is(child, L"Shift") || Is(child, L"Rotation")) {
            const bool shift = Is(child, L"Shift");
            for (size_t j = 0; j < child.ChildCount(); ++j) {
                const CXmlNode& part = *child.Child(j);
                if (shift && Is(part, L"Scale")) {
                    std::tie(element.scaleX, element.scaleY) = ReadGaugePair(part.Text());
                } else if (Is(part, L"Expression")) {
                    if (shift) {
                        ReadNewerExpression(part, element.hasShift, element.shiftExpression, element.hasShiftMinimum,
                                            element.shiftMinimum, element.hasShiftMaximum, element.shiftMaximum);
                    } else {
                        ReadNewerExpression(part, element.hasRotation, element.rotationExpression,
                                            element.hasRotationMinimum, element.rotationMinimum,
                                            element.hasRotationMaximum, element.rotationMaximum);
                    }
                } else if (Fsx() && Is(part, L"NonlinearityTable")) {
                    // Unlike the older format, a later NonlinearityTable replaces the earlier
                    // table instead of appending to it. It is built from the position read so far.
                    element.nonlinearity = ReadNonlinearityTable(part, float(element.x), float(element.y));
                }
            }
        } else if (Fsx() && Is(child, L"Select")) {
            ReadNewerSelect(child, element);
        } else if (Fsx() && Is(child, L"GaugeText")) {
            element.text = ReadNewerGaugeText(child, services);
        }
    }
}

void Reader::ReadNewerSelect(const CXmlNode& select, CGaugeElement& element) {
    element.hasSelect = true;
    for (size_t i = 0; i < select.ChildCount(); ++i) {
        const CXmlNode& part = *select.Child(i);
        if (Is(part, L"Expression")) {
            for (size_t j = 0; j < part.ChildCount(); ++j) {
                // The last Script wins. An Expression without any Script keeps the select
                // expression read before and registers it again.
                if (Is(*part.Child(j), L"Script")) element.selectExpression = part.Child(j)->Text();
            }
            Register(element.selectExpression);
        } else if (Is(part, L"Case")) {
            // A case's value is 0 until its ExpressionResult is read.
            element.selectCases.push_back({0, CGaugeImage()});
            for (size_t j = 0; j < part.ChildCount(); ++j) {
                const CXmlNode& inner = *part.Child(j);
                if (Is(inner, L"ExpressionResult")) {
                    element.selectCases.back().value = ReadGaugeNumber(inner.Text());
                } else if (Is(inner, L"Image")) {
                    const auto [ax, ay] = NewerAxis(inner);
                    LoadImage(element.selectCases.back().image, inner, ax, ay, ReadFsxAlpha(inner));
                }
            }
        }
    }
}

void Reader::ReadNewerMouse(const CXmlNode& mouse) {
    ReadArrowPairs(mouse, L"MouseArea", [&](const CXmlNode& part, bool& up, GaugeAction& action, bool&) {
        if (Is(part, L"CursorType")) {
            // Here anything other than exactly "DownArrow" is up, the opposite default to the
            // older format's Cursor Type.
            up = part.Text() != L"DownArrow";
        } else if (Is(part, L"MouseClick")) {
            for (size_t m = 0; m < part.ChildCount(); ++m) {
                const CXmlNode& click = *part.Child(m);
                if (Is(click, L"Script")) {
                    // Within one MouseClick the last Script or KeyEvent read sets the action.
                    action = {click.Text(), 0, document.dialect};
                } else if (Is(click, L"KeyEvent")) {
                    action = {std::wstring(), MapEvent(click.Text()), document.dialect};
                }
            }
        }
    });
}

// The folder of a path: up to, not including, its last backslash or slash; the current folder
// when it has neither.
std::wstring FolderOf(const std::wstring& path) {
    const size_t separator = path.find_last_of(L"\\/");
    // For example "C:\g\a.xml" gives "C:\g", and "a.xml" gives ".".
    return separator == std::wstring::npos ? std::wstring(L".") : path.substr(0, separator);
}

}  // namespace

float ReadGaugeNumber(const std::wstring& text) {
    // wcstod reads the leading number and ignores what follows, so "12abc" gives 12 and text with
    // no number gives 0.
    const double value = std::wcstod(text.c_str(), nullptr);
    return static_cast<float>(value);
}

std::pair<float, float> ReadGaugePair(const std::wstring& text) {
    // Splitting at the last comma means "1,2,3" gives (1, 3), because wcstod reads only the 1 in
    // "1,2". Text with no comma gives (number, 0).
    const size_t comma = text.rfind(L',');
    if (comma == std::wstring::npos) return {ReadGaugeNumber(text), 0.0f};
    return {ReadGaugeNumber(text.substr(0, comma)), ReadGaugeNumber(text.substr(comma + 1))};
}

void ReadImageSizes(const std::wstring& text, GaugeDocument& document) {
    // Fields are taken from the right. "512,384,1024,768" sets largeHeight 768, largeWidth 1024,
    // smallHeight 384 and smallWidth 512.
    int32_t* const fields[4] = {&document.largeHeight, &document.largeWidth, &document.smallHeight,
                                &document.smallWidth};
    // Zeroing first makes missing fields 0. For example "1024,768" sets only largeHeight and
    // largeWidth, and the zero small sizes leave ScaleX and ScaleY unchanged.
    for (int32_t* field : fields) *field = 0;
    std::wstring rest = text;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = rest.rfind(L',');
        // The fourth field reads whatever text is left, so with more than four fields it gets the
        // first number of the remaining text.
        if (comma == std::wstring::npos || i == 3) {
            *fields[i] = ReadInteger(rest);
            break;
        }
        *fields[i] = ReadInteger(rest.substr(comma + 1));
        rest.resize(comma);
    }
}

int32_t TruncateToInt32(float value) {
    // NaN is the only value that is not equal to itself, and it reads as 0.
    if (!(value == value)) return 0;  // not a number
    // The range checks at the float limits come before the cast. For example 3e9 gives INT32_MAX,
    // and -7.9 truncates to -7.
    if (value >= 2147483647.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

namespace {

// The canvas of a gauge read in the simulator's dialect, and what a face shrunk to fit the frame
// keeps.
void SetFsxCanvas(Reader& reader) {
    // The document-level SetFsxCanvas runs first, then the shrunk face's bytes are charged to the
    // budget.
    SetFsxCanvas(reader.document);
    reader.Charge(ShrunkFaceBytes(reader.document), L"its face");
}

bool ReadRoot(Reader& reader, const CXmlNode& root, const std::wstring& path) {
    GaugeDocument& document = reader.document;
    if (Is(root, L"Gauge")) {
        const std::wstring* name = root.GetAttribute(L"Name");
        document.name = name ? *name : std::wstring();
        // Older-format images live in the 1024 subfolder beside the gauge file.
        document.folder = FolderOf(path) + L"\\1024";
        const bool read = reader.ReadOlder(root);
        // The Fsx canvas is set even when ReadOlder reported an unknown child.
        if (reader.Fsx()) SetFsxCanvas(reader);
        return read;
    }
    if (Is(root, L"SimBase.Document")) {
        document.folder = FolderOf(path);
        // Only SimGauge.Gauge children are read, and all of them are read into the same document.
        for (size_t i = 0; i < root.ChildCount() && !reader.budget.Exceeded(); ++i) {
            if (Is(*root.Child(i), L"SimGauge.Gauge")) reader.ReadNewerGauge(*root.Child(i));
        }
        if (reader.Fsx()) SetFsxCanvas(reader);
        return true;
    }
    reader.Trace(L"Invalid Node Parsing Gauge File\n");
    reader.Report(L"the root element is <" + root.Name() + L">; a gauge file's root is <Gauge> or <SimBase.Document>");
    return false;
}

}  // namespace

bool ReadGaugeDocument(const CXmlNode& root, const std::wstring& path, GaugeDocument& document,
                       const GaugeLoadServices& services) {
    // ownBudget lives only for this call and is used when the caller supplies no budget.
    GaugeBudget ownBudget;
    Reader reader{document, services, services.budget ? *services.budget : ownBudget, FolderOf(path)};
    const bool read = ReadRoot(reader, root, path);
    // Within budget, the document is kept even when the read returned false.
    if (!reader.budget.Exceeded()) return read;
    // Nothing of a refused gauge is kept: the caller draws the built-in gauge in its place.
    const GaugeDialect dialect = document.dialect;
    // Resetting the whole document while keeping its dialect leaves the caller's chosen dialect in
    // place for the built-in gauge.
    document = GaugeDocument();
    document.dialect = dialect;
    reader.Trace((L"Gauge refused: " + reader.budget.Reason() + L"\n").c_str());
    reader.Report(reader.budget.Reason());
    return false;
}
