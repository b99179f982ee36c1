// The threads the add-on starts for itself. Each reserves the stack it needs, not the program's
// default of 2 MB: some systems commit a thread's whole reservation at once, and the simulator's
// process is shared with every other add-on. Each carries a name, which debuggers, crash dumps
// and the cockpit benchmark show.
#pragma once

#include <windows.h>

#include <cstddef>

// CreateThread's result: the thread's handle, or null (GetLastError says why).
HANDLE StartOurThread(const wchar_t* name, size_t stackReservation, LPTHREAD_START_ROUTINE routine, void* argument,
                      DWORD* threadId = nullptr);
