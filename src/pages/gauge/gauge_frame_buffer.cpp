#include "pages/gauge/gauge_frame_buffer.h"

#include <cstring>

static_assert(kGaugeFrameBytes == size_t(kGaugeFrameWidth) * kGaugeFrameHeight * 3);
static_assert(CGaugeFrame::kStride % 4 == 0, "rows of a 24-bit bitmap are padded to 4 bytes");

GaugeFrameBuffer::GaugeFrameBuffer() : m_drawn(kGaugeFrameBytes, 0), m_sendBuffer(kGaugeFrameBytes, 0) {}

void GaugeFrameBuffer::Publish() {
    GdiFlush();
    // The section's own memory is top-down and its row order as read directly is not to be
    // trusted everywhere: the system converts to the panel's bottom-up order.
    BITMAPINFO format = TopDownFormat(kGaugeFrameWidth, kGaugeFrameHeight, 24);
    format.bmiHeader.biHeight = kGaugeFrameHeight;
    format.bmiHeader.biSizeImage = kGaugeFrameBytes;
    format.bmiHeader.biXPelsPerMeter = 3200;
    format.bmiHeader.biYPelsPerMeter = 3200;
    HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(m_frame.Dc(), OBJ_BITMAP));
    if (!m_frame.Ready() ||
        GetDIBits(m_frame.Dc(), bitmap, 0, kGaugeFrameHeight, m_drawn.data(), &format, DIB_RGB_COLORS) !=
            kGaugeFrameHeight) {
        return;  // the panel keeps the frame before
    }
    std::lock_guard<std::mutex> hold(m_lock);
    std::memcpy(m_sendBuffer.data(), m_drawn.data(), kGaugeFrameBytes);
    if (m_publishHook) m_publishHook(m_sendBuffer.data(), m_sendBuffer.size());
}
