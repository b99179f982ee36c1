/*
 * Emulates a simulator's client interface for one connection at a time. Client calls check the
 * handle and any injected failure, change the connection's state under m_lock and write a
 * transcript line; replies are built as byte messages with a 12-byte size, version and id header,
 * queued in m_queue and handed out by CallDispatch. Scenario-side methods such as SendSystemEvent,
 * LoadAircraft and RunFrame act as the simulator and queue messages the same way. After queuing,
 * each method releases m_lock and only then calls the client's signal under m_signalLock. Open
 * must succeed before any other client call is accepted.
 */
#include "emulator/simulator/emulated_simulator.h"

#include "emulator/simulator/aircraft_autopilot.h"
#include "emulator/simulator/aircraft_systems.h"
#include "emulator/simulator/aircraft_units.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace emulator {

namespace {

void Put32(Message& message, uint32_t value) {
    // Lowest byte first, so 4 is appended as 04 00 00 00.
    for (int i = 0; i < 4; ++i) message.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

template <typename T>
void PutRaw(Message& message, T value) {
    // The value's bytes in host order, for example 8 for a double.
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    message.insert(message.end(), bytes, bytes + sizeof(T));
}

// Text in a fixed field of the given size, cut to leave its terminating zero.
void PutText(Message& message, const std::string& text, size_t size) {
    // A 300-character text in a 256-byte field keeps 255 characters plus one zero; "abc" in 260
    // bytes is followed by 257 zeros.
    const size_t kept = text.size() < size ? text.size() : size - 1;
    message.insert(message.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(kept));
    message.insert(message.end(), size - kept, 0);
}

// Bytes a datum of each type takes in a record; every other type takes 8, matching the double that
// RecordFor writes for it.
size_t DatumBytes(int type) {
    switch (type) {
        case kDataInt32:
        case kDataFloat32:
            return 4;
        case kDataString256:
            return 256;
        default:
            return 8;
    }
}

// The caller must make sure offset + 4 does not exceed the message size.
uint32_t Read32(const Message& message, size_t offset) {
    uint32_t value = 0;
    std::memcpy(&value, message.data() + offset, 4);
    return value;
}

// Must run after the last byte is appended, because the size covers the whole message, header
// included.
void SetSize(Message& message) {
    const uint32_t size = static_cast<uint32_t>(message.size());
    std::memcpy(message.data(), &size, 4);
}

// 12 bytes; the size field stays 0 until QueueLocked or RunFrame calls SetSize.
Message Header(uint32_t recvId) {
    Message message;
    Put32(message, 0);  // size, filled in when complete
    Put32(message, 4);  // version
    Put32(message, recvId);
    return message;
}

std::string Hex(int32_t value) {
    char text[16];
    // Negative results are shown as their 32-bit pattern.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(value));
    return text;
}

std::string Number(double value) {
    char text[32];
    // Nine significant digits keep a value such as 118.025 readable without float noise.
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// How the transcript names a message handed to the client.
std::string Describe(const Message& message) {
    if (message.size() < 12) return "message of " + std::to_string(message.size()) + " bytes";
    // The message id sits after the size and version fields.
    const uint32_t id = Read32(message, 8);
    switch (id) {
        case kRecvOpen:
            return "OPEN";
        case kRecvQuit:
            return "QUIT";
        case kRecvEvent:
            // Offsets follow the layouts built below: for an event the group is at 12 and the
            // event id at 16; for replies to a request the request id is at 12.
            return message.size() >= 20 ? "EVENT " + std::to_string(Read32(message, 16)) : "EVENT";
        case kRecvSimObjectData:
            return message.size() >= 16 ? "DATA request=" + std::to_string(Read32(message, 12)) : "DATA";
        case kRecvEventFilename:
            return message.size() >= 20 ? "EVENT_FILENAME " + std::to_string(Read32(message, 16)) : "EVENT_FILENAME";
        case kRecvSystemState:
            return message.size() >= 16 ? "SYSTEM_STATE request=" + std::to_string(Read32(message, 12))
                                        : "SYSTEM_STATE";
        case kRecvEnumerateInputEvents:
            // The page index is sent from 0 and shown from 1, so index 0 of 3 pages reads "page 1
            // of 3".
            return message.size() >= 28 ? "INPUT_EVENTS request=" + std::to_string(Read32(message, 12)) + " page " +
                                              std::to_string(Read32(message, 20) + 1) + " of " +
                                              std::to_string(Read32(message, 24))
                                        : "INPUT_EVENTS";
        case kRecvException:
            return message.size() >= 16 ? "EXCEPTION " + std::to_string(Read32(message, 12)) : "EXCEPTION";
        default:
            return "message id=" + std::to_string(id);
    }
}

// The operation names that the client calls pass to ValidLocked and InjectedFailureLocked, and
// that Open looks up as "open".
const char* const kOperationNames[] = {"open",      "close",          "dispatch", "subscribe",    "map",
                                       "group-add", "group-priority", "transmit", "define",       "request",
                                       "set-data",  "system-state",   "enumerate-inputs", "set-input"};

}  // namespace

// Exact, case-sensitive match, so "Open" is not an operation name.
bool IsOperationName(const std::string& operation) {
    for (const char* name : kOperationNames) {
        if (operation == name) return true;
    }
    return false;
}

void EmulatedSimulator::RecordLocked(const std::string& line) {
    // Callers hold m_lock, and the sink runs under it, so the sink must not call back into methods
    // that take m_lock.
    if (m_keepTranscript) m_transcript.push_back(line);
    if (m_sink) m_sink(line);
}

// Sizes and queues only; the caller signals the client after releasing m_lock.
void EmulatedSimulator::QueueLocked(Message message) {
    SetSize(message);
    m_queue.push_back(std::move(message));
}

void EmulatedSimulator::SignalIfQueued(bool queued) {
    // Signalled under the signal lock, which Close takes to forget the signal: once Close has
    // returned, the client's event is never touched again.
    if (!queued) return;
    std::lock_guard<std::mutex> guard(m_signalLock);
    if (m_signal) m_signal();
}

// Takes m_signalLock while m_lock is held; Open nests the locks in the same order.
void EmulatedSimulator::ForgetSignalLocked() {
    std::lock_guard<std::mutex> guard(m_signalLock);
    m_signal = nullptr;
}

bool EmulatedSimulator::ValidLocked(uintptr_t handle, const char* operation) {
    // Handle 0 never matches, and a handle from an earlier connection is refused once Open has
    // replaced it.
    if (m_handle != 0 && handle == m_handle) return true;
    RecordLocked(std::string(operation) + " refused: not connected");
    return false;
}

int32_t EmulatedSimulator::InjectedFailureLocked(const char* operation, const std::string& call) {
    const auto failure = m_failures.find(operation);
    // kOk means no failure: callers treat any nonzero result as the failure to return.
    if (failure == m_failures.end()) return kOk;
    RecordLocked(call + " refused: injected failure " + Hex(failure->second));
    return failure->second;
}

void EmulatedSimulator::FailCalls(const std::string& operation, int32_t result) {
    std::lock_guard<std::mutex> guard(m_lock);
    // A result of 0 or above is stored as kFail, so the call still fails; the name is not checked
    // against the operation names.
    m_failures[operation] = result < 0 ? result : kFail;
    RecordLocked("every " + operation + " fails with " + Hex(result));
}

void EmulatedSimulator::AllowCalls(const std::string& operation) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Records a line only when a failure for the operation was set.
    if (m_failures.erase(operation)) RecordLocked("every " + operation + " succeeds again");
}

// Returns everything to a fresh state, including the transcript, sink and injected failures;
// m_nextHandle keeps counting, so a handle from before the reset never comes back.
void EmulatedSimulator::Reset() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_running = false;
    m_flying = false;
    m_sendOpenOnConnect = true;
    m_handle = 0;
    ForgetSignalLocked();
    m_queue.clear();
    m_subscriptions.clear();
    m_clientEvents.clear();
    m_definitions.clear();
    m_requests.clear();
    m_variables = AircraftAtStart();
    m_title = kAircraftTitleAtStart;
    m_inputEvents.clear();
    m_customEvents.clear();
    m_transcript.clear();
    m_keepTranscript = true;
    m_transmitted.clear();
    m_sink = nullptr;
    m_failures.clear();
}

