#include "gauge/gauge_frame.h"

BITMAPINFO TopDownFormat(int width, int height, int bitsPerPixel) {
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = WORD(bitsPerPixel);
    format.bmiHeader.biCompression = BI_RGB;
    return format;
}

CGaugeFrame::CGaugeFrame() {
    const BITMAPINFO format = TopDownFormat(kGaugeFrameWidth, kGaugeFrameHeight, 24);
    m_dc = CreateCompatibleDC(nullptr);
    if (!m_dc) return;
    m_bitmap = CreateDIBSection(m_dc, &format, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
    if (m_bitmap) m_previous = SelectObject(m_dc, m_bitmap);
}

CGaugeFrame::~CGaugeFrame() {
    if (m_previous) SelectObject(m_dc, m_previous);
    if (m_bitmap) DeleteObject(m_bitmap);
    if (m_dc) DeleteDC(m_dc);
}
