/*
 * Reading rules for gauges written in the Fsx dialect: boolean flags and Alpha, the bearing an
 * older needle image points to, NonlinearityTable entries, the folders an older bitmap is searched
 * in, and the canvas an element draws on. The file-local helpers Is and Trimmed serve every
 * reader. Reach feeds CanvasHoldingElements, which SetFsxCanvas calls only when the gauge has no
 * background and no positive Size. ShrunkFaceBytes sizes the face with the same cap as the
 * renderer's shrunk face, and adds what each text's box can reach on that face beyond what it
 * could reach in the frame.
 */
#include "gauge/gauge_model_fsx.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <tuple>

#include "gauge/fsx_nonlinearity.h"
#include "gauge/gauge_face.h"
#include "gauge/gauge_text.h"
#include "support/ascii_case.h"
#include "support/xml_node.h"

namespace {

// Element names match whatever their ASCII letter case, so "image" and "IMAGE" both count as
// "Image".
bool Is(const CXmlNode& node, std::wstring_view name) { return EqualsIgnoreAsciiCase(std::wstring_view(node.Name()), name); }

// Cuts spaces, tabs and line breaks at both ends; text made only of them gives an empty view, and
// "  North\r\n" gives "North".
std::wstring_view Trimmed(std::wstring_view text) {
    const size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring_view::npos) return {};
    return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

int32_t CanvasSide(double extent) {
    // Written as a negation so that NaN gives 0 as well as zero and negatives; 300.2 rounds up to
    // 301, and 5000 is held to kFsxMaximumCanvas.
    if (!(extent > 0)) return 0;
    return int32_t(std::min<double>(std::ceil(extent), kFsxMaximumCanvas));
}

// How far right and down an image of the element reaches.
std::pair<double, double> Reach(const CGaugeElement& element, const CGaugeImage& image, bool turned) {
    // An image that did not load reaches nothing, so it never widens the canvas.
    if (!image.loaded) return {0, 0};
    if (!turned) return {double(element.x) + image.Width(), double(element.y) + image.Height()};
    // The pivot's farthest corner bounds every angle the image can turn to. With width 100 and
    // axisX 20, dx is 80; with height 40 and axisY 10, dy is 30; the radius is about 85.4 past the
    // element's position.
    const double dx = std::max<double>(image.axisX, image.Width() - image.axisX);
    const double dy = std::max<double>(image.axisY, image.Height() - image.axisY);
    const double radius = std::sqrt(dx * dx + dy * dy);
    return {element.x + radius, element.y + radius};
}

// The bearing a "PointsTo" names; none for other words.
std::optional<float> ReadPointsTo(std::wstring_view text) {
    const std::wstring_view word = Trimmed(text);
    const struct {
        std::wstring_view name;
        float bearing;
    } directions[] = {{L"North", 0}, {L"East", 90}, {L"South", 180}, {L"West", 270}};
    for (const auto& direction : directions) {
        if (EqualsIgnoreAsciiCase(word, direction.name)) return direction.bearing;
    }
    return std::nullopt;
}

// An image's PointsTo, on the image or on its Axis (the last one given wins).
std::optional<float> ReadOlderPointsTo(const CXmlNode& image) {
    std::optional<float> bearing;
    // The image is read first, then each Axis child in order, so an Axis's PointsTo overrides the
    // image's own.
    std::vector<const CXmlNode*> holders{&image};
    for (size_t i = 0; i < image.ChildCount(); ++i) {
        if (Is(*image.Child(i), L"Axis")) holders.push_back(image.Child(i));
    }
    for (const CXmlNode* holder : holders) {
        const std::wstring* pointsTo = holder->GetAttribute(L"PointsTo");
        // A missing attribute or an unknown word leaves the bearing as it was.
        if (const auto named = pointsTo ? ReadPointsTo(*pointsTo) : std::nullopt) bearing = named;
    }
    return bearing;
}

}  // namespace

bool ReadFsxFlag(std::wstring_view text) {
    const std::wstring_view flag = Trimmed(text);
    // After trimming, "1" must match exactly, so "01", "2" or "on" read false.
    return EqualsIgnoreAsciiCase(flag, std::wstring_view(L"true")) || EqualsIgnoreAsciiCase(flag, std::wstring_view(L"yes")) ||
           flag == L"1";
}

bool ReadFsxAlpha(const CXmlNode& image) {
    // The attribute wins over any child, and only the first Alpha child is read.
    if (const std::wstring* attribute = image.GetAttribute(L"Alpha")) return ReadFsxFlag(*attribute);
    for (size_t i = 0; i < image.ChildCount(); ++i) {
        if (Is(*image.Child(i), L"Alpha")) return ReadFsxFlag(image.Child(i)->Text());
    }
    return false;
}

float OlderNeedleBearing(const CXmlNode& element) {
    // Stays 0 (North) when no Image names a direction; a later Image overrides an earlier one.
    float bearing = 0;
    for (size_t i = 0; i < element.ChildCount(); ++i) {
        if (!Is(*element.Child(i), L"Image")) continue;
        if (const auto named = ReadOlderPointsTo(*element.Child(i))) bearing = *named;
    }
    return bearing;
}