void EmulatedSimulator::SetRunning(bool running) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Records a line only on a real change; a connected client stays connected when the simulator
    // stops.
    if (m_running == running) return;
    m_running = running;
    RecordLocked(running ? "simulator running" : "simulator gone");
}

bool EmulatedSimulator::IsRunning() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_running;
}

bool EmulatedSimulator::IsFlying() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_flying;
}

bool EmulatedSimulator::IsConnected() const {
    // True from a successful Open until Close or Reset, even after SendQuit.
    std::lock_guard<std::mutex> guard(m_lock);
    return m_handle != 0;
}

void EmulatedSimulator::SetSendOpenOnConnect(bool send) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Affects only the Open calls that follow.
    m_sendOpenOnConnect = send;
}

void EmulatedSimulator::QueueEventLocked(uint32_t eventId) {
    // 24 bytes: header, group, event id and data.
    Message message = Header(kRecvEvent);
    Put32(message, 0);  // group
    Put32(message, eventId);
    Put32(message, 0);  // data
    QueueLocked(std::move(message));
}

void EmulatedSimulator::SendSystemEvent(const std::string& name) {
    bool queued = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Any other name, such as "Paused" or "SimStop", ends the flight.
        if (EqualsIgnoreAsciiCase<char>(name, "SimStart") || EqualsIgnoreAsciiCase<char>(name, "Unpaused")) {
            m_flying = true;
        } else {
            m_flying = false;
        }
        const auto subscription = m_subscriptions.find(name);
        // A notification is queued only for a connected client that subscribed to this name;
        // otherwise it is only recorded.
        if (m_handle != 0 && subscription != m_subscriptions.end()) {
            RecordLocked("deliver EVENT " + std::to_string(subscription->second) + " " + name);
            QueueEventLocked(subscription->second);
            queued = true;
        } else {
            RecordLocked("system event " + name + " (no subscriber)");
        }
    }
    SignalIfQueued(queued);
}

