/*
 * Start stamps the clocks it has; Within answers true from the wall clock alone while that is
 * within budget, otherwise reading processor time.
 */
#include "pages/gauge/frame_timer.h"

void FrameTimer::Start() {
    m_processorStart = m_processorMs();
    if (m_wallMs) m_wallStart = m_wallMs();
}

bool FrameTimer::Within(uint64_t budgetMs, uint64_t* tookMs) const {
    if (m_wallMs && m_wallMs() - m_wallStart <= budgetMs) return true;
    *tookMs = m_processorMs() - m_processorStart;
    return *tookMs <= budgetMs;
}
