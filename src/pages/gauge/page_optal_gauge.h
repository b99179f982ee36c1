// CPage_OPTAL_Gauge: one XML gauge on the gauge display panel. It draws a frame on a thread of
// its own whenever the simulator's values change, sends the frame to every panel showing the
// page, runs the gauge's arrow actions and sends the numbered soft buttons' events, lights the
// LEDs of the bound buttons, and remembers per panel which gauge it showed.
#pragma once

#include <windows.h>

#include <mutex>

#include "gauge/gauge_renderer.h"
#include "gauge/gauge_variables.h"
#include "pages/gauge/gauge_frame_buffer.h"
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
    void OnSimInitialize(void* pvInitParams) override;
    void OnSimStart() override;
    void OnSimStop() override;
    void OnSimRecieveData(const void* data, uint32_t size) override;
    void OnButtonPress(uint32_t buttons) override;

protected:
    void AddButtonBinding(const CXmlNode& element);
    void RunAction(const GaugeAction& action);
    // Draws the gauge and makes it the frame that is sent; the caller holds m_renderLock.
    void RenderFrame();
    void StopRenderThread();
    static DWORD WINAPI RenderThread(void* page);
    void RenderLoop();

    // Lock order: m_renderLock, then the frame's send lock inside RenderFrame; the plugin's
    // display lock and the display library are reached only with neither held, except the send
    // lock while the library reads the frame. OnSimStop and the destructor wait for the render
    // thread holding none of them, so the thread always reaches its stop event.
    HANDLE m_renderThread = nullptr;  // main thread only
    HANDLE m_stopEvent = nullptr;
    DWORD m_framePeriod = 50;  // set before the render thread starts
    uint32_t m_defineid = 0;
    GaugeFrameBuffer m_frame;
    // Guards m_dirty, m_variables (both value arrays and its maps) and m_renderer while it draws.
    std::mutex m_renderLock;
    bool m_dirty = false;  // new simulator data since the last frame
    GaugeVariables m_variables;
    CGaugeRenderer m_renderer;
};