void EmulatedSimulator::SendQuit() {
    bool queued = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // QUIT is queued before the simulator is marked gone, and the handle stays set until the
        // client closes.
        m_flying = false;
        if (m_handle != 0) {
            RecordLocked("deliver QUIT");
            QueueLocked(Header(kRecvQuit));
            queued = true;
        }
        m_running = false;
        RecordLocked("simulator gone");
    }
    SignalIfQueued(queued);
}

void EmulatedSimulator::SendRaw(Message message) {
    bool queued = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Queued as given, without SetSize, so the test controls every byte; a message under 12
        // bytes, or one sent with no connection, is dropped without a transcript line.
        if (m_handle != 0 && message.size() >= 12) {
            uint32_t id = 0;
            std::memcpy(&id, message.data() + 8, 4);
            RecordLocked("deliver message id=" + std::to_string(id) + " bytes=" + std::to_string(message.size()));
            m_queue.push_back(std::move(message));
            queued = true;
        }
    }
    SignalIfQueued(queued);
}

void EmulatedSimulator::SetVariable(const std::string& name, double value) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Stored under the kept name even when the value is unchanged, and not recorded as an aircraft
    // change; the transcript shows the name as given.
    m_variables[KeptVariableName(name)] = value;
    RecordLocked("set \"" + name + "\" " + Number(value));
}

double EmulatedSimulator::GetVariable(const std::string& name) const {
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_variables.find(KeptVariableName(name));
    return found == m_variables.end() ? 0.0 : found->second;
}

