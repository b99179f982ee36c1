// Our own declarations of the SimConnect client operations the add-on uses, with the constants
// and receive layouts it relies on. The product binds them at run time from SimConnect.dll; tests
// and the demo bind the simulator emulator. Nothing here can be checked against the simulator by
// our tests (the emulator is built from the same numbers): the message ids, the packed layouts and
// the data types below are the simulator's documented values, and change only with evidence.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

using SimConnectHandle = HANDLE;

enum SimConnectRecvId : DWORD {
    SIMCONNECT_RECV_ID_NULL = 0,
    SIMCONNECT_RECV_ID_EXCEPTION = 1,
    SIMCONNECT_RECV_ID_OPEN = 2,
    SIMCONNECT_RECV_ID_QUIT = 3,
    SIMCONNECT_RECV_ID_EVENT = 4,
    SIMCONNECT_RECV_ID_EVENT_FILENAME = 6,  // a loaded aircraft's file, after the event header
    SIMCONNECT_RECV_ID_SIMOBJECT_DATA = 8,
    SIMCONNECT_RECV_ID_SYSTEM_STATE = 15,
    // 27 is EVENT_EX1: the shipped headers have no experimental entry before it.
    SIMCONNECT_RECV_ID_ENUMERATE_INPUT_EVENTS = 34,
};

enum SimConnectDataType : int {
    SIMCONNECT_DATATYPE_INT32 = 1,
    SIMCONNECT_DATATYPE_FLOAT32 = 3,
    SIMCONNECT_DATATYPE_FLOAT64 = 4,
    SIMCONNECT_DATATYPE_STRING256 = 9,  // the aircraft's TITLE
};

// A SimConnect exception's code for an id (or an input event's hash) the simulator does not know.
inline constexpr DWORD SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID = 3;

inline constexpr int SIMCONNECT_PERIOD_SIM_FRAME = 3;
inline constexpr DWORD SIMCONNECT_DATA_REQUEST_FLAG_CHANGED = 1;
inline constexpr DWORD SIMCONNECT_GROUP_PRIORITY_HIGHEST = 1;
inline constexpr DWORD SIMCONNECT_OBJECT_ID_USER = 0;

// Every message begins with this header.
struct SIMCONNECT_RECV {
    DWORD dwSize;
    DWORD dwVersion;
    DWORD dwID;
};

struct SIMCONNECT_RECV_EVENT {
    SIMCONNECT_RECV header;
    DWORD uGroupID;
    DWORD uEventID;
    DWORD dwData;
};

// Ten 32-bit header fields; the first datum follows at byte 40.
struct SIMCONNECT_RECV_SIMOBJECT_DATA {
    SIMCONNECT_RECV header;
    DWORD dwRequestID;
    DWORD dwObjectID;
    DWORD dwDefineID;
    DWORD dwFlags;
    DWORD dwentrynumber;
    DWORD dwoutof;
    DWORD dwDefineCount;
    DWORD dwData;
};

inline constexpr DWORD kSimObjectDataHeaderBytes = 40;

// The messages below are packed to one byte, as the simulator sends them.
#pragma pack(push, 1)
struct SIMCONNECT_RECV_EXCEPTION {
    SIMCONNECT_RECV header;
    DWORD dwException;
    DWORD dwSendID;
    DWORD dwIndex;
};

struct SIMCONNECT_RECV_EVENT_FILENAME {
    SIMCONNECT_RECV_EVENT event;
    char szFileName[260];
    DWORD dwFlags;
};

struct SIMCONNECT_RECV_SYSTEM_STATE {
    SIMCONNECT_RECV header;
    DWORD dwRequestID;
    DWORD dwInteger;
    float fFloat;
    char szString[260];
};

// One page of the user aircraft's input events: dwArraySize descriptors follow the header.
struct SIMCONNECT_RECV_ENUMERATE_INPUT_EVENTS {
    SIMCONNECT_RECV header;
    DWORD dwRequestID;
    DWORD dwArraySize;
    DWORD dwEntryNumber;
    DWORD dwOutOf;
};

struct SIMCONNECT_INPUT_EVENT_DESCRIPTOR {
    char Name[64];
    uint64_t Hash;
    DWORD eType;
};
#pragma pack(pop)

