/*
 * Adapts each SimConnect call to the process's single EmulatedSimulator. Every wrapper turns the
 * client's opaque handle into the integer id the simulator uses and forwards its arguments; Open
 * does the reverse and hands the new id back as a handle. CallDispatch copies each message into an
 * aligned buffer before passing it to the client's callback. EmulatedSimConnectTable collects the
 * wrappers into one static table, and both it and the simulator are function-local statics built
 * on first use.
 */
#include "emulator/simulator/simconnect_emulator_table.h"

#include <cstring>
#include <vector>

namespace {

using emulator::EmulatedSimulator;

// A handle is only the simulator's id cast to a pointer, as Open produces it: id 5 becomes handle
// 0x5, and Id turns it back into 5.
uintptr_t Id(SimConnectHandle handle) { return reinterpret_cast<uintptr_t>(handle); }

// The window and user-message arguments are ignored. The client is woken only through its event
// handle, which the callback sets whenever the simulator calls it, if the client passed one.
HRESULT WINAPI Open(SimConnectHandle* handle, const char* name, HWND, DWORD, HANDLE eventHandle, DWORD configIndex) {
    uintptr_t id = 0;
    const HRESULT result = TheEmulatedSimulator().Open(
        handle ? &id : nullptr, name, [eventHandle] { if (eventHandle) SetEvent(eventHandle); }, configIndex);
    // The client's handle is written only when the simulator accepted the open.
    if (SUCCEEDED(result)) *handle = reinterpret_cast<SimConnectHandle>(id);
    return result;
}

HRESULT WINAPI Close(SimConnectHandle handle) { return TheEmulatedSimulator().Close(Id(handle)); }

HRESULT WINAPI CallDispatch(SimConnectHandle handle, SimConnectDispatchProc dispatch, void* context) {
    return TheEmulatedSimulator().CallDispatch(Id(handle), [&](const emulator::Message& message) {
        // The client reads the record through its structure: hand it an aligned copy.
        std::vector<uint32_t> aligned((message.size() + 3) / 4);
        std::memcpy(aligned.data(), message.data(), message.size());
        // Without a dispatch procedure the copy is made and then dropped.
        if (dispatch) {
            // The client is given the message's own size, not the rounded buffer size.
            dispatch(reinterpret_cast<SIMCONNECT_RECV*>(aligned.data()), static_cast<DWORD>(message.size()), context);
        }
    });
}

HRESULT WINAPI Subscribe(SimConnectHandle handle, DWORD eventId, const char* name) {
    return TheEmulatedSimulator().SubscribeToSystemEvent(Id(handle), eventId, name);
}

HRESULT WINAPI Map(SimConnectHandle handle, DWORD eventId, const char* name) {
    return TheEmulatedSimulator().MapClientEventToSimEvent(Id(handle), eventId, name);
}

HRESULT WINAPI AddToGroup(SimConnectHandle handle, DWORD groupId, DWORD eventId, BOOL maskable) {
    // Any nonzero BOOL counts as true, not only TRUE.
    return TheEmulatedSimulator().AddClientEventToNotificationGroup(Id(handle), groupId, eventId, maskable != FALSE);
}

HRESULT WINAPI Priority(SimConnectHandle handle, DWORD groupId, DWORD priority) {
    return TheEmulatedSimulator().SetNotificationGroupPriority(Id(handle), groupId, priority);
}

HRESULT WINAPI Transmit(SimConnectHandle handle, DWORD objectId, DWORD eventId, DWORD data, DWORD groupId,
                        DWORD flags) {
    return TheEmulatedSimulator().TransmitClientEvent(Id(handle), objectId, eventId, data, groupId, flags);
}

HRESULT WINAPI AddToDefinition(SimConnectHandle handle, DWORD defineId, const char* datumName, const char* unitsName,
                               int datumType, float epsilon, DWORD datumId) {
    return TheEmulatedSimulator().AddToDataDefinition(Id(handle), defineId, datumName, unitsName, datumType, epsilon,
                                                      datumId);
}

HRESULT WINAPI Request(SimConnectHandle handle, DWORD requestId, DWORD defineId, DWORD objectId, int period,
                       DWORD flags, DWORD origin, DWORD interval, DWORD limit) {
    return TheEmulatedSimulator().RequestDataOnSimObject(Id(handle), requestId, defineId, objectId, period, flags,
                                                         origin, interval, limit);
}

HRESULT WINAPI SetData(SimConnectHandle handle, DWORD defineId, DWORD objectId, DWORD flags, DWORD arrayCount,
                       DWORD unitSize, void* data) {
    return TheEmulatedSimulator().SetDataOnSimObject(Id(handle), defineId, objectId, flags, arrayCount, unitSize,
                                                     data);
}

HRESULT WINAPI SystemState(SimConnectHandle handle, DWORD requestId, const char* state) {
    return TheEmulatedSimulator().RequestSystemState(Id(handle), requestId, state);
}

HRESULT WINAPI EnumerateInputs(SimConnectHandle handle, DWORD requestId) {
    return TheEmulatedSimulator().EnumerateInputEvents(Id(handle), requestId);
}

HRESULT WINAPI SetInput(SimConnectHandle handle, uint64_t hash, DWORD unitSize, void* value) {
    return TheEmulatedSimulator().SetInputEvent(Id(handle), hash, unitSize, value);
}

}  // namespace

// The pointer is initialised once, even when several threads arrive together, because the language
// guarantees it for function-local statics.
EmulatedSimulator& TheEmulatedSimulator() {
    // Never destroyed: a clock thread may still be using it while the process exits.
    static EmulatedSimulator* simulator = new EmulatedSimulator();
    return *simulator;
}

// The table is filled by position, so the order must match SimConnectTable's members. Subscribe
// and Map share a signature, so swapping those two would still compile and bind the wrong
// operation.
const SimConnectTable& EmulatedSimConnectTable() {
    static const SimConnectTable table = {Open,     Close,       CallDispatch,    Subscribe, Map,
                                          AddToGroup, Priority,  Transmit,        AddToDefinition, Request,
                                          SetData,  SystemState, EnumerateInputs, SetInput};
    return table;
}
