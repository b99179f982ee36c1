/*
 * Sends profile actions through SimConnect: client events by name, L: variables through data
 * definitions, and input events by listed hash. An id is reserved in its table under m_lock, and
 * the mapping or definition calls then run unlocked through Outside. A failed setup erases the
 * entry, so the next send retries.
 */
#include "host/profile_action_sender.h"

#include <optional>
#include <utility>

#include "host/simconnect_context.h"
#include "host/trace_log.h"
#include "panels/outside_call.h"

namespace {

// The simulator takes names as narrow text; a name that is not ASCII is no simulator's.
bool NarrowName(const std::wstring& name, std::string& narrow) {
    // A null or any character from 0x80 up refuses the whole name, and an empty name is refused
    // too.
    narrow.clear();
    for (const wchar_t c : name) {
        if (c <= 0 || c >= 0x80) return false;
        narrow += static_cast<char>(c);
    }
    return !narrow.empty();
}

// A call to the simulator, as a read thread's call to the outside: only there may the thread be
// killed, so no lock of ours is ever taken inside one.
template <typename Call>
HRESULT Outside(Call call) {
    // The guard lives exactly as long as the call, so the call runs within the span it marks.
    OutsideCall outside;
    return call();
}

// The id kept for a name, or a new one kept at once, so that two threads never set one name up
// twice: true when it is new and the caller must set it up (outside the lock).
template <typename Table, typename Key, typename NewId>
std::pair<uint32_t, bool> TakeId(Table& table, const Key& key, NewId newId) {
    // Runs under the caller's lock; newId is called only for a key not yet in the table.
    const auto known = table.find(key);
    if (known != table.end()) return {known->second, false};
    const uint32_t id = newId();
    table.emplace(key, id);
    return {id, true};
}

// An event's data is a 32-bit value; a negative number goes as its two's complement.
uint32_t EventData(double value) {
    // NaN fails both comparisons, so it sends 0, as does anything out of range; -1.0 goes as
    // 0xFFFFFFFF, and 3.7 truncates to 3.
    if (!(value >= -2147483648.0 && value <= 4294967295.0)) return 0;
    return value < 0 ? static_cast<uint32_t>(static_cast<int32_t>(value)) : static_cast<uint32_t>(value);
}

}  // namespace

void ProfileActionSender::Send(const std::vector<ProfileAction>& actions) {
    // With transmit off, not even the setup calls are made.
    if (!m_transmit) return;
    for (const ProfileAction& action : actions) {
        switch (action.kind) {
            case ProfileAction::Kind::Event: SendEvent(action); break;
            case ProfileAction::Kind::LocalVariable: SetLocalVariable(action); break;
            case ProfileAction::Kind::InputEvent: SetInputEvent(action); break;
        }
    }
}

void ProfileActionSender::SetInputEvents(const InputEventList& events) {
    std::lock_guard<std::mutex> guard(m_lock);
    // The whole list is copied under the lock, so a concurrent lookup sees either the old list or
    // the new one.
    m_inputEvents = events;
}

void ProfileActionSender::ForgetConnection() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_events.clear();
    m_locals.clear();
    // An empty list, so input events report missing until SetInputEvents runs again.
    m_inputEvents = InputEventList();
}

