#include "gauge/gauge_renderer.h"

#include <algorithm>

#include "gauge/gauge_face.h"
#include "gauge/gauge_loader.h"

bool CGaugeRenderer::LoadFromFile(GaugeVariables& variables, const std::wstring& path, GaugeDialect dialect) {
    m_variables = &variables;
    m_document.dialect = dialect;
    return LoadGaugeFromFile(m_document, variables, path);
}

void CGaugeRenderer::LoadDebugGauge(GaugeVariables& variables) {
    m_variables = &variables;
    ::LoadDebugGauge(m_document, variables);
}

std::pair<int, int> CGaugeRenderer::Origin() const { return GaugeFrameOrigin(m_document); }

bool CGaugeRenderer::Render(PixelImage& frame, const std::function<bool()>& keepGoing) {
    if (const std::optional<PixelRect> shrunk = ShrunkFaceRect(m_document)) {
        // Drawn at its own size on a black face of its own, then shrunk over its whole rectangle.
        const auto [faceWidth, faceHeight] = GaugeFaceSize(m_document);
        const int width = int(std::min<int64_t>(faceWidth, kMaximumShrunkFaceSide));
        const int height = int(std::min<int64_t>(faceHeight, kMaximumShrunkFaceSide));
        m_face.width = width;
        m_face.height = height;
        m_face.pixels.assign(size_t(width) * size_t(height), 0);
        if (!DrawGauge(m_face, 0, 0, keepGoing)) return false;
        ShrinkFace(frame, *shrunk, m_face, faceWidth, faceHeight);
    } else {
        const auto [originX, originY] = Origin();
        if (!m_document.background.loaded) {
            // Without this, every needle of the frames before would stay where it was drawn.
            const bool sized = m_document.largeWidth != 0 || m_document.largeHeight != 0;
            const int width = sized ? m_document.largeWidth : m_document.canvasWidth;
            const int height = sized ? m_document.largeHeight : m_document.canvasHeight;
            ClearRect(frame, {originX, originY, ClampedSum(originX, width), ClampedSum(originY, height)});
        }
        if (!DrawGauge(frame, originX, originY, keepGoing)) return false;
    }
    m_labels.Stamp(frame, m_document.buttonBindings, Origin().first);
    // Images carry alpha in the top byte; the frame keeps colours only, so the next frame's
    // drawing starts from exactly the picture the panel was sent.
    for (uint32_t& pixel : frame.pixels) pixel &= 0x00FFFFFFu;
    return true;
}

bool CGaugeRenderer::DrawGauge(PixelImage& target, int originX, int originY, const std::function<bool()>& keepGoing) {
    // Turning, sliding and every transparent copy are our own pixel code, so a frame is the same
    // wherever it is drawn; only the labels' text comes from the system, drawn once.
    const CGaugeImage& background = m_document.background;
    if (background.loaded) {
        CopyRegion(target, background.pixels, originX, originY, 0, 0, background.Width(), background.Height(),
                   CopyMode::KeyNearBlack);
    }
    for (const auto& element : m_document.elements) {
        if (keepGoing && !keepGoing()) return false;
        element->DrawElement(target, originX, originY, m_variables);
    }
    return true;
}
