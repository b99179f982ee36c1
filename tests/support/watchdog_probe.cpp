// A test program that gets stuck on purpose, the way a stress run can: the process watchdog it
// links must still end it, with its reason and the threads' stacks, within its bound.
//   watchdog_probe.exe lock   a thread killed while it holds a lock the main thread then takes
//   watchdog_probe.exe heap   the same with the process heap's lock, which the dump itself needs
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <mutex>

namespace {

std::mutex g_lock;

DWORD WINAPI TakeTheLockAndWait(void* taken) {
    g_lock.lock();
    SetEvent(static_cast<HANDLE>(taken));
    Sleep(INFINITE);
    return 0;
}

DWORD WINAPI TakeTheHeapAndWait(void* taken) {
    HeapLock(GetProcessHeap());
    SetEvent(static_cast<HANDLE>(taken));
    Sleep(INFINITE);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool heap = argc > 1 && std::wcscmp(argv[1], L"heap") == 0;
    std::printf("probe: stuck on the %s lock of a killed thread\n", heap ? "heap" : "mutex");
    std::fflush(stdout);
    const HANDLE taken = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE thread = CreateThread(nullptr, 0, heap ? TakeTheHeapAndWait : TakeTheLockAndWait, taken, 0, nullptr);
    WaitForSingleObject(taken, INFINITE);
    TerminateThread(thread, 1);
    if (heap) {
        HeapFree(GetProcessHeap(), 0, HeapAlloc(GetProcessHeap(), 0, 64));
    } else {
        g_lock.lock();
    }
    std::printf("probe: the lock was free after all\n");
    return 0;
}
