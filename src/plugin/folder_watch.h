// Tells a window when files in some folders change: a thread of its own waits on the system's
// change notifications (no polling) and posts one message per burst of changes, so that an editor's
// save, which may write a file several times, is read once it has settled.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CFolderWatch {
public:
    CFolderWatch() = default;
    CFolderWatch(const CFolderWatch&) = delete;
    CFolderWatch& operator=(const CFolderWatch&) = delete;
    ~CFolderWatch() { Stop(); }

    // Watches the folders that exist (empty paths and missing folders are traced and left out) and
    // posts the message to the window after each change. False when nothing could be watched.
    bool Start(const std::vector<std::wstring>& folders, HWND window, UINT message);
    // Ends the thread and waits for it; a message it already posted may still arrive.
    void Stop();

    // How long a burst of changes must be quiet before the message goes, and the longest a burst
    // may hold the message back: well within a second from a save to its reload.
    static constexpr DWORD kSettleMs = 100;
    static constexpr DWORD kLongestHoldMs = 500;

private:
    static DWORD WINAPI WatchThread(void* watch);
    void Watch();

    HANDLE m_stop = nullptr;             // set by Stop; the thread's first wait handle
    std::vector<HANDLE> m_changes;       // one change notification per folder watched
    HWND m_window = nullptr;
    UINT m_message = 0;
    HANDLE m_thread = nullptr;
};
