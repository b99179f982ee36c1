// IPage: every page the plugin shows on a display device.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class NuvikFlightPlugin;

// A device of the display-device library, as the library names it.
using DisplayDeviceHandle = void*;

class IPage {
public:
    IPage(uint32_t pageId, NuvikFlightPlugin* plugin) : m_pageId(pageId), m_plugin(plugin) {}
    IPage(const IPage&) = delete;
    IPage& operator=(const IPage&) = delete;
    virtual ~IPage() = default;

    virtual void OnPageActivated(DisplayDeviceHandle device) = 0;
    virtual bool AddToDevice(DisplayDeviceHandle, bool /*activate*/, bool* /*activated*/) { return false; }
    virtual void SendToDevice(DisplayDeviceHandle, const GUID* /*deviceType*/) {}
    virtual void SendLedsToDevice(DisplayDeviceHandle, const GUID* /*deviceType*/) {}
    virtual void OnSimInitialize(void* /*pvInitParams*/) {}
    virtual void OnSimStart() {}
    virtual void OnSimStop() {}
    virtual void OnSimRecieveData(const void* /*data*/, uint32_t /*size*/) {}
    virtual void OnButtonPress(uint32_t /*buttons*/) {}
    // Whether the page shows the gauge of that name (a gauge panel remembers its gauge by name).
    // Fixed once the page is set up, so any thread may ask.
    virtual bool ShowsGauge(const std::wstring& /*name*/) const { return false; }

    uint32_t m_pageId;
    NuvikFlightPlugin* m_plugin;  // not owned
};