// Builds one data record: a 12-byte header, the request id, object, definition, flags, entry,
// count and datum count, 40 bytes in all, then each datum in the order it was defined. An unknown
// definition gives a record with no datums.
Message EmulatedSimulator::RecordFor(uint32_t requestId, const Request& request) const {
    const auto definition = m_definitions.find(request.defineId);
    const std::vector<Datum> empty;
    const std::vector<Datum>& datums = definition == m_definitions.end() ? empty : definition->second;

    Message message = Header(kRecvSimObjectData);
    Put32(message, requestId);
    Put32(message, 0);  // object: the user's aircraft
    Put32(message, request.defineId);
    Put32(message, request.flags);
    Put32(message, 1);  // entry number
    Put32(message, 1);  // out of
    Put32(message, static_cast<uint32_t>(datums.size()));
    for (const Datum& datum : datums) {
        if (datum.type == kDataString256) {
            // Only TITLE carries text; every other string datum is 256 zero bytes.
            PutText(message, EqualsIgnoreAsciiCase<char>(datum.name, "TITLE") ? m_title : std::string(), 256);
            continue;
        }
        // datum.name is already the kept name, resolved in AddToDataDefinition.
        const auto found = m_variables.find(datum.name);
        const double value = ValueInUnits(datum.name, found == m_variables.end() ? 0.0 : found->second, datum.units);
        switch (datum.type) {
            case kDataInt32:
                // llround takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
                PutRaw(message, static_cast<int32_t>(std::llround(value)));
                break;
            case kDataFloat32:
                PutRaw(message, static_cast<float>(value));
                break;
            default:
                PutRaw(message, value);
                break;
        }
    }
    return message;
}

void EmulatedSimulator::RunFrame() {
    bool queued = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Without a connection nothing advances, not even the gear.
        if (m_handle == 0) return;
        RecordChangesLocked(AdvanceGear(m_variables));
        for (auto& [requestId, request] : m_requests) {
            Message message = RecordFor(requestId, request);
            SetSize(message);
            // Only the data counts when deciding whether a value changed.
            const bool changed = !request.sent || message != request.lastRecord;
            // A request with kRequestFlagChanged skips a record equal to the last one it sent; the
            // first frame always sends, because sent starts false.
            if ((request.flags & kRequestFlagChanged) && !changed) continue;
            request.sent = true;
            request.lastRecord = message;
            RecordLocked("deliver DATA request=" + std::to_string(requestId) +
                         " define=" + std::to_string(request.defineId) + " bytes=" + std::to_string(message.size()));
            m_queue.push_back(std::move(message));
            queued = true;
        }
    }
    SignalIfQueued(queued);
}

std::vector<std::string> EmulatedSimulator::Transcript() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_transcript;
}

// Swapping leaves the list empty, so each event is returned once.
std::vector<TransmittedEvent> EmulatedSimulator::TakeTransmittedEvents() {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<TransmittedEvent> taken;
    taken.swap(m_transmitted);
    return taken;
}

size_t EmulatedSimulator::CountTranscriptLines(const std::string& text) const {
    std::lock_guard<std::mutex> guard(m_lock);
    size_t count = 0;
    // A line counts once even when the text occurs in it twice.
    for (const std::string& line : m_transcript) count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

void EmulatedSimulator::SetTranscriptSink(TranscriptSink sink) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_sink = std::move(sink);
}

void EmulatedSimulator::KeepTranscript(bool keep) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Only stops lines being kept; the sink still receives every line.
    m_keepTranscript = keep;
}

// Checks run in this order: a null handle gives kInvalidArg, a stopped simulator gives kFail, then
// any injected "open" failure applies. A failed Open leaves the current connection as it was.
int32_t EmulatedSimulator::Open(uintptr_t* handle, const char* name, Signal signal, uint32_t configIndex) {
    bool queued = false;
    int32_t result = kOk;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const std::string client = name ? name : "";
        const auto injected = m_failures.find("open");
        const char* why = "";
        if (!handle) {
            result = kInvalidArg;
        } else if (!m_running) {
            result = kFail;
            why = " (simulator not running)";
        } else if (injected != m_failures.end()) {
            result = injected->second;
            why = " (injected failure)";
        } else {
            // A new connection replaces an old one: what the old one set up is gone.
            m_handle = m_nextHandle++;
            *handle = m_handle;
            {
                // Replaced under m_signalLock so that SignalIfQueued, which takes only that lock,
                // sees either the old signal or the new one.
                std::lock_guard<std::mutex> signalGuard(m_signalLock);
                m_signal = std::move(signal);
            }
            m_queue.clear();
            m_subscriptions.clear();
            m_clientEvents.clear();
            m_definitions.clear();
            m_requests.clear();
        }
        const std::string config = configIndex != 0 ? " config " + std::to_string(configIndex) : "";
        RecordLocked("open \"" + client + "\"" + config + " -> " + Hex(result) + why);
        // OPEN goes out only after a successful Open, and only when SetSendOpenOnConnect has not
        // turned it off.
        if (result == kOk && m_sendOpenOnConnect) {
            RecordLocked("deliver OPEN");
            QueueLocked(Header(kRecvOpen));
            queued = true;
        }
    }
    SignalIfQueued(queued);
    return result;
}

