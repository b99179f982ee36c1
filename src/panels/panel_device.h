// CPanelDevice: one open HID panel device: its handle, capabilities, the read thread that
// delivers input reports to the owning panel, and feature reports in both directions.
#pragma once

#include <windows.h>
#include <hidsdi.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CPanelClass;

class CPanelDevice {
public:
    CPanelDevice();
    ~CPanelDevice();
    CPanelDevice(const CPanelDevice&) = delete;
    CPanelDevice& operator=(const CPanelDevice&) = delete;

    bool Open(const std::wstring& path, CPanelClass* owner);
    // Stops the read thread (waiting for it), tells the owner, closes the device.
    void Close();

    std::vector<uint8_t> GetFeatureReport();
    void SetFeatureReport(const uint8_t* bytes, size_t count);
    std::wstring GetSerialNumber();

    void SetProperty(uint32_t key, uintptr_t value) { m_properties[key] = value; }
    uintptr_t GetProperty(uint32_t key) const;

    const std::wstring& Path() const { return m_path; }
    const HIDP_CAPS& Caps() const { return m_caps; }
    HANDLE ThreadHandle() const { return m_hThread; }

private:
    static DWORD WINAPI ReadLoop(LPVOID device);
    void RunReadLoop();

    std::map<uint32_t, uintptr_t> m_properties;
    CPanelClass* m_owner = nullptr;
    std::wstring m_path;
    HANDLE m_hDevice = nullptr;
    HANDLE m_hThread = nullptr;
    HANDLE m_hStopEvent = nullptr;
    HIDP_CAPS m_caps = {};
    std::vector<uint8_t> m_lastReport;
};
