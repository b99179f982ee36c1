// A gauge's traffic with the simulator over the process's SimConnect connection: its data
// definition, the request for its data, and the events its actions and soft buttons send.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gauge/gauge_variables.h"

// Declares gauge variables as 32-bit float data of the gauge's definition. Names and units go to
// the simulator in the system's narrow code page, at most 255 bytes each.
class CSimConnectGaugeBinding final : public IGaugeSimulatorBinding {
public:
    void AddToDataDefinition(uint32_t definitionId, std::wstring_view name, std::wstring_view units,
                             uint32_t datumId) override;
};

// The one binding every gauge of the process uses; it holds no state.
CSimConnectGaugeBinding& GetSimConnectGaugeBinding();

// The gauge's data for the user's aircraft, every simulation frame, only when it changed.
HRESULT RequestGaugeData(uint32_t requestId, uint32_t definitionId);

// Sends a mapped client event (MapClientEvent) to the user's aircraft in the client event group,
// with its data (0 for a soft button or a mapped click, the popped value for a script's event).
HRESULT TransmitGaugeEvent(uint32_t clientEventId, uint32_t data = 0);
