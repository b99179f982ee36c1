#include "panels/panel_device.h"

#include "panels/hid_table.h"
#include "panels/outside_call.h"
#include "panels/panel_class.h"
#include "support/our_thread.h"

thread_local std::atomic<int>* t_outsideCallDepth = nullptr;

namespace {

// A read thread decides what its report means, runs the aircraft profile's scripts (the
// simulator's dialect, which does not recurse) and calls the simulator: under 7 KB measured under
// Wine. The rest is for what the system's and the simulator's libraries take on Windows.
constexpr size_t kReadThreadStack = 128 * 1024;

// Suspends the thread and waits until it has really stopped: suspension takes effect
// asynchronously, and asking for the thread's registers waits for it.
bool SuspendStill(HANDLE thread) {
    if (SuspendThread(thread) == static_cast<DWORD>(-1)) return false;
    CONTEXT context = {};
    context.ContextFlags = CONTEXT_CONTROL;
    GetThreadContext(thread, &context);
    return true;
}

}  // namespace

CPanelDevice::CPanelDevice() {
    m_hStopEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // Auto-reset: the read thread's wait takes the completion with it, so the next read starts
    // on a clear event without another call.
    m_hReadEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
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
    if (m_owner || !m_hStopEvent || !m_hReadEvent) return false;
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
        m_hThread = StartOurThread(L"panel read", kReadThreadStack, &CPanelDevice::ReadLoop, this, &m_threadId);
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
            // Held still while we look: a thread that came back from its call between the look
            // and the kill could be killed holding a lock it took just after.
            if (!SuspendStill(m_hThread)) continue;
            if (m_outsideCallDepth.load() > 0) {
                TerminateThread(m_hThread, 0xFFFFFFFF);
                WaitForSingleObject(m_hThread, INFINITE);
                ReleaseWriterKilledIn(m_threadId);
                break;
            }
            ResumeThread(m_hThread);
        }
        CloseHandle(m_hThread);
        m_hThread = nullptr;
        m_threadId = 0;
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
    // Only now: a killed read thread may have left a read outstanding on it, which closing the
    // device has ended.
    if (m_hReadEvent) {
        CloseHandle(m_hReadEvent);
        m_hReadEvent = nullptr;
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
        overlapped.hEvent = m_hReadEvent;
        DWORD count = 0;
        bool outstanding = false, received = false;
        DWORD wait;
        {
            OutsideCall call;
            // A read that failed at once (the device is gone) has nothing outstanding; the loop
            // then waits for the stop signal alone. One that completed at once has signalled the
            // event all the same, and the wait below takes that signal.
            outstanding = hid.ReadFile(handle, current.data(), static_cast<DWORD>(length), &count, &overlapped) ||
                          GetLastError() == ERROR_IO_PENDING;
            const HANDLE waits[2] = {m_hReadEvent, m_hStopEvent};
            wait = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
            if (wait == WAIT_OBJECT_0) {
                received = hid.GetOverlappedResult(handle, &overlapped, &count, FALSE);
            } else if (outstanding) {
                // The read is still outstanding on our buffer: cancel it and let it finish
                // before the buffer goes away.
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
    AcquireSRWLockExclusive(&m_writeLock);
    if (serial <= m_writtenSerial || serial <= m_nextSerial) {
        ReleaseSRWLockExclusive(&m_writeLock);
        return;
    }
    m_nextReport.swap(report);
    m_nextSerial = serial;
    if (m_writing) {
        ReleaseSRWLockExclusive(&m_writeLock);
        return;
    }
    m_writing = true;
    m_writerThreadId = GetCurrentThreadId();
    while (m_nextSerial > m_writtenSerial) {
        // Counted as written before the call: should the writer be killed in it, an older
        // report still never follows.
        m_writtenSerial = m_nextSerial;
        report.swap(m_nextReport);
        ReleaseSRWLockExclusive(&m_writeLock);
        {
            OutsideCall call;
            GetHidTable().HidD_SetFeature(m_hDevice, report.data(), static_cast<ULONG>(report.size()));
        }
        AcquireSRWLockExclusive(&m_writeLock);
    }
    m_writing = false;
    ReleaseSRWLockExclusive(&m_writeLock);
}

void CPanelDevice::ReleaseWriterKilledIn(DWORD threadId) {
    AcquireSRWLockExclusive(&m_writeLock);
    if (m_writing && m_writerThreadId == threadId) m_writing = false;
    ReleaseSRWLockExclusive(&m_writeLock);
}

std::wstring CPanelDevice::GetSerialNumber() {
    wchar_t buffer[126] = {};
    if (!GetHidTable().HidD_GetSerialNumberString(m_hDevice, buffer, sizeof buffer)) return std::wstring();
    return std::wstring(buffer, wcsnlen(buffer, 126));
}