// An injected failure leaves the connection open. Queued messages are dropped, while
// subscriptions, mappings, definitions and requests stay until the next Open clears them.
int32_t EmulatedSimulator::Close(uintptr_t handle) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!ValidLocked(handle, "close")) return kFail;
    if (const int32_t failure = InjectedFailureLocked("close", "close")) return failure;
    RecordLocked("close");
    m_handle = 0;
    ForgetSignalLocked();
    m_queue.clear();
    return kOk;
}

int32_t EmulatedSimulator::CallDispatch(uintptr_t handle, const std::function<void(const Message&)>& dispatch) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!ValidLocked(handle, "dispatch")) return kFail;
        if (const int32_t failure = InjectedFailureLocked("dispatch", "dispatch")) return failure;
    }
    // m_lock is released while dispatch runs, so the callback may make further calls; any message
    // they queue is delivered in this same loop.
    for (;;) {
        Message message;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Stops once the callback closes or reopens, because the handle no longer matches.
            if (m_queue.empty() || handle != m_handle) break;
            message = std::move(m_queue.front());
            m_queue.pop_front();
            RecordLocked("dispatched " + Describe(message));
        }
        dispatch(message);
    }
    return kOk;
}

int32_t EmulatedSimulator::SubscribeToSystemEvent(uintptr_t handle, uint32_t eventId, const char* name) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!ValidLocked(handle, "subscribe")) return kFail;
    const std::string event = name ? name : "";
    const std::string call = "subscribe " + std::to_string(eventId) + " " + event;
    if (const int32_t failure = InjectedFailureLocked("subscribe", call)) return failure;
    RecordLocked(call);
    // Subscribing to the same name again replaces its event id; a null name is kept as the empty
    // name.
    m_subscriptions[event] = eventId;
    return kOk;
}

int32_t EmulatedSimulator::MapClientEventToSimEvent(uintptr_t handle, uint32_t eventId, const char* name) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!ValidLocked(handle, "map")) return kFail;
    const std::string event = name ? name : "";
    if (const int32_t failure = InjectedFailureLocked("map", "map " + std::to_string(eventId) + " " + event)) {
        return failure;
    }
    // One id maps to one name; several ids may map to the same name.
    if (m_clientEvents.count(eventId)) {
        RecordLocked("map " + std::to_string(eventId) + " " + event + " refused: id in use");
        return kFail;
    }
    RecordLocked("map " + std::to_string(eventId) + " " + event);
    m_clientEvents[eventId] = event;
    return kOk;
}

// Groups are only recorded; no group state is kept.
int32_t EmulatedSimulator::AddClientEventToNotificationGroup(uintptr_t handle, uint32_t groupId, uint32_t eventId,
                                                             bool maskable) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!ValidLocked(handle, "group-add")) return kFail;
    const std::string call = "group-add group=" + std::to_string(groupId) + " event=" + std::to_string(eventId) +
                             " maskable=" + (maskable ? "1" : "0");
    if (const int32_t failure = InjectedFailureLocked("group-add", call)) return failure;
    RecordLocked(call);
    return kOk;
}

// Priorities are only recorded and change no delivery.
int32_t EmulatedSimulator::SetNotificationGroupPriority(uintptr_t handle, uint32_t groupId, uint32_t priority) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!ValidLocked(handle, "group-priority")) return kFail;
    const std::string call = "group-priority group=" + std::to_string(groupId) + " priority=" + std::to_string(priority);
    if (const int32_t failure = InjectedFailureLocked("group-priority", call)) return failure;
    RecordLocked(call);
    return kOk;
}