std::vector<NonlinearityPoint> ReadNonlinearityTable(const CXmlNode& table, float pivotX, float pivotY) {
    std::vector<NonlinearityPoint> entries;
    for (size_t i = 0; i < table.ChildCount(); ++i) {
        const CXmlNode& entry = *table.Child(i);
        if (!Is(entry, L"NonlinearityEntry")) continue;
        NonlinearityPoint point{0, 0, 0, 0};
        // Record whether an angle or a point was given, which decides below how the angle is found
        // and whether the entry is kept.
        bool turned = false, placed = false;
        for (size_t j = 0; j < entry.ChildCount(); ++j) {
            const CXmlNode& part = *entry.Child(j);
            if (Is(part, L"ExpressionResult") || Is(part, L"ExpressionValue")) {
                // Either name sets the value; when both appear, the later one in the entry wins.
                point.value = ReadGaugeNumber(part.Text());
            } else if (Is(part, L"Degrees") || Is(part, L"DegreesValue")) {
                point.angle = ReadGaugeNumber(part.Text());
                turned = true;
            } else if (Is(part, L"Radians")) {
                // Converts to degrees, so 1.5708 radians becomes about 90.
                point.angle = ReadGaugeNumber(part.Text()) * 180.0f / 3.1415927f;
                turned = true;
            } else if (Is(part, L"FloatPosition")) {
                std::tie(point.x, point.y) = ReadGaugePair(part.Text());
                placed = true;
            }
        }
        if (!turned && placed) {
            const float bearing = BearingFrom(pivotX, pivotY, point.x, point.y);
            // The first entry takes the point's bearing from the pivot as is; each later one
            // passes it to NearestTurn together with the previous entry's angle.
            point.angle = entries.empty() ? bearing : NearestTurn(entries.back().angle, bearing);
        }
        if (turned || placed) entries.push_back(point);
    }
    return entries;
}

std::vector<std::wstring> OlderImageCandidates(const std::wstring& fileFolder, const std::wstring& name) {
    std::vector<std::wstring> candidates;
    // Five resolution folders, "1024" first, then the file's own folder, six paths in all: folder
    // "F" and name "n.bmp" give "F\1024\n.bmp" first and "F\n.bmp" last.
    for (const wchar_t* resolution : {L"1024", L"640", L"800", L"1280", L"1600"}) {
        candidates.push_back(fileFolder + L"\\" + resolution + L"\\" + name);
    }
    candidates.push_back(fileFolder + L"\\" + name);
    return candidates;
}

std::pair<int32_t, int32_t> CanvasHoldingElements(const std::vector<std::unique_ptr<CGaugeElement>>& elements) {
    double right = 0, bottom = 0;
    for (const auto& element : elements) {
        // The image and every select case use the turning reach when the element rotates; the mask
        // is always taken at its placed size.
        std::vector<std::pair<double, double>> reaches = {Reach(*element, element->image, element->hasRotation),
                                                          Reach(*element, element->mask, false)};
        for (const CGaugeElement::SelectCase& selectCase : element->selectCases) {
            reaches.push_back(Reach(*element, selectCase.image, element->hasRotation));
        }
        for (const auto& [r, b] : reaches) {
            right = std::max(right, r);
            bottom = std::max(bottom, b);
        }
    }
    // Each side is rounded up and capped; nothing reaching past 0 gives a 0 side.
    return {CanvasSide(right), CanvasSide(bottom)};
}

void SetFsxCanvas(GaugeDocument& document) {
    // With a loaded background, the background's size is used and the document's canvas fields are
    // left as they are.
    int32_t width = document.background.Width(), height = document.background.Height();
    if (!document.background.loaded) {
        // A Size read from the file is kept only when both sides are positive; otherwise the
        // elements decide.
        if (document.canvasWidth <= 0 || document.canvasHeight <= 0) {
            std::tie(document.canvasWidth, document.canvasHeight) = CanvasHoldingElements(document.elements);
        }
        // A Size given in the file is capped too, not only a computed one.
        document.canvasWidth = std::min(document.canvasWidth, kFsxMaximumCanvas);
        document.canvasHeight = std::min(document.canvasHeight, kFsxMaximumCanvas);
        width = document.canvasWidth;
        height = document.canvasHeight;
    }
    for (const auto& element : document.elements) {
        element->canvasWidth = width;
        element->canvasHeight = height;
    }
}

size_t ShrunkFaceBytes(const GaugeDocument& document) {
    // A face that is not shrunk keeps nothing beyond the read.
    if (!ShrunkFaceRect(document)) return 0;
    const auto [faceWidth, faceHeight] = GaugeFaceSize(document);
    const int64_t width = std::min<int64_t>(faceWidth, kMaximumShrunkFaceSide);
    const int64_t height = std::min<int64_t>(faceHeight, kMaximumShrunkFaceSide);
    // Four bytes a pixel: a 600 x 500 face charges 1,200,000 bytes.
    size_t bytes = size_t(width * height) * sizeof(uint32_t);
    for (const auto& element : document.elements) {
        if (!element->text) continue;
        const GaugeTextStyle& style = element->text->Style();
        const int64_t onFace = std::min<int64_t>(style.width, width) * std::min<int64_t>(style.height, height);
        // A text's box is charged for its pixels on the face less those it could already reach in
        // the frame. A 400 x 100 box on a 600 x 500 face covers 40,000 pixels; were the frame 320
        // x 240, 32,000 of those would already be charged, leaving 8,000 pixels, or 32,000 bytes.
        const int64_t onFrame = std::min<int64_t>(style.width, kGaugeFrameWidth) * std::min<int64_t>(style.height, kGaugeFrameHeight);
        if (onFace > onFrame) bytes += size_t(onFace - onFrame) * sizeof(uint32_t);
    }
    return bytes;
}
