#include "pages/gauge/gauge_frame_buffer.h"

GaugeFrameBuffer::GaugeFrameBuffer()
    : m_canvas(NewGaugeFrame()), m_drawn(kGaugeFrameBytes, 0), m_sendBuffer(kGaugeFrameBytes, 0) {}

bool GaugeFrameBuffer::Publish() {
    if (!WriteBgrRows(m_canvas, m_drawn.data(), RowOrder::BottomUp)) return false;  // the panel keeps the frame before
    // Only this thread changes the sent frame, so it is read here without the lock. The same
    // picture again would only cost each panel a transfer of the whole frame.
    if (m_published && m_drawn == m_sendBuffer) return false;
    std::lock_guard<std::mutex> hold(m_lock);
    m_sendBuffer.swap(m_drawn);
    m_published = true;
    if (m_publishHook) m_publishHook(m_sendBuffer.data(), m_sendBuffer.size());
    return true;
}