int32_t EmulatedSimulator::TransmitClientEvent(uintptr_t handle, uint32_t objectId, uint32_t eventId, uint32_t data,
                                               uint32_t groupId, uint32_t flags) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!ValidLocked(handle, "transmit")) return kFail;
    const auto event = m_clientEvents.find(eventId);
    const std::string name = event == m_clientEvents.end() ? "?" : event->second;
    const std::string call = "transmit object=" + std::to_string(objectId) + " event=" + std::to_string(eventId) +
                             " (" + name + ") data=" + std::to_string(data) + " group=" + std::to_string(groupId) +
                             " flags=" + std::to_string(flags);
    if (const int32_t failure = InjectedFailureLocked("transmit", call)) return failure;
    RecordLocked(call);
    // Recorded even for an unmapped id, under the name "?", before that call returns kFail.
    m_transmitted.push_back({name, data});
    if (event == m_clientEvents.end()) return kFail;
    const auto custom = m_customEvents.find(event->second);
    // A declared custom event replaces any built-in effect of the same name.
    if (custom != m_customEvents.end()) {
        RecordChangesLocked(ApplyCustomEvent(custom->second, data, m_variables));
        return kOk;
    }
    // The first handler to report a change wins, so an event whose built-in effect changes nothing
    // is passed on to the next one; only the systems handler uses the data.
    std::vector<VariableChange> changes = ApplyRadioEvent(event->second, m_variables);
    if (changes.empty()) changes = ApplyAutopilotEvent(event->second, m_variables);
    if (changes.empty()) changes = ApplySystemsEvent(event->second, data, m_variables);
    RecordChangesLocked(changes);
    return kOk;
}

void EmulatedSimulator::RecordChangesLocked(const std::vector<VariableChange>& changes) {
    for (const VariableChange& change : changes) {
        RecordLocked("aircraft \"" + change.name + "\" " + Number(change.before) + " -> " + Number(change.after));
    }
}

// An injected failure is checked before the type, and an invalid type is still recorded but adds
// nothing. The epsilon only appears in the transcript.
int32_t EmulatedSimulator::AddToDataDefinition(uintptr_t handle, uint32_t defineId, const char* datumName,
                                               const char* unitsName, int datumType, float epsilon,
                                               uint32_t datumId) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!ValidLocked(handle, "define")) return kFail;
    const std::string name = datumName ? datumName : "";
    const std::string units = unitsName ? unitsName : "";
    const std::string call = "define " + std::to_string(defineId) + " datum=" + std::to_string(datumId) + " \"" + name +
                             "\" \"" + units + "\" type=" + std::to_string(datumType) + " epsilon=" + Number(epsilon);
    if (const int32_t failure = InjectedFailureLocked("define", call)) return failure;
    RecordLocked(call);
    if (datumType != kDataInt32 && datumType != kDataFloat32 && datumType != kDataFloat64 &&
        datumType != kDataString256) {
        return kInvalidArg;
    }
    const std::string kept = KeptVariableName(name);
    // The simulator creates a local variable the first time a client names it.
    if (kept.size() > 2 && EqualsIgnoreAsciiCase<char>(kept.substr(0, 2), "L:") && !m_variables.count(kept)) {
        m_variables[kept] = 0;
        RecordLocked("aircraft creates \"" + kept + "\"");
    }
    // Datums keep the order they were added, which fixes their offsets in records read and
    // written.
    m_definitions[defineId].push_back(Datum{kept, units, datumType, datumId});
    return kOk;
}

// Accepts exactly one record of the definition: for int32, float64 and string256 datums, unitSize
// must be 4 + 8 + 256 = 268. Values are stored as received; the datum's units are not applied.
int32_t EmulatedSimulator::SetDataOnSimObject(uintptr_t handle, uint32_t defineId, uint32_t objectId, uint32_t flags,
                                              uint32_t arrayCount, uint32_t unitSize, const void* data) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!ValidLocked(handle, "set-data")) return kFail;
    const std::string call = "set-data define=" + std::to_string(defineId) + " object=" + std::to_string(objectId) +
                             " flags=" + std::to_string(flags) + " count=" + std::to_string(arrayCount) +
                             " size=" + std::to_string(unitSize);
    if (const int32_t failure = InjectedFailureLocked("set-data", call)) return failure;
    const auto definition = m_definitions.find(defineId);
    size_t recordBytes = 0;
    if (definition != m_definitions.end()) {
        for (const Datum& datum : definition->second) recordBytes += DatumBytes(datum.type);
    }
    if (definition == m_definitions.end() || arrayCount != 1 || unitSize != recordBytes || !data) {
        RecordLocked(call + " refused: not one record of the definition");
        return kInvalidArg;
    }
    RecordLocked(call);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    std::vector<VariableChange> changes;
    for (const Datum& datum : definition->second) {
        double value = 0;
        if (datum.type == kDataInt32) {
            int32_t number;
            std::memcpy(&number, bytes, 4);
            value = number;
        } else if (datum.type == kDataFloat32) {
            float number;
            std::memcpy(&number, bytes, 4);
            value = number;
        } else if (datum.type == kDataFloat64) {
            std::memcpy(&value, bytes, 8);
        }
        // String fields are skipped, but their 256 bytes are still stepped over.
        if (datum.type != kDataString256) WriteVariable(m_variables, datum.name.c_str(), value, changes);
        bytes += DatumBytes(datum.type);
    }
    RecordChangesLocked(changes);
    return kOk;
}

