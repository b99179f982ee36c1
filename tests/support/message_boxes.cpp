#include "tests/support/message_boxes.h"

#include <vector>

namespace {

struct Search {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (owner == search->processId && std::wstring(className) == L"#32770" && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindDialogOf(DWORD processId) {
    Search search{processId, nullptr};
    EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
    GetWindowTextW(window, buffer.data(), length + 1);
    return buffer.data();
}

// Whether the box shows an icon: its one icon control (0x14 on Windows, 0x440 under Wine) is
// visible with a picture. Which icon it is cannot be told from another process under Wine:
// the picture's handle is that process's own.
std::wstring IconOf(HWND dialog) {
    HWND control = GetDlgItem(dialog, 0x14);
    if (!control) control = GetDlgItem(dialog, 0x440);
    if (!control || !IsWindowVisible(control)) return L"none";
    return SendMessageW(control, STM_GETICON, 0, 0) ? L"icon" : L"none";
}

}  // namespace

bool ShowsMessageBox(DWORD processId) { return FindDialogOf(processId) != nullptr; }

std::optional<SeenMessageBox> AnswerMessageBox(DWORD processId, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    HWND dialog = nullptr;
    while (!(dialog = FindDialogOf(processId))) {
        if (GetTickCount64() >= deadline) return std::nullopt;
        Sleep(50);
    }
    SeenMessageBox seen;
    seen.caption = WindowText(dialog);
    wchar_t text[4096] = {};
    GetDlgItemTextW(dialog, 0xFFFF, text, 4096);
    seen.text = text;
    seen.icon = IconOf(dialog);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    // Until it is gone, the answered box would be found again as the next one.
    const ULONGLONG closing = GetTickCount64() + 5000;
    while (IsWindow(dialog) && IsWindowVisible(dialog) && GetTickCount64() < closing) Sleep(10);
    return seen;
}
