// Drawing one element of a gauge, and placing the gauge in the frame: pure pixel rules, so a
// frame is the same wherever it is drawn.
#include <algorithm>

#include "gauge/expression.h"
#include "gauge/fsx_element_drawing.h"
#include "gauge/fsx_nonlinearity.h"
#include "gauge/gauge_face.h"
#include "gauge/gauge_model.h"
#include "gauge/gauge_text.h"

namespace {

float Evaluate(const CGaugeElement& element, GaugeExpressionContext& context, std::wstring_view expression) {
    return EvaluateGaugeExpression(element.dialect, context, expression);
}

}  // namespace

bool GaugeShowsAnything(const GaugeDocument& document) {
    return document.background.loaded || !document.elements.empty();
}

std::pair<int, int> GaugeFrameOrigin(const GaugeDocument& document) {
    if (const std::optional<PixelRect> shrunk = ShrunkFaceRect(document)) return {shrunk->left, shrunk->top};
    const auto [width, height] = GaugeFaceSize(document);
    return {ClampedSum(kGaugeFrameWidth, -width), ClampedSum((kGaugeFrameHeight - height) / 2, 0)};
}

float CGaugeElement::RotationAngle(GaugeExpressionContext& context) const {
    if (!hasRotation) return 0;
    const float v = ClampToLimits(Evaluate(*this, context, rotationExpression), hasRotationMinimum, rotationMinimum,
                                  hasRotationMaximum, rotationMaximum);
    if (dialect == GaugeDialect::Fsx) return FsxRotationAngleFor(v, nonlinearity);
    return RotationAngleFor(v, nonlinearity);
}

std::pair<float, float> CGaugeElement::ShiftOffset(GaugeExpressionContext& context) const {
    if (!hasShift) return {0, 0};
    const float v = ClampToLimits(Evaluate(*this, context, shiftExpression), hasShiftMinimum, shiftMinimum, hasShiftMaximum,
                                  shiftMaximum);
    if (dialect == GaugeDialect::Fsx) return FsxShiftOffsetFor(v, nonlinearity, scaleX, scaleY);
    return ShiftOffsetFor(v, nonlinearity, scaleX, scaleY);
}

const CGaugeImage& CGaugeElement::SelectedImage(GaugeExpressionContext& context) const {
    if (!hasSelect) return image;
    // Exactly equal: cases are whole numbers in practice, and a value between two of them is
    // neither.
    const float v = Evaluate(*this, context, selectExpression);
    for (const SelectCase& selectCase : selectCases) {
        if (selectCase.value == v) return selectCase.image;
    }
    static const CGaugeImage none;
    return none;
}

namespace {

// The engine's own placement: the image turned about its axis, or slid by whole pixels, the
// mask over it at the element's position.
PixelRect DrawImages(PixelImage& canvas, const CGaugeElement& element, const CGaugeImage& picture, float angle,
                     float dx, float dy) {
    const int x = element.x, y = element.y;
    const bool hasMask = element.hasMask;
    const CGaugeImage& mask = element.mask;
    PixelRect drawn;
    const float maskX = hasMask ? mask.axisX : 0;
    const float maskY = hasMask ? mask.axisY : 0;
    const int width = hasMask ? std::min(mask.Width(), picture.Width()) : picture.Width();
    const int height = hasMask ? std::min(mask.Height(), picture.Height()) : picture.Height();
    if (picture.loaded) {
        const CopyMode mode = picture.alpha ? CopyMode::Alpha : CopyMode::KeyBlack;
        if (element.hasRotation) {
            drawn = DrawTransformed(canvas, picture.pixels, {0, 0, width, height},
                                    ElementTransform(dx, dy, picture.axisX, picture.axisY, angle, float(x) + maskX,
                                                     float(y) + maskY),
                                    mode);
        } else if (hasMask) {
            // The shift moves the window into the image, as for a scale sliding behind a cut-out.
            drawn = CopyRegion(canvas, picture.pixels, ClampedSum(x, -int64_t(TruncateToInt32(picture.axisX))),
                               ClampedSum(y, -int64_t(TruncateToInt32(picture.axisY))),
                               ClampedSum(TruncateToInt32(dx), -int64_t(TruncateToInt32(maskX))),
                               ClampedSum(TruncateToInt32(dy), -int64_t(TruncateToInt32(maskY))), width, height, mode);
        } else {
            drawn = CopyRegion(canvas, picture.pixels, ClampedSum(TruncateToInt32(dx), x),
                               ClampedSum(TruncateToInt32(dy), y), 0, 0, picture.Width(), picture.Height(), mode);
        }
    }
    if (hasMask && mask.loaded) {
        drawn = Union(drawn, CopyRegion(canvas, mask.pixels, x, y, 0, 0, mask.Width(), mask.Height(),
                                        CopyMode::KeyNearBlack));
    }
    return drawn;
}

}  // namespace

void CGaugeElement::DrawElement(PixelImage& frame, int originX, int originY, GaugeVariables* variables) const {
    GaugeExpressionContext context{variables, false};  // one context for all the element's expressions
    shownInLastDraw = (!parent || parent->shownInLastDraw) &&
                      (!hasVisibility || Evaluate(*this, context, visibilityExpression) > 0.1f);
    if (!shownInLastDraw) return;
    const float angle = RotationAngle(context);
    const auto [dx, dy] = ShiftOffset(context);
    const CGaugeImage& picture = SelectedImage(context);
    const bool fsx = dialect == GaugeDialect::Fsx;
    const Transform3x3 carried = parent ? parent->movedInLastDraw : IdentityTransform();
    if (fsx) movedInLastDraw = Multiply(FsxElementMotion(*this, angle, dx, dy), carried);
    if (canvasWidth <= 0 || canvasHeight <= 0) return;

    // The element's black canvas: one per thread, kept all black between elements, so a frame
    // clears and copies only the part an element drew instead of the whole canvas.
    thread_local PixelImage canvas;
    if (canvas.width != canvasWidth || canvas.height != canvasHeight) {
        canvas = PixelImage{canvasWidth, canvasHeight, std::vector<uint32_t>(size_t(canvasWidth) * size_t(canvasHeight), 0)};
    }
    const PixelRect drawn = fsx ? DrawFsxElementImages(canvas, *this, picture, angle, dx, dy, carried)
                                : DrawImages(canvas, *this, picture, angle, dx, dy);
    if (!drawn.Empty()) {
        CopyRegion(frame, canvas, ClampedSum(originX, drawn.left), ClampedSum(originY, drawn.top), drawn.left,
                   drawn.top, drawn.right - drawn.left, drawn.bottom - drawn.top, CopyMode::KeyBlack);
        ClearRect(canvas, drawn);
    }
    if (text) {
        const auto [textX, textY] = parent && fsx ? CarriedPoint(carried, x, y) : std::pair<int, int>{x, y};
        text->Draw(frame, originX, originY, textX, textY, canvasWidth, canvasHeight,
                   [&](std::wstring_view expression) { return Evaluate(*this, context, expression); });
    }
}
