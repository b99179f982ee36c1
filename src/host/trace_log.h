// The add-on's trace log: one string event per line to the system's event tracing facility.
// Nothing is written until a trace controller enables the provider at level 3 or above
// with a keyword mask that holds 0x2.
#pragma once

#include <windows.h>
#include <evntprov.h>

#include <cstdint>

// The three platform operations the trace log needs. The product binds them from the
// system's Advapi32; tests bind a capture of their own.
struct TracePlatformTable {
    ULONG(WINAPI* EventRegister)(LPCGUID providerId, PENABLECALLBACK enableCallback, PVOID callbackContext,
                                 PREGHANDLE regHandle);
    ULONG(WINAPI* EventUnregister)(REGHANDLE regHandle);
    ULONG(WINAPI* EventWriteString)(REGHANDLE regHandle, UCHAR level, ULONGLONG keyword, PCWSTR text);
};

// Registers the provider through Advapi32 (loaded from the system folder) and records the
// module's file name for the line prefix.
void TraceStart(HINSTANCE moduleInstance);
// The same with a table of the caller's (tests).
void TraceStartWith(const TracePlatformTable& platform, HINSTANCE moduleInstance);
// Unregisters the provider and forgets the platform; also run at process exit.
void TraceStop();

// Whether a line written now would go anywhere. The trace calls check it before they format a
// line, so a trace call on a busy path costs next to nothing while nobody listens; a caller that
// composes a line's text itself checks it first.
bool TraceWanted();

HRESULT TraceResult(HRESULT status, const wchar_t* name);
HRESULT TraceBool(const wchar_t* name, bool value);
// Microsoft printf conventions: "%s" and "%ws" take a wide string, "%S" and "%hs" a narrow one.
HRESULT TraceMessage(const wchar_t* format, ...);

void TraceWrite(uint8_t level, uint64_t keyword, const wchar_t* text);

void NTAPI OnTraceEnable(LPCGUID sourceId, ULONG isEnabled, UCHAR level, ULONGLONG matchAnyKeyword,
                         ULONGLONG matchAllKeyword, PEVENT_FILTER_DESCRIPTOR filterData, PVOID callbackContext);
