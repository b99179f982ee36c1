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

class GaugeFrameBuffer {
public:
    GaugeFrameBuffer();

    // The drawing target; black when made, then each frame drawn over the one before. Only the
    // drawing thread touches it.
    PixelImage& Canvas() { return m_canvas; }
    // Makes what was drawn on the canvas the frame that is sent. The bytes are made before the
    // send lock is taken, so a panel being sent to waits only for two buffers to change places.
    // False when there is no new frame to send: the drawing shows exactly what the last frame
    // showed (the first frame is always new), or its bytes could not be made.
    bool Publish();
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
    PixelImage m_canvas;
    std::vector<uint8_t> m_drawn;  // the next frame's bytes; only the drawing thread touches it
    // Guards m_sendBuffer. Taken inside the page's render lock, never the other way round.
    std::mutex m_lock;
    std::vector<uint8_t> m_sendBuffer;
    bool m_published = false;   // drawing thread only
    PublishHook m_publishHook;  // fixed before the first frame
};
