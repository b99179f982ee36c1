#include "gauge/gauge_renderer.h"

#include "gauge/gauge_loader.h"

namespace {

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

std::pair<int, int> CGaugeRenderer::Origin() const { return GaugeFrameOrigin(m_document); }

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
        for (const auto& element : m_document.elements) element->DrawElement(frame, originX, originY, m_variables);
        WriteFrame(target, frame);
    }
    DrawLabels(target, originX);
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
