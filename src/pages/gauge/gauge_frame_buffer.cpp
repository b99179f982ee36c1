#include "pages/gauge/gauge_frame_buffer.h"

GaugeFrameBuffer::GaugeFrameBuffer()
    : m_canvas(NewGaugeFrame()), m_drawn(kGaugeFrameBytes, 0), m_sendBuffer(kGaugeFrameBytes, 0) {}

void GaugeFrameBuffer::Publish() {
    if (!WriteBgrRows(m_canvas, m_drawn.data(), RowOrder::BottomUp)) return;  // the panel keeps the frame before
    std::lock_guard<std::mutex> hold(m_lock);
    m_sendBuffer.swap(m_drawn);
    if (m_publishHook) m_publishHook(m_sendBuffer.data(), m_sendBuffer.size());
}
