// A small UI-automation helper: finds the message box another process shows, reads its
// caption, text and icon, and presses OK.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

struct SeenMessageBox {
    std::wstring caption;
    std::wstring text;
    std::wstring icon;  // "icon" or "none"
};

// Waits up to timeoutMs for a dialog box of the process, reads it and closes it with OK.
std::optional<SeenMessageBox> AnswerMessageBox(DWORD processId, DWORD timeoutMs);

// True when the process shows a dialog box right now.
bool ShowsMessageBox(DWORD processId);
