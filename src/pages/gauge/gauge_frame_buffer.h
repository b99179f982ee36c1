// GaugeFrameBuffer: the picture a gauge page draws into and the finished frame it sends, which
// the gauge display panel takes as 320 x 240 pixels, blue-green-red, bottom row first.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "gauge/gauge_frame.h"

inline constexpr uint32_t kGaugeFrameBytes = 320 * 240 * 3;  // 230,400

class GaugeFrameBuffer {
public:
    GaugeFrameBuffer();

    // The drawing target; a black 320 x 240 bitmap when made.
    HDC Dc() const { return m_frame.Dc(); }
    // Makes what was drawn through Dc() the frame that is sent. The pixels are read out before
    // the send lock is taken, so a panel being sent to waits only for the copy.
    void Publish();
    // Calls send(bytes, size) with the last finished frame, which stays unchanged meanwhile.
    // Tests watch every frame that becomes the one sent: the hook is called with it under the
    // send lock, before any panel can take it. Set it before the page draws its first frame.
    using PublishHook = std::function<void(const uint8_t* pixels, size_t size)>;
    void SetPublishHook(PublishHook hook) { m_publishHook = std::move(hook); }
    template <typename Send>
    void WithFrame(Send send) {
        std::lock_guard<std::mutex> hold(m_lock);
        send(m_sendBuffer.data(), static_cast<DWORD>(m_sendBuffer.size()));
    }

private:
    CGaugeFrame m_frame;
    std::vector<uint8_t> m_drawn;  // read out of the bitmap; only the drawing thread touches it
    // Guards m_sendBuffer. Taken inside the page's render lock, never the other way round.
    std::mutex m_lock;
    std::vector<uint8_t> m_sendBuffer;
    PublishHook m_publishHook;  // fixed before the first frame
};