void ProfileActionSender::SendEvent(const ProfileAction& action) {
    std::string name;
    if (!NarrowName(action.name, name)) {
        TraceMessage(L"ProfileActionSender - no simulator event is named \"%s\"\n", action.name.c_str());
        return;
    }
    SimConnectContext& context = GetSimConnectContext();
    const SimConnectTable& sim = GetSimConnectTable();
    std::unique_lock<std::mutex> guard(m_lock);
    // The lock covers only the table lookup; the mapping calls below run after it is released.
    const auto [id, map] = TakeId(m_events, name, [&] { return context.NewClientEventId(); });
    guard.unlock();
    HRESULT result = S_OK;
    // A new id is mapped to the simulator name and then added to the group, and both calls must
    // succeed before the event is transmitted.
    if (map) {
        result = Outside([&] { return sim.SimConnect_MapClientEventToSimEvent(context.hSimConnect, id, name.c_str()); });
        if (SUCCEEDED(result)) {
            result = Outside([&] {
                return sim.SimConnect_AddClientEventToNotificationGroup(context.hSimConnect, kClientEventGroup, id,
                                                                        FALSE);
            });
        }
        if (FAILED(result)) {
            TraceResult(result, L"ProfileActionSender - SimConnect_MapClientEventToSimEvent");
            std::lock_guard<std::mutex> relock(m_lock);
            m_events.erase(name);  // tried again the next time
            return;
        }
    }
    // EventData converts the action's double to the event's 32-bit data.
    result = Outside([&] {
        return sim.SimConnect_TransmitClientEvent(context.hSimConnect, SIMCONNECT_OBJECT_ID_USER, id,
                                                  EventData(action.value), kClientEventGroup, 0);
    });
    if (FAILED(result)) TraceResult(result, L"ProfileActionSender - SimConnect_TransmitClientEvent");
}

void ProfileActionSender::SetLocalVariable(const ProfileAction& action) {
    std::string name, units;
    // For example, "Var1" with no units becomes "L:Var1"; units, when given, must be ASCII too.
    if (!NarrowName(L"L:" + action.name, name) || (!action.units.empty() && !NarrowName(action.units, units))) {
        TraceMessage(L"ProfileActionSender - no simulator variable is named \"L:%s\"\n", action.name.c_str());
        return;
    }
    SimConnectContext& context = GetSimConnectContext();
    const SimConnectTable& sim = GetSimConnectTable();
    // Units are part of the key, so one variable read in two units gets two definitions.
    const std::wstring key = action.name + L"," + action.units;
    std::unique_lock<std::mutex> guard(m_lock);
    const auto [definition, define] = TakeId(m_locals, key, [&] { return context.NewDefinitionId(); });
    guard.unlock();
    if (define) {
        const HRESULT result = Outside([&] {
            // Without units the variable is defined as "number", always as a 64-bit float.
            return sim.SimConnect_AddToDataDefinition(context.hSimConnect, definition, name.c_str(),
                                                      units.empty() ? "number" : units.c_str(),
                                                      SIMCONNECT_DATATYPE_FLOAT64, 0, 0);
        });
        if (FAILED(result)) {
            TraceResult(result, L"ProfileActionSender - SimConnect_AddToDataDefinition");
            std::lock_guard<std::mutex> relock(m_lock);
            m_locals.erase(key);
            return;
        }
    }
    // The value is copied into a local because the call takes a pointer to exactly 8 bytes, with a
    // count of 1.
    double value = action.value;
    const HRESULT result = Outside([&] {
        return sim.SimConnect_SetDataOnSimObject(context.hSimConnect, definition, SIMCONNECT_OBJECT_ID_USER, 0, 1,
                                                 sizeof value, &value);
    });
    if (FAILED(result)) TraceResult(result, L"ProfileActionSender - SimConnect_SetDataOnSimObject");
}

void ProfileActionSender::SetInputEvent(const ProfileAction& action) {
    std::string name;
    std::optional<uint64_t> hash;
    // A non-ASCII name or one missing from the aircraft's list leaves hash empty and is traced.
    if (NarrowName(action.name, name)) {
        std::lock_guard<std::mutex> guard(m_lock);
        hash = m_inputEvents.HashOf(name);
    }
    if (!hash) {
        TraceMessage(L"ProfileActionSender - the aircraft lists no input event \"%s\"\n", action.name.c_str());
        return;
    }
    double value = action.value;
    const HRESULT result = Outside([&] {
        // The simulator takes the input event's hash and the value as an 8-byte double.
        return GetSimConnectTable().SimConnect_SetInputEvent(GetSimConnectContext().hSimConnect, *hash, sizeof value,
                                                             &value);
    });
    if (FAILED(result)) TraceResult(result, L"ProfileActionSender - SimConnect_SetInputEvent");
}
