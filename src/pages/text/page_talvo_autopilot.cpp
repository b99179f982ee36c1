/*
 * The autopilot page shows altitude hold, the altitude and vertical-speed targets, the master
 * switch and the lateral mode. Set-up and receiving go through CPage_Talvo_Base. Buttons do not
 * use the base's PressCursor: they go to PressAutopilotButtons, which also needs and returns the
 * page's own lateral mode. Each accepted press updates the selection and the lateral mode under
 * m_pageLock, sends the resulting events, re-renders and pushes the lines.
 */
#include "pages/text/page_talvo_autopilot.h"

#include "host/simconnect_api.h"

namespace {

// Datum ids follow this order, and ReadAutopilotData reads the eight 4-byte values at offsets 0 to
// 28 in the same order. Reordering either side mislabels every field after the change.
constexpr TalvoDatum kAutopilotData[] = {
    {"autopilot master", "Bool", SIMCONNECT_DATATYPE_INT32, 0.0f,
     L"CPage_Talvo_Autopilot::OnSimInitialize - SimConnect_AddToDataDefinition(autopilot master)"},
    {"autopilot heading lock", "Bool", SIMCONNECT_DATATYPE_INT32, 0.0f,
     L"CPage_Talvo_Autopilot::OnSimInitialize - SimConnect_AddToDataDefinition(autopilot heading lock)"},
    {"autopilot nav1 lock", "Bool", SIMCONNECT_DATATYPE_INT32, 0.0f,
     L"CPage_Talvo_Autopilot::OnSimInitialize - SimConnect_AddToDataDefinition(autopilot nav1 lock)"},
    {"autopilot approach hold", "Bool", SIMCONNECT_DATATYPE_INT32, 0.0f,
     L"CPage_Talvo_Autopilot::OnSimInitialize - SimConnect_AddToDataDefinition(autopilot approach hold)"},
    {"autopilot backcourse hold", "Bool", SIMCONNECT_DATATYPE_INT32, 0.0f,
     L"CPage_Talvo_Autopilot::OnSimInitialize - SimConnect_AddToDataDefinition(autopilot backcourse hold)"},
    {"autopilot altitude lock", "Bool", SIMCONNECT_DATATYPE_INT32, 0.0f,
     L"CPage_Talvo_Autopilot::OnSimInitialize - SimConnect_AddToDataDefinition(autopilot altitude lock)"},
    {"autopilot altitude lock var", "Feet", SIMCONNECT_DATATYPE_INT32, 0.0f,
     L"CPage_Talvo_Autopilot::OnSimInitialize - SimConnect_AddToDataDefinition(autopilot altitude lock var)"},
    {"autopilot vertical hold var", "Feet/minute", SIMCONNECT_DATATYPE_INT32, 0.0f,
     L"CPage_Talvo_Autopilot::OnSimInitialize - SimConnect_AddToDataDefinition(autopilot vertical hold var)"},
};

}  // namespace

CPage_Talvo_Autopilot::CPage_Talvo_Autopilot(uint32_t pageId, NuvikFlightPlugin* plugin)
    : CPage_Talvo_Base(pageId, plugin, L"CPage_Talvo_Autopilot") {}

void CPage_Talvo_Autopilot::OnSimInitialize(void*) {
    InitializeSimData(L"CPage_Talvo_Autopilot::OnSimInitialize\n", kAutopilotData, kAutopilotEventNames, m_events,
                      L"CPage_Talvo_Autopilot::OnSimInitialize - SimConnect_SetNotificationGroupPriority");
}

void CPage_Talvo_Autopilot::OnSimRecieveData(const void* data, uint32_t size) {
    ReceiveData(data, size, m_lastData, L"CPage_Talvo_Autopilot::OnSimRecieveData - Data Format Size Mismatch\n");
}

void CPage_Talvo_Autopilot::OnButtonPress(uint32_t buttons) {
    std::lock_guard<std::recursive_mutex> hold(m_pageLock);
    // The lateral mode passed in is the one this page last commanded, not one read back from the
    // simulator. Cycling therefore continues from the page's own state.
    const AutopilotResult result = PressAutopilotButtons(m_selection, m_lateralMode, buttons);
    if (!result.handled) return;  // a combination or another button: not even a send
    m_selection = result.selection;
    m_lateralMode = result.lateralMode;
    // Event values index m_events, the ids mapped from kAutopilotEventNames. An unmapped id of 0
    // is skipped by TriggerEvent.
    for (const uint8_t event : result.events) TriggerEvent(m_events[event]);
    // Rendering happens before UpdateDevices so that the devices receive the lines for the new
    // selection.
    RenderLines();
    UpdateDevices();
}

void CPage_Talvo_Autopilot::RenderLines() {
    StoreLines(AutopilotLines(ReadAutopilotData(m_lastData.data()), m_selection));
}
