/*
 * Watches folders on a thread of its own and posts one message to a window once a burst of changes
 * has settled. Start opens one change notification per folder, a manual-reset stop event and the
 * thread. Stop signals the event, waits for the thread and closes every handle. Watch waits on the
 * stop event first and the folders after it.
 */
#include "plugin/folder_watch.h"

#include <algorithm>

#include "host/trace_log.h"
#include "support/our_thread.h"

namespace {

// The thread only waits and posts a message: the smallest reservation the system makes.
constexpr size_t kWatchThreadStack = 64 * 1024;

}  // namespace

bool CFolderWatch::Start(const std::vector<std::wstring>& folders, HWND window, UINT message) {
    // A second Start replaces the running watch instead of leaving its thread and handles open.
    Stop();
    for (const std::wstring& folder : folders) {
        if (folder.empty()) continue;
        // Names (a file saved under a temporary name and renamed), sizes and write times.
        const HANDLE change = FindFirstChangeNotificationW(
            folder.c_str(), FALSE,
            FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
        // A folder that cannot be watched is skipped; Start fails only when none opens.
        if (change == INVALID_HANDLE_VALUE) {
            TraceMessage(L"CFolderWatch::Start - %s cannot be watched (%u)\n", folder.c_str(),
                         static_cast<unsigned>(GetLastError()));
            continue;
        }
        m_changes.push_back(change);
    }
    if (m_changes.empty()) return false;
    // Manual reset keeps the event signalled for both waits in Watch.
    m_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_stop) {
        Stop();
        return false;
    }
    m_window = window;
    m_message = message;
    m_thread = StartOurThread(L"profile folder watch", kWatchThreadStack, &CFolderWatch::WatchThread, this);
    // No thread exists yet, so Stop only closes the notifications and the event.
    if (!m_thread) {
        TraceMessage(L"CFolderWatch::Start - the watch cannot start (%u): a saved profile is read again only at the "
                     L"next start\n",
                     static_cast<unsigned>(GetLastError()));
        Stop();
        return false;
    }
    return true;
}

void CFolderWatch::Stop() {
    if (m_thread) {
        SetEvent(m_stop);
        // The handles are closed only after the thread ends, since it waits on them.
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    for (HANDLE change : m_changes) FindCloseChangeNotification(change);
    m_changes.clear();
    if (m_stop) CloseHandle(m_stop);
    m_stop = nullptr;
}

DWORD WINAPI CFolderWatch::WatchThread(void* watch) {
    static_cast<CFolderWatch*>(watch)->Watch();
    return 0;
}

void CFolderWatch::Watch() {
    // With the stop event at index 0, a stop wins over a folder signalled at the same time,
    // because the lowest signalled index is reported.
    std::vector<HANDLE> waits = {m_stop};
    waits.insert(waits.end(), m_changes.begin(), m_changes.end());
    const DWORD count = static_cast<DWORD>(waits.size());
    for (;;) {
        DWORD woken = WaitForMultipleObjects(count, waits.data(), FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0) return;
        if (woken >= WAIT_OBJECT_0 + count) {
            TraceMessage(L"CFolderWatch - waiting for changes failed (%u): a saved profile is read again only "
                         L"at the next start\n",
                         static_cast<unsigned>(GetLastError()));
            return;
        }
        // Each further change within the settling time holds the message back, up to the longest hold.
        const DWORD burstStart = GetTickCount();
        do {
            // Re-arms the notification that fired; otherwise it stays signalled.
            FindNextChangeNotification(waits[woken - WAIT_OBJECT_0]);
            const DWORD held = GetTickCount() - burstStart;
            if (held >= kLongestHoldMs) break;
            // Waits the settling time, cut short by what remains of the longest hold; a timeout
            // ends the burst and posts the message.
            woken = WaitForMultipleObjects(count, waits.data(), FALSE, std::min(kSettleMs, kLongestHoldMs - held));
            if (woken == WAIT_OBJECT_0) return;
        } while (woken > WAIT_OBJECT_0 && woken < WAIT_OBJECT_0 + count);
        PostMessageW(m_window, m_message, 0, 0);
    }
}
