// The one SimConnect connection of the process and the id numbering shared by pages,
// panels and gauges.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "host/event_name_table.h"
#include "host/simconnect_api.h"

// Fixed ids: system events 1-4, the notification group of every client event. The aircraft
// change lies far beyond the client events, whose ids count up from 5 and share its range.
enum SimEvents : DWORD { SimStart = 1, SimStop = 2, SimPaused = 3, SimUnpaused = 4, AircraftLoaded = 0x10000 };
inline constexpr DWORD kClientEventGroup = 3;

class SimConnectContext {
public:
    SimConnectContext() = default;
    SimConnectContext(const SimConnectContext&) = delete;
    SimConnectContext& operator=(const SimConnectContext&) = delete;

    // 2 on the first call, then 3, 4 ...; safe from any thread.
    uint32_t NewDefinitionId();
    // The next new definition id is above this one (the caller keeps the ids up to it for other
    // requests). Set-up only: not safe beside NewDefinitionId on another thread.
    void SkipDefinitionIdsThrough(uint32_t id);

    // The client event id for the simulator event name, mapped on first use. A name the
    // simulator refuses still gets a fresh id, but is not remembered, so it is tried again.
    uint32_t MapClientEvent(const char* name);

    // A client event id of its own, for a caller that maps it itself (the profiles' events, mapped
    // from whichever thread first sends one); safe from any thread.
    uint32_t NewClientEventId() { return ++m_lastClientEventId; }

    // Notification group 3 at the highest priority.
    HRESULT SetGroupPriority();

    SimConnectHandle hSimConnect = nullptr;  // filled by SimConnect_Open

private:
    std::atomic<uint32_t> m_lastDefinitionId{1};
    std::atomic<uint32_t> m_lastClientEventId{SimUnpaused};
    // No lock: every event is mapped on the main thread while setting up, before other threads exist.
    EventNameTable m_events;
};

SimConnectContext& GetSimConnectContext();