// Answers any state name. The reply carries the request id, an integer 0, a float 0 and a 260-byte
// text, which holds the aircraft's file path only for "AircraftLoaded".
int32_t EmulatedSimulator::RequestSystemState(uintptr_t handle, uint32_t requestId, const char* state) {
    bool queued = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!ValidLocked(handle, "system-state")) return kFail;
        const std::string name = state ? state : "";
        const std::string call = "system-state " + std::to_string(requestId) + " " + name;
        if (const int32_t failure = InjectedFailureLocked("system-state", call)) return failure;
        RecordLocked(call);
        Message message = Header(kRecvSystemState);
        Put32(message, requestId);
        Put32(message, 0);      // integer
        PutRaw(message, 0.0f);  // float
        PutText(message, EqualsIgnoreAsciiCase<char>(name, "AircraftLoaded") ? AircraftFilePath(m_title) : "", 260);
        QueueLocked(std::move(message));
        queued = true;
    }
    SignalIfQueued(queued);
    return kOk;
}

int32_t EmulatedSimulator::EnumerateInputEvents(uintptr_t handle, uint32_t requestId) {
    bool queued = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!ValidLocked(handle, "enumerate-inputs")) return kFail;
        const std::string call = "enumerate-inputs " + std::to_string(requestId);
        if (const int32_t failure = InjectedFailureLocked("enumerate-inputs", call)) return failure;
        RecordLocked(call);
        // An aircraft without input events still answers: one empty page.
        const size_t pages = m_inputEvents.empty() ? 1 : (m_inputEvents.size() + kInputEventsPerPage - 1) / kInputEventsPerPage;
        for (size_t page = 0; page < pages; ++page) {
            const size_t first = page * kInputEventsPerPage;
            // The inner min keeps the subtraction from going below zero; with no input events the
            // single page holds 0 entries.
            const size_t count = std::min(kInputEventsPerPage, m_inputEvents.size() - std::min(first, m_inputEvents.size()));
            Message message = Header(kRecvEnumerateInputEvents);
            Put32(message, requestId);
            Put32(message, static_cast<uint32_t>(count));
            Put32(message, static_cast<uint32_t>(page));
            Put32(message, static_cast<uint32_t>(pages));
            // Each entry is a 64-byte name, its hash as InputEventHash gives it, and a type field
            // of 1.
            for (size_t i = first; i < first + count; ++i) {
                PutText(message, m_inputEvents[i], 64);
                PutRaw(message, InputEventHash(m_inputEvents[i]));
                Put32(message, 1);  // numeric
            }
            QueueLocked(std::move(message));
        }
        queued = true;
    }
    SignalIfQueued(queued);
    return kOk;
}

