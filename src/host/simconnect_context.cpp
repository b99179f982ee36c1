/*
 * Hands out ids on the shared connection: definition ids count up from 2, and client event ids
 * count up from 5, after the four system events. Both counters use atomic pre-increment.
 * MapClientEvent keeps each name it mapped successfully in m_events, so a repeated name is mapped
 * with the simulator only once.
 */
#include "host/simconnect_context.h"

#include "host/trace_log.h"

// m_lastDefinitionId starts at 1, so the first id is 2.
uint32_t SimConnectContext::NewDefinitionId() { return ++m_lastDefinitionId; }

void SimConnectContext::SkipDefinitionIdsThrough(uint32_t id) {
    // This only raises the counter. With last 7, skipping through 10 makes the next id 11, while
    // skipping through 5 changes nothing. The test and the store are two separate steps, not one
    // atomic update.
    if (m_lastDefinitionId < id) m_lastDefinitionId = id;
}

uint32_t SimConnectContext::MapClientEvent(const char* name) {
    const auto known = m_events.find(std::string_view(name));
    if (known != m_events.end()) return known->second;

    // The id is used up even when mapping fails, so a refused name leaves a gap in the numbering
    // and gets a new id on its next try.
    const uint32_t id = ++m_lastClientEventId;
    const SimConnectTable& sim = GetSimConnectTable();
    HRESULT result = sim.SimConnect_MapClientEventToSimEvent(hSimConnect, id, name);
    if (FAILED(result)) {
        TraceResult(result, L"SimConnect_MapClientEventToSimEvent");
        return id;
    }
    // Passing FALSE adds the event as not maskable.
    result = sim.SimConnect_AddClientEventToNotificationGroup(hSimConnect, kClientEventGroup, id, FALSE);
    if (FAILED(result)) {
        TraceResult(result, L"SimConnect_AddClientEventToNotificationGroup");
        return id;
    }
    TraceMessage(L"Event name: %S - id: %d\n", name, id);
    // Only a name that passed both steps is remembered.
    m_events.emplace(name, id);
    return id;
}

HRESULT SimConnectContext::SetGroupPriority() {
    return GetSimConnectTable().SimConnect_SetNotificationGroupPriority(hSimConnect, kClientEventGroup,
                                                                        SIMCONNECT_GROUP_PRIORITY_HIGHEST);
}

SimConnectContext& GetSimConnectContext() {
    static SimConnectContext context;  // thread-safe first use; never closes the connection
    return context;
}
