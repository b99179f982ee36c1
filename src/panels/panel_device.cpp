#include "panels/panel_device.h"

#include "panels/hid_table.h"
#include "panels/outside_call.h"
#include "panels/panel_class.h"

thread_local std::atomic<int>* t_outsideCallDepth = nullptr;

CPanelDevice::CPanelDevice() {
    m_hStopEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_hWriteMutex = CreateMutexW(nullptr, FALSE, nullptr);
}

CPanelDevice::~CPanelDevice() {
    Close();
    m_properties.clear();
}

uintptr_t CPanelDevice::GetProperty(uint32_t key) const {
    const auto found = m_properties.find(key);
    return found == m_properties.end() ? 0 : found->second;
}

bool CPanelDevice::Open(const std::wstring& path, CPanelClass* owner) {
    if (m_owner) return false;
    m_owner = owner;
    m_path = path;

    const HidTable& hid = GetHidTable();
    HANDLE device = hid.CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) return false;
    m_hDevice = device;

    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (!hid.HidD_GetPreparsedData(m_hDevice, &preparsed)) return false;
    const NTSTATUS caps = hid.HidP_GetCaps(preparsed, &m_caps);
    hid.HidD_FreePreparsedData(preparsed);  // only the capabilities are kept
    if (caps != HIDP_STATUS_SUCCESS) return false;

    m_owner->OnDeviceAdded(*this);
    if (m_owner->WantsInputReports()) {
        m_hThread = CreateThread(nullptr, 0, &CPanelDevice::ReadLoop, this, 0, nullptr);
        if (!m_hThread) return false;
    }
    return true;
}

void CPanelDevice::Close() {
    if (m_hThread) {
        SetEvent(m_hStopEvent);
        // A thread stuck in a call to its device or to the simulator is killed after the stop
        // timeout. One that is late in our own code (a loaded machine) is waited for: it was told
        // to stop and will, and killing it there could leave a lock of the process held.
        while (WaitForSingleObject(m_hThread, m_owner->ReadThreadStopTimeoutMs()) == WAIT_TIMEOUT) {
            if (m_outsideCallDepth.load() > 0) {
                TerminateThread(m_hThread, 0xFFFFFFFF);
                break;
            }
        }
        CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    if (m_owner) {
        m_owner->OnDeviceRemoved(*this);
        m_owner = nullptr;
    }
    if (m_hDevice) {
        GetHidTable().CloseHandle(m_hDevice);
        m_hDevice = nullptr;
    }
    if (m_hStopEvent) {
        CloseHandle(m_hStopEvent);
        m_hStopEvent = nullptr;
    }
    if (m_hWriteMutex) {
        CloseHandle(m_hWriteMutex);
        m_hWriteMutex = nullptr;
    }
    m_path.clear();
    m_properties.clear();
    m_lastReport.clear();
}

DWORD WINAPI CPanelDevice::ReadLoop(LPVOID device) {
    static_cast<CPanelDevice*>(device)->RunReadLoop();
    return 0;
}

void CPanelDevice::RunReadLoop() {
    t_outsideCallDepth = &m_outsideCallDepth;
    const HidTable& hid = GetHidTable();
    HANDLE handle;
    {
        OutsideCall call;
        handle = hid.CreateFileW(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    }
    if (handle == INVALID_HANDLE_VALUE) return;

    const size_t length = m_caps.InputReportByteLength;
    std::vector<uint8_t> current(length, 0);
    std::vector<uint8_t> previous(length, 0);

    bool running = true;
    while (running) {
        OVERLAPPED overlapped = {};
        overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!overlapped.hEvent) {
            Sleep(1000);
            continue;
        }
        DWORD count = 0;
        bool outstanding = false, received = false;
        DWORD wait;
        {
            OutsideCall call;
            // A read that failed at once (the device is gone) has nothing outstanding; the loop
            // then waits for the stop signal alone.
            outstanding = hid.ReadFile(handle, current.data(), static_cast<DWORD>(length), &count, &overlapped) ||
                          GetLastError() == ERROR_IO_PENDING;
            const HANDLE waits[2] = {overlapped.hEvent, m_hStopEvent};
            wait = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
            if (wait == WAIT_OBJECT_0) {
                received = hid.GetOverlappedResult(handle, &overlapped, &count, FALSE);
            } else if (outstanding) {
                // The read is still outstanding on our buffer and event: cancel it and let it
                // finish before either goes away.
                hid.CancelIo(handle);
                hid.GetOverlappedResult(handle, &overlapped, &count, TRUE);
            }
        }
        if (wait != WAIT_OBJECT_0) {
            running = false;
        } else if (received) {
            if (m_owner) m_owner->OnDeviceData(*this, count, previous.data(), current.data());
            previous = current;
        }
        CloseHandle(overlapped.hEvent);
    }
    OutsideCall call;
    hid.CloseHandle(handle);
}

std::vector<uint8_t> CPanelDevice::GetFeatureReport() {
    std::vector<uint8_t> report(m_caps.FeatureReportByteLength, 0);
    if (!report.empty()) GetHidTable().HidD_GetFeature(m_hDevice, report.data(), static_cast<ULONG>(report.size()));
    return report;
}

void CPanelDevice::SetFeatureReport(uint64_t serial, const uint8_t* bytes, size_t count) {
    std::vector<uint8_t> report(bytes, bytes + count);
    report.resize(m_caps.FeatureReportByteLength, 0);
    if (report.empty()) return;
    // Both the wait (for another thread's write, which may be stuck in the device) and the write
    // are outside calls: a read thread killed in either holds no lock but the write lock, which
    // the next wait gets back as abandoned.
    OutsideCall call;
    const DWORD wait = WaitForSingleObject(m_hWriteMutex, INFINITE);
    if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) return;
    // Counted as written before the call: should the writer be killed in it, an older report
    // still never follows.
    if (serial > m_writtenSerial) {
        m_writtenSerial = serial;
        GetHidTable().HidD_SetFeature(m_hDevice, report.data(), static_cast<ULONG>(report.size()));
    }
    ReleaseMutex(m_hWriteMutex);
}

std::wstring CPanelDevice::GetSerialNumber() {
    wchar_t buffer[126] = {};
    if (!GetHidTable().HidD_GetSerialNumberString(m_hDevice, buffer, sizeof buffer)) return std::wstring();
    return std::wstring(buffer, wcsnlen(buffer, 126));
}
