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
    // before one already written: the device is left showing the latest decision. A report
    // handed over while another thread is in a write to the device is left for that thread,
    // which writes it next, unless a newer one replaces it first; so the call returns at once
    // and the report reaches the device without waiting for the other write.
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
    void ReleaseWriterKilledIn(DWORD threadId);

    std::map<uint32_t, uintptr_t> m_properties;
    CPanelClass* m_owner = nullptr;
    std::wstring m_path;
    HANDLE m_hDevice = nullptr;
    HANDLE m_hThread = nullptr;
    DWORD m_threadId = 0;
    HANDLE m_hStopEvent = nullptr;
    HANDLE m_hReadEvent = nullptr;  // the read thread's completion event, one for the device's life
    HIDP_CAPS m_caps = {};
    std::vector<uint8_t> m_lastReport;
    std::atomic<uint64_t> m_reportSerial{0};  // the last number handed out
    // The write lock guards the fields below it: which report the device gets next and whether,
    // and on which thread, a write is under way. It is never held across the call to the
    // device, so a read thread killed while stuck in that call (Close, past the stop timeout)
    // holds no lock; all it leaves behind is m_writing set, which Close clears right after the
    // kill, as the thread that ends it. A read thread writes only to its own device (its panel
    // decides reports for the device the input came from), so that is the only device it can
    // leave marked.
    // Taken only with no panel lock held (see CPanelClass::m_lock); nothing is taken under it.
    SRWLOCK m_writeLock = SRWLOCK_INIT;
    uint64_t m_writtenSerial = 0;      // the newest report handed to the device
    std::vector<uint8_t> m_nextReport;  // a newer one waiting for the writer, if m_nextSerial > m_writtenSerial
    uint64_t m_nextSerial = 0;
    bool m_writing = false;  // a thread is in the device call, and writes m_nextReport after it
    DWORD m_writerThreadId = 0;
    // How deep the read thread is in calls to the outside (outside_call.h); Close kills the
    // thread only while this is above zero.
    std::atomic<int> m_outsideCallDepth{0};
};
