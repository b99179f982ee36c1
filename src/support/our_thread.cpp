/*
 * Starts a thread whose stack size is a reservation and, where the system offers it, gives the
 * thread a name.
 */
#include "support/our_thread.h"

namespace {

using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);

// Looked up, not linked: systems before Windows 10's 2016 update have no thread names.
SetDescription FindSetDescription() {
    // kernel32 is always loaded in the process, so its handle is read without loading it or taking
    // a reference.
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    return kernel ? reinterpret_cast<SetDescription>(
                        reinterpret_cast<void*>(GetProcAddress(kernel, "SetThreadDescription")))
                  : nullptr;
}

}  // namespace

HANDLE StartOurThread(const wchar_t* name, size_t stackReservation, LPTHREAD_START_ROUTINE routine, void* argument,
                      DWORD* threadId) {
    const HANDLE thread =
        CreateThread(nullptr, stackReservation, routine, argument, STACK_SIZE_PARAM_IS_A_RESERVATION, threadId);
    // Found once, on the first call; later calls reuse the pointer or null.
    static const SetDescription describe = FindSetDescription();
    // A failed naming leaves the thread running; its status is ignored.
    if (thread && describe) describe(thread, name);
    return thread;
}