// A call for an unknown hash, or with a value that is not an 8-byte double, still returns kOk; the
// client learns of the error only from a queued exception.
int32_t EmulatedSimulator::SetInputEvent(uintptr_t handle, uint64_t hash, uint32_t unitSize, const void* value) {
    bool queued = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!ValidLocked(handle, "set-input")) return kFail;
        char hashText[24];
        std::snprintf(hashText, sizeof hashText, "0x%016llX", static_cast<unsigned long long>(hash));
        std::string call = std::string("set-input ") + hashText;
        const std::string* name = nullptr;
        for (const std::string& event : m_inputEvents) {
            // With two names of the same hash, the later one in the list is used.
            if (InputEventHash(event) == hash) name = &event;
        }
        double number = 0;
        if (unitSize == 8 && value) std::memcpy(&number, value, 8);
        call += name ? " (" + *name + ") " + Number(number) : " (unknown)";
        if (const int32_t failure = InjectedFailureLocked("set-input", call)) return failure;
        if (!name || unitSize != 8 || !value) {
            // No reply to the call itself: the simulator answers a wrong hash with an exception.
            RecordLocked(call + " -> EXCEPTION");
            Message message = Header(kRecvException);
            Put32(message, kExceptionUnrecognizedId);
            Put32(message, 0);  // send id
            Put32(message, 0);  // index
            QueueLocked(std::move(message));
            queued = true;
        } else {
            RecordLocked(call);
            // The data is truncated towards zero: 2.7 is recorded as 2, and -1 as 0xFFFFFFFF.
            m_transmitted.push_back({*name, static_cast<uint32_t>(static_cast<int32_t>(number))});
            std::vector<VariableChange> changes;
            WriteVariable(m_variables, InputEventVariable(*name).c_str(), number, changes);
            RecordChangesLocked(changes);
        }
    }
    SignalIfQueued(queued);
    return kOk;
}

// Replaces the title and the input events but leaves the variables as they are; a connected
// subscriber to "AircraftLoaded" gets an EVENT_FILENAME with the new file path.
void EmulatedSimulator::LoadAircraft(const std::string& title, const std::vector<std::string>& inputEvents) {
    bool queued = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_title = title;
        m_inputEvents = inputEvents;
        RecordLocked("aircraft \"" + title + "\" loaded with " + std::to_string(inputEvents.size()) + " input events");
        const auto subscription = m_subscriptions.find("AircraftLoaded");
        if (m_handle != 0 && subscription != m_subscriptions.end()) {
            RecordLocked("deliver EVENT_FILENAME " + std::to_string(subscription->second) + " AircraftLoaded");
            Message message = Header(kRecvEventFilename);
            Put32(message, 0);  // group
            Put32(message, subscription->second);
            Put32(message, 0);  // data
            PutText(message, AircraftFilePath(title), 260);
            Put32(message, 0);  // flags
            QueueLocked(std::move(message));
            queued = true;
        }
    }
    SignalIfQueued(queued);
}

std::string EmulatedSimulator::AircraftTitle() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_title;
}

// Replaces any earlier effect for the name; Open keeps custom events, and only Reset clears them.
void EmulatedSimulator::DeclareCustomEvent(const std::string& event, const CustomEventEffect& effect) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_customEvents[event] = effect;
    const char* kind = effect.kind == CustomEventEffect::Kind::Add         ? "adds"
                       : effect.kind == CustomEventEffect::Kind::SetToData ? "sets its data to"
                                                                           : "toggles";
    RecordLocked("custom event " + event + " " + kind + " \"" + effect.variable + "\"" +
                 (effect.kind == CustomEventEffect::Kind::Add ? " by " + Number(effect.amount) : ""));
}

int32_t EmulatedSimulator::RequestDataOnSimObject(uintptr_t handle, uint32_t requestId, uint32_t defineId,
                                                  uint32_t objectId, int period, uint32_t flags, uint32_t origin,
                                                  uint32_t interval, uint32_t limit) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!ValidLocked(handle, "request")) return kFail;
    const std::string call = "request " + std::to_string(requestId) + " define=" + std::to_string(defineId) +
                             " object=" + std::to_string(objectId) + " period=" + std::to_string(period) +
                             " flags=" + std::to_string(flags) + " origin=" + std::to_string(origin) +
                             " interval=" + std::to_string(interval) + " limit=" + std::to_string(limit);
    if (const int32_t failure = InjectedFailureLocked("request", call)) return failure;
    RecordLocked(call);
    // kPeriodNever ends the request. Any other period registers it again with sent cleared, so the
    // next RunFrame sends a record even when nothing changed; a record goes out at most once per
    // frame, whatever the period, interval or limit.
    if (period == kPeriodNever) {
        m_requests.erase(requestId);
    } else {
        m_requests[requestId] = Request{defineId, flags, false, {}};
    }
    return kOk;
}

}  // namespace emulator
