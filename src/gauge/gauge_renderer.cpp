#include "gauge/gauge_renderer.h"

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
    const auto [originX, originY] = Origin();
    // Turning, sliding and every transparent copy are our own pixel code, so a frame is the same
    // wherever it is drawn; only the labels' text comes from the system, drawn once.
    const CGaugeImage& background = m_document.background;
    if (background.loaded) {
        CopyRegion(frame, background.pixels, originX, originY, 0, 0, background.Width(), background.Height(),
                   CopyMode::KeyNearBlack);
    } else {
        // Without this, every needle of the frames before would stay where it was drawn.
        const bool sized = m_document.largeWidth != 0 || m_document.largeHeight != 0;
        const int width = sized ? m_document.largeWidth : m_document.canvasWidth;
        const int height = sized ? m_document.largeHeight : m_document.canvasHeight;
        ClearRect(frame, {originX, originY, ClampedSum(originX, width), ClampedSum(originY, height)});
    }
    for (const auto& element : m_document.elements) {
        if (keepGoing && !keepGoing()) return false;
        element->DrawElement(frame, originX, originY, m_variables);
    }
    m_labels.Stamp(frame, m_document.buttonBindings, originX);
    // Images carry alpha in the top byte; the frame keeps colours only, so the next frame's
    // drawing starts from exactly the picture the panel was sent.
    for (uint32_t& pixel : frame.pixels) pixel &= 0x00FFFFFFu;
    return true;
}