static_assert(offsetof(SIMCONNECT_RECV_EVENT, uEventID) == 16);
static_assert(sizeof(SIMCONNECT_RECV_EVENT_FILENAME) == 24 + 260 + 4);
static_assert(sizeof(SIMCONNECT_RECV_SYSTEM_STATE) == 24 + 260);
static_assert(sizeof(SIMCONNECT_RECV_ENUMERATE_INPUT_EVENTS) == 28);
static_assert(sizeof(SIMCONNECT_INPUT_EVENT_DESCRIPTOR) == 76);
static_assert(offsetof(SIMCONNECT_RECV_SIMOBJECT_DATA, dwRequestID) == 12);
static_assert(offsetof(SIMCONNECT_RECV_SIMOBJECT_DATA, dwData) == kSimObjectDataHeaderBytes);

using SimConnectDispatchProc = void(CALLBACK*)(SIMCONNECT_RECV* data, DWORD size, void* context);

struct SimConnectTable {
    HRESULT(WINAPI* SimConnect_Open)(SimConnectHandle* handle, const char* name, HWND window, DWORD userEventWin32,
                                     HANDLE eventHandle, DWORD configIndex);
    HRESULT(WINAPI* SimConnect_Close)(SimConnectHandle handle);
    HRESULT(WINAPI* SimConnect_CallDispatch)(SimConnectHandle handle, SimConnectDispatchProc dispatch, void* context);
    HRESULT(WINAPI* SimConnect_SubscribeToSystemEvent)(SimConnectHandle handle, DWORD eventId, const char* eventName);
    HRESULT(WINAPI* SimConnect_MapClientEventToSimEvent)(SimConnectHandle handle, DWORD eventId,
                                                         const char* eventName);
    HRESULT(WINAPI* SimConnect_AddClientEventToNotificationGroup)(SimConnectHandle handle, DWORD groupId,
                                                                  DWORD eventId, BOOL maskable);
    HRESULT(WINAPI* SimConnect_SetNotificationGroupPriority)(SimConnectHandle handle, DWORD groupId, DWORD priority);
    HRESULT(WINAPI* SimConnect_TransmitClientEvent)(SimConnectHandle handle, DWORD objectId, DWORD eventId,
                                                    DWORD data, DWORD groupId, DWORD flags);
    HRESULT(WINAPI* SimConnect_AddToDataDefinition)(SimConnectHandle handle, DWORD defineId, const char* datumName,
                                                    const char* unitsName, int datumType, float epsilon,
                                                    DWORD datumId);
    HRESULT(WINAPI* SimConnect_RequestDataOnSimObject)(SimConnectHandle handle, DWORD requestId, DWORD defineId,
                                                       DWORD objectId, int period, DWORD flags, DWORD origin,
                                                       DWORD interval, DWORD limit);
    // Writes a definition's values (an L: variable's, say) on an object: unitSize bytes per value.
    HRESULT(WINAPI* SimConnect_SetDataOnSimObject)(SimConnectHandle handle, DWORD defineId, DWORD objectId,
                                                   DWORD flags, DWORD arrayCount, DWORD unitSize, void* data);
    // Answered once by SIMCONNECT_RECV_SYSTEM_STATE ("AircraftLoaded": the aircraft's file).
    HRESULT(WINAPI* SimConnect_RequestSystemState)(SimConnectHandle handle, DWORD requestId, const char* state);
    // The user aircraft's input events, in pages of SIMCONNECT_RECV_ENUMERATE_INPUT_EVENTS; the
    // hashes belong to the aircraft, so they are asked for again after each aircraft change.
    HRESULT(WINAPI* SimConnect_EnumerateInputEvents)(SimConnectHandle handle, DWORD requestId);
    // A numeric input event takes a double (unitSize 8); a wrong hash comes back as an exception.
    HRESULT(WINAPI* SimConnect_SetInputEvent)(SimConnectHandle handle, uint64_t hash, DWORD unitSize, void* value);
};

// The bound table. On first use it binds SimConnect.dll from the program's folder, then from
// the library search path; entry points that cannot be bound fail with the load error.
const SimConnectTable& GetSimConnectTable();

// Binds SimConnect.dll from the folder (its path ends in a separator), then, when asked, from the
// library search path. Failures are traced; what cannot be bound fails with the load error.
SimConnectTable BindSimConnectLibrary(const std::wstring& programFolder, bool thenSearchPath);

// A table whose every call fails, for a program that talks to no simulator (the gauge tool).
SimConnectTable UnboundSimConnectTable();

// Binds another implementation (the simulator emulator) before first use.
void SetSimConnectTable(const SimConnectTable& table);
