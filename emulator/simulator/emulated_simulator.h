// A scriptable simulator behind the SimConnect client operations: it accepts a connection
// only while it runs, delivers OPEN, system events, QUIT and data messages as a simulator
// would, and records every call in a transcript. Plain C++: the Windows glue (events,
// exported entry points) lives in simconnect_emulator_table.cpp.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "emulator/simulator/aircraft_identity.h"
#include "emulator/simulator/aircraft_radios.h"
#include "support/ascii_case.h"

namespace emulator {

// HRESULT values as the client sees them.
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kFail = static_cast<int32_t>(0x80004005);
inline constexpr int32_t kInvalidArg = static_cast<int32_t>(0x80070057);

// Receive ids and data types of the messages and definitions.
inline constexpr uint32_t kRecvException = 1;
inline constexpr uint32_t kRecvOpen = 2;
inline constexpr uint32_t kRecvQuit = 3;
inline constexpr uint32_t kRecvEvent = 4;
inline constexpr uint32_t kRecvEventFilename = 6;
inline constexpr uint32_t kRecvSimObjectData = 8;
inline constexpr uint32_t kRecvSystemState = 15;
inline constexpr uint32_t kRecvEnumerateInputEvents = 34;
inline constexpr int kDataInt32 = 1;
inline constexpr int kDataFloat32 = 3;
inline constexpr int kDataFloat64 = 4;
inline constexpr int kDataString256 = 9;
inline constexpr uint32_t kExceptionUnrecognizedId = 3;
// Input events per page of the enumeration: small, so that a client's paging is exercised.
inline constexpr size_t kInputEventsPerPage = 4;
inline constexpr size_t kInputEventDescriptorBytes = 76;
inline constexpr uint32_t kRequestFlagChanged = 1;
inline constexpr int kPeriodNever = 0;

using Message = std::vector<uint8_t>;

// True for the names of the client operations as the transcript and FailCalls use them.
bool IsOperationName(const std::string& operation);

// A client event the add-on transmitted, by the simulator event it was mapped to ("?" when none).
struct TransmittedEvent {
    std::string name;
    uint32_t data = 0;
    bool operator==(const TransmittedEvent&) const = default;
};

class EmulatedSimulator {
public:
    // Called whenever a message has been queued for the client, under the simulator's lock: it
    // must only signal (the DLL sets the client's event), never call back into the simulator.
    using Signal = std::function<void()>;
    using TranscriptSink = std::function<void(const std::string& line)>;

    // --- scripting: what the simulator does -------------------------------------------------
    void SetRunning(bool running);  // the simulator is there: Open succeeds
    bool IsRunning() const;
    // "SimStart", "SimStop", "Paused" or "Unpaused": delivered when the client subscribed to it.
    void SendSystemEvent(const std::string& name);
    void SendQuit();                    // QUIT to the client; the simulator is gone afterwards
    void SendRaw(Message message);  // any message, as is
    // Variables hold their natural unit (aircraft_radios.h); a data definition gets its own units
    // (aircraft_units.h). A variable's second name reaches the same value (aircraft_variables.h).
    // The aircraft starts as AircraftAtStart() gives it.
    void SetVariable(const std::string& name, double value);
    double GetVariable(const std::string& name) const;
    bool IsFlying() const;  // between SimStart/Unpaused and SimStop/Paused/QUIT
    // One simulation frame: the gear moves a step towards its handle (aircraft_systems.h), then
    // each request's record is queued when a value in it changed.
    void RunFrame();
    // A new aircraft: its title (the TITLE variable, as text) and the input events it declares.
    // A client subscribed to "AircraftLoaded" is told the aircraft's file. Its variables stay:
    // the emulator models one cockpit, whatever its title.
    void LoadAircraft(const std::string& title, const std::vector<std::string>& inputEvents);
    std::string AircraftTitle() const;
    // From now on the custom event (a name with a dot, as the aircraft's makers name them) does
    // this to the aircraft when transmitted; it is recorded with its data either way.
    void DeclareCustomEvent(const std::string& event, const CustomEventEffect& effect);

    // --- recording ---------------------------------------------------------------------------
    std::vector<std::string> Transcript() const;
    // How many transcript lines contain the text (without copying the transcript).
    size_t CountTranscriptLines(const std::string& text) const;
    void SetTranscriptSink(TranscriptSink sink);
    // False: lines reach the sink only and the transcript stays as it is, as a benchmark of long
    // runs wants (the transcript would grow by every frame). True again after Reset.
    void KeepTranscript(bool keep);
    // The client events transmitted since the last call (since the start for the first), oldest
    // first; a snapshot takes them.
    std::vector<TransmittedEvent> TakeTransmittedEvents();
    void SetSendOpenOnConnect(bool send);  // true by default, as a real simulator does
    bool IsConnected() const;

    // --- faults and a fresh start ------------------------------------------------------------
    // From now on every call of the operation (named as the transcript names it: "open",
    // "subscribe", "map", ...; see IsOperationName) fails with the result, until AllowCalls.
    void FailCalls(const std::string& operation, int32_t result = kFail);
    void AllowCalls(const std::string& operation);
    // As a new simulator: not running, no client, nothing recorded, no sink, no injected
    // failures, the aircraft at start. Handles go on counting, so a handle from before is
    // never valid again.
    void Reset();

