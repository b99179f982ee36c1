// CPage_OPTAL_Gauge: one XML gauge on the gauge display panel. It draws a frame on a thread of
// its own whenever the simulator's values change or a soft button's script ran (a gauge whose
// frame takes too long gives way to the built-in gauge), sends the frame to every panel showing
// the page, runs the gauge's arrow actions and sends the numbered soft buttons' events, lights
// the LEDs of the bound buttons, and remembers per panel which gauge it showed.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "gauge/gauge_renderer.h"
#include "gauge/gauge_variables.h"
#include "pages/gauge/frame_timer.h"
#include "pages/gauge/gauge_frame_buffer.h"
#include "pages/gauge/gauge_page_config.h"
#include "plugin/page.h"

class CXmlNode;

class CPage_OPTAL_Gauge : public IPage {
public:
    CPage_OPTAL_Gauge(uint32_t pageId, NuvikFlightPlugin* plugin);
    ~CPage_OPTAL_Gauge() override;

    void OnPageActivated(DisplayDeviceHandle device) override;
    bool AddToDevice(DisplayDeviceHandle device, bool activate, bool* activated) override;
    void SendToDevice(DisplayDeviceHandle device, const GUID* deviceType) override;
    void SendLedsToDevice(DisplayDeviceHandle device, const GUID* deviceType) override;
    // pvInitParams: the page's "Gauge" element (a CXmlNode), or null for the built-in gauge.
    // Loads the gauge and starts the render thread, which draws the first frame.
    void OnSimInitialize(void* pvInitParams) override;
    void OnSimStart() override;
    void OnSimStop() override;
    void OnSimRecieveData(const void* data, uint32_t size) override;
    void OnButtonPress(uint32_t buttons) override;
    bool ShowsGauge(const std::wstring& name) const override { return name == m_gaugeName; }

protected:
    // The render thread's stack. The engine's deepest recursion, a strict-dialect expression whose
    // blocks nest as deep as one token can hold them, takes about 42 KB of it, an ordinary frame
    // about 10 KB; the rest is for what the system's libraries and the display library's image
    // call take on Windows beyond what they take under Wine, where these figures were measured.
    static constexpr size_t kRenderThreadStack = 256 * 1024;

    // The milliseconds a frame's drawing is timed by (the drawing thread's processor time); tests
    // set their own before OnSimInitialize, which every check of the budget reads.
    void SetFrameClock(std::function<uint64_t()> clock) { m_frameTimer = FrameTimer(std::move(clock), nullptr); }

    // Loads the gauge the element names, or the built-in gauge; m_renderLock held.
    void LoadGauge(const CXmlNode* element);
    void AddButtonBinding(const CXmlNode& element);
    // Runs the action with m_renderLock held; the simulator events it sends are added to events
    // (client event id, data), to be sent once the lock is released.
    void RunAction(const GaugeAction& action, std::vector<std::pair<uint32_t, uint32_t>>& events);
    enum class FrameOutcome { Finished, Unchanged, Stopped, OverBudget };
    // Draws the gauge and, when finished and not the same picture as the last frame, makes it the
    // frame that is sent; the caller holds m_renderLock. The budget applies while the page shows
    // its own gauge.
    FrameOutcome RenderFrame(uint64_t* tookMs);
    // The gauge took too long: from now on the page draws the built-in gauge. m_renderLock held.
    void RefuseGauge(uint64_t tookMs);
    // Draws a frame when there is something new. Drawn: the picture is the one last sent.
    enum class PendingFrame { None, Drawn, DrawnNew };
    PendingFrame DrawPendingFrame();
    // Render thread: waits until there may be something new to draw; false when asked to stop.
    bool WaitForSomethingToDraw();
    // Something new to draw besides the simulator's data (a script's change): the render thread,
    // if it waits for work, wakes.
    void WakeRenderThread();
    void StartRenderThread();
    void StopRenderThread();
    static DWORD WINAPI RenderThread(void* page);
    void RenderLoop();

    // Lock order: m_renderLock, then m_dataLock or the frame's send lock. m_firstFrameLock is
    // taken with none of them held. None is held while the plugin is called. The main thread
    // takes m_renderLock only while no render thread runs, so a slow frame never holds it up.
    // Nothing waits for the render thread holding a lock, and the thread is never killed: a stop
    // ends a frame between two elements.
    HANDLE m_renderThread = nullptr;  // main thread only
    HANDLE m_stopEvent = nullptr;
    HANDLE m_drawEvent = nullptr;  // wakes a render thread that waits for something to draw
    std::atomic<bool> m_stopping{false};  // asks the frame being drawn to stop before its next element
    std::atomic<bool> m_dataRequested{false};  // OnSimStart asked the simulator for the gauge's data
    // Set up before the render thread first starts and fixed afterwards, so any thread reads them.
    DWORD m_framePeriod = 50;
    uint32_t m_defineid = 0;
    std::wstring m_gaugeName;  // the loaded gauge's, kept if the page falls back to the built-in gauge
    std::array<bool, kNumberedSoftButtons> m_leds{};
    FrameTimer m_frameTimer;  // render thread only
    GaugeFrameBuffer m_frame;

    // Guards m_dirty, m_refused, m_variables and m_renderer: the render thread draws under it and
    // the library's thread runs the soft buttons' scripts under it.
    std::mutex m_renderLock;
    bool m_dirty = false;    // something to draw: new simulator values, a script's change, a first frame
    bool m_refused = false;  // the gauge's frame took too long; the built-in gauge is shown
    GaugeVariables m_variables;
    CGaugeRenderer m_renderer;

    // Guards the simulator's latest data block until the render thread takes it, so the main
    // thread hands data over without waiting for a frame. Inside m_renderLock when both are held.
    std::mutex m_dataLock;
    std::vector<uint8_t> m_receivedData;
    bool m_dataWaiting = false;
    bool m_drawAsked = false;   // WakeRenderThread was called since the last frame was started
    bool m_renderIdle = false;  // the render thread waits for work: whoever brings some sets m_drawEvent
    std::vector<uint8_t> m_takenData;  // render thread only, under m_renderLock

    // Guards whether the first frame is finished (nothing is sent before) and the panels the page
    // was added to until then, which the render thread sends that frame to: the plugin records a
    // panel as showing the page only after AddToDevice returns, which may be too late for the
    // first UpdatePageOnDevices.
    std::mutex m_firstFrameLock;
    bool m_firstFrameDone = false;
    std::vector<std::pair<DisplayDeviceHandle, GUID>> m_awaitingFirstFrame;
};
