#include "gauge/gauge_renderer.h"

#include <algorithm>

#include "gauge/gauge_loader.h"

namespace {

float Evaluate(GaugeExpressionContext& context, const std::wstring& expression) {
    return EvaluateExpression(context, expression.c_str(), expression.size());
}

// The target's bitmap as 32-bit top-down pixels, and back.
bool ReadFrame(HDC target, PixelImage& frame) {
    HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(target, OBJ_BITMAP));
    BITMAP description = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof description, &description)) return false;
    frame.width = description.bmWidth;
    frame.height = description.bmHeight;
    frame.pixels.assign(size_t(frame.width) * size_t(frame.height), 0);
    BITMAPINFO format = TopDownFormat(frame.width, frame.height, 32);
    return GetDIBits(target, bitmap, 0, UINT(frame.height), frame.pixels.data(), &format, DIB_RGB_COLORS) ==
           frame.height;
}

void WriteFrame(HDC target, const PixelImage& frame) {
    HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(target, OBJ_BITMAP));
    BITMAPINFO format = TopDownFormat(frame.width, frame.height, 32);
    SetDIBits(target, bitmap, 0, UINT(frame.height), frame.pixels.data(), &format, DIB_RGB_COLORS);
}

}  // namespace

bool CGaugeRenderer::LoadFromFile(GaugeVariables& variables, const std::wstring& path) {
    m_variables = &variables;
    return LoadGaugeFromFile(m_document, variables, path);
}

void CGaugeRenderer::LoadDebugGauge(GaugeVariables& variables) {
    m_variables = &variables;
    ::LoadDebugGauge(m_document, variables);
}

std::pair<int, int> CGaugeRenderer::Origin() const {
    const bool sized = m_document.largeWidth != 0 || m_document.largeHeight != 0;
    const int width = sized ? m_document.largeWidth : m_document.background.Width();
    const int height = sized ? m_document.largeHeight : m_document.background.Height();
    return {kGaugeFrameWidth - width, (kGaugeFrameHeight - height) / 2};
}

void CGaugeRenderer::Render(HDC target) {
    const auto [originX, originY] = Origin();
    // Turning, sliding and every transparent copy are our own pixel code, so a frame is the same
    // wherever it is drawn; the labels are text and are drawn by the system.
    PixelImage frame;
    if (ReadFrame(target, frame)) {
        const CGaugeImage& background = m_document.background;
        if (background.loaded) {
            CopyRegion(frame, background.pixels, originX, originY, 0, 0, background.Width(), background.Height(),
                       CopyMode::KeyNearBlack);
        }
        for (const auto& element : m_document.elements) DrawElement(*element, frame, originX, originY);
        WriteFrame(target, frame);
    }
    DrawLabels(target, originX);
}

float CGaugeRenderer::RotationAngle(const CGaugeElement& e, GaugeExpressionContext& context) {
    if (!e.hasRotation) return 0;
    const float v = ClampToLimits(Evaluate(context, e.rotationExpression), e.hasRotationMinimum, e.rotationMinimum,
                                  e.hasRotationMaximum, e.rotationMaximum);
    return RotationAngleFor(v, e.nonlinearity);
}

std::pair<float, float> CGaugeRenderer::ShiftOffset(const CGaugeElement& e, GaugeExpressionContext& context) {
    if (!e.hasShift) return {0, 0};
    const float v = ClampToLimits(Evaluate(context, e.shiftExpression), e.hasShiftMinimum, e.shiftMinimum,
                                  e.hasShiftMaximum, e.shiftMaximum);
    return ShiftOffsetFor(v, e.nonlinearity, e.scaleX, e.scaleY);
}

void CGaugeRenderer::DrawElement(const CGaugeElement& e, PixelImage& frame, int originX, int originY) {
    GaugeExpressionContext context{m_variables, false};  // one context for the element's three expressions
    if (e.hasVisibility && !(Evaluate(context, e.visibilityExpression) > 0.1f)) return;
    const float angle = RotationAngle(e, context);
    const auto [dx, dy] = ShiftOffset(e, context);
    if (e.canvasWidth <= 0 || e.canvasHeight <= 0) return;

    PixelImage canvas{e.canvasWidth, e.canvasHeight,
                      std::vector<uint32_t>(size_t(e.canvasWidth) * size_t(e.canvasHeight), 0)};
    const float maskX = e.hasMask ? e.mask.axisX : 0;
    const float maskY = e.hasMask ? e.mask.axisY : 0;
    const int width = e.hasMask ? std::min(e.mask.Width(), e.image.Width()) : e.image.Width();
    const int height = e.hasMask ? std::min(e.mask.Height(), e.image.Height()) : e.image.Height();
    if (e.image.loaded) {
        const CopyMode mode = e.image.alpha ? CopyMode::Alpha : CopyMode::KeyBlack;
        if (e.hasRotation) {
            DrawTransformed(canvas, e.image.pixels, width, height,
                            ElementTransform(dx, dy, e.image.axisX, e.image.axisY, angle, float(e.x) + maskX,
                                             float(e.y) + maskY),
                            e.image.alpha);
        } else if (e.hasMask) {
            CopyRegion(canvas, e.image.pixels, e.x - TruncateToInt32(e.image.axisX), e.y - TruncateToInt32(e.image.axisY),
                       TruncateToInt32(dx) - TruncateToInt32(maskX), TruncateToInt32(dy) - TruncateToInt32(maskY),
                       width, height, mode);
        } else {
            CopyRegion(canvas, e.image.pixels, TruncateToInt32(dx) + e.x, TruncateToInt32(dy) + e.y, 0, 0,
                       e.image.Width(), e.image.Height(), mode);
        }
    }
    if (e.hasMask && e.mask.loaded) {
        CopyRegion(canvas, e.mask.pixels, e.x, e.y, 0, 0, e.mask.Width(), e.mask.Height(), CopyMode::KeyNearBlack);
    }
    CopyRegion(frame, canvas, originX, originY, 0, 0, canvas.width, canvas.height, CopyMode::KeyBlack);
}

void CGaugeRenderer::DrawLabels(HDC target, int originX) {
    for (const SoftButtonBinding& binding : m_document.buttonBindings) {
        if (binding.id < 1 || binding.id > 6) continue;  // only the six buttons beside the screen
        RECT area = {2, (binding.id - 1) * 40, originX, binding.id * 40};
        HFONT font = CreateFontW(18, 0, 0, 0, binding.weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, L"Arial");
        HGDIOBJ previousFont = SelectObject(target, font);
        const int previousMode = SetBkMode(target, TRANSPARENT);
        const COLORREF previousColor = SetTextColor(target, COLORREF(binding.color));
        DrawTextW(target, binding.label.c_str(), int(binding.label.size()), &area, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        SetTextColor(target, previousColor);
        SetBkMode(target, previousMode);
        SelectObject(target, previousFont);
        DeleteObject(font);
    }
}
