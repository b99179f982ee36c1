// CPanelDevice: one open HID panel device: its handle, capabilities, the read thread that
// delivers input reports to the owning panel, and feature reports in both directions.
#pragma once

#include <windows.h>
#include <hidsdi.h>

#include <atomic>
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
    // Stops the read thread (waiting for it; killing it only when it is stuck in a call to the
    // device or the simulator past the owner's stop timeout), tells the owner, closes the device.
    void Close();

    std::vector<uint8_t> GetFeatureReport();
    // Display and lamp reports are decided on the main thread and on the read thread alike. A
    // panel numbers each one as it decides it, under its panel lock (NewReportSerial), and
    // writes it after releasing that lock (SetFeatureReport), which drops a report decided
    // before one already written: the device is left showing the latest decision.
    uint64_t NewReportSerial() { return ++m_reportSerial; }
    void SetFeatureReport(uint64_t serial, const uint8_t* bytes, size_t count);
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
    std::atomic<uint64_t> m_reportSerial{0};  // the last number handed out
    // The write lock: one feature report write at a time, and m_writtenSerial with it. A Win32
    // mutex because a read thread may be killed while it writes (a device that hangs past the
    // stop timeout): the next wait then returns WAIT_ABANDONED, which still grants ownership.
    // Taken only with no panel lock held (see CPanelClass::m_lock); nothing is taken under it.
    HANDLE m_hWriteMutex = nullptr;
    uint64_t m_writtenSerial = 0;  // guarded by m_hWriteMutex
    // How deep the read thread is in calls to the outside (outside_call.h); Close kills the
    // thread only while this is above zero.
    std::atomic<int> m_outsideCallDepth{0};
};