    // --- the client operations -----------------------------------------------------------------
    // The transcript names a configuration index other than 0 (a SimConnect.cfg section).
    int32_t Open(uintptr_t* handle, const char* name, Signal signal, uint32_t configIndex = 0);
    int32_t Close(uintptr_t handle);
    // Hands every waiting message to the callback, one at a time, on the caller's thread.
    int32_t CallDispatch(uintptr_t handle, const std::function<void(const Message&)>& dispatch);
    int32_t SubscribeToSystemEvent(uintptr_t handle, uint32_t eventId, const char* name);
    int32_t MapClientEventToSimEvent(uintptr_t handle, uint32_t eventId, const char* name);
    int32_t AddClientEventToNotificationGroup(uintptr_t handle, uint32_t groupId, uint32_t eventId, bool maskable);
    int32_t SetNotificationGroupPriority(uintptr_t handle, uint32_t groupId, uint32_t priority);
    // Recorded, and carried out on the aircraft when it is a radio, autopilot, flaps, trim or
    // switch panel event (aircraft_radios.h, aircraft_autopilot.h, aircraft_systems.h): the
    // next frame sends the records that hold a changed value.
    int32_t TransmitClientEvent(uintptr_t handle, uint32_t objectId, uint32_t eventId, uint32_t data,
                                uint32_t groupId, uint32_t flags);
    int32_t AddToDataDefinition(uintptr_t handle, uint32_t defineId, const char* datumName, const char* unitsName,
                                int datumType, float epsilon, uint32_t datumId);
    int32_t RequestDataOnSimObject(uintptr_t handle, uint32_t requestId, uint32_t defineId, uint32_t objectId,
                                   int period, uint32_t flags, uint32_t origin, uint32_t interval, uint32_t limit);
    // Writes the definition's numbers, in its order, from one record of unitSize bytes; the
    // values are kept as given (an L: variable is created by its first write or definition).
    int32_t SetDataOnSimObject(uintptr_t handle, uint32_t defineId, uint32_t objectId, uint32_t flags,
                               uint32_t arrayCount, uint32_t unitSize, const void* data);
    // "AircraftLoaded" is answered with the aircraft's file; any other state with an empty text.
    int32_t RequestSystemState(uintptr_t handle, uint32_t requestId, const char* state);
    int32_t EnumerateInputEvents(uintptr_t handle, uint32_t requestId);
    // A double (unitSize 8) for a hash of the loaded aircraft sets its B: variable; any other
    // hash comes back as an exception message, as the simulator answers it.
    int32_t SetInputEvent(uintptr_t handle, uint64_t hash, uint32_t unitSize, const void* value);

private:
    struct Datum {
        std::string name;  // the name the aircraft keeps it under
        std::string units;
        int type;
        uint32_t datumId;
    };
    struct Request {
        uint32_t defineId;
        uint32_t flags;
        bool sent = false;
        Message lastRecord;
    };

    bool ValidLocked(uintptr_t handle, const char* operation);
    // The failure injected into the operation, recorded with the call it refuses; kOk when none.
    int32_t InjectedFailureLocked(const char* operation, const std::string& call);
    void RecordLocked(const std::string& line);
    void RecordChangesLocked(const std::vector<VariableChange>& changes);
    void QueueLocked(Message message);
    void QueueEventLocked(uint32_t eventId);
    Message RecordFor(uint32_t requestId, const Request& request) const;
    void SignalIfQueued(bool queued);
    void ForgetSignalLocked();

    // Guards m_signal. Held while signalling, which m_lock is not: the client woken by the
    // signal comes straight back for its messages, and would otherwise find m_lock still held.
    // Taken after m_lock where both are held (Open, Close, Reset), alone everywhere else.
    std::mutex m_signalLock;
    Signal m_signal;

    mutable std::mutex m_lock;  // guards everything below; never held while dispatching to the client
    bool m_running = false;
    bool m_flying = false;
    bool m_sendOpenOnConnect = true;
    uintptr_t m_handle = 0;     // the connected client, 0 = none
    uintptr_t m_nextHandle = 0x5C000001;
    std::deque<Message> m_queue;
    std::map<std::string, uint32_t, AsciiCaseLess> m_subscriptions;  // system event name -> client's id
    std::map<uint32_t, std::string> m_clientEvents;                 // client event id -> simulator event
    std::map<uint32_t, std::vector<Datum>> m_definitions;
    std::map<uint32_t, Request> m_requests;
    Variables m_variables = AircraftAtStart();
    std::string m_title = kAircraftTitleAtStart;
    std::vector<std::string> m_inputEvents;                                 // the loaded aircraft's
    std::map<std::string, CustomEventEffect, AsciiCaseLess> m_customEvents;  // event name -> effect
    std::vector<std::string> m_transcript;
    bool m_keepTranscript = true;
    std::vector<TransmittedEvent> m_transmitted;  // since the last TakeTransmittedEvents
    TranscriptSink m_sink;
    std::map<std::string, int32_t> m_failures;  // operation -> the result its calls return
};

}  // namespace emulator
