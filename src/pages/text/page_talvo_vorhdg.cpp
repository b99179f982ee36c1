/*
 * The VOR/HDG page shows the NAV1 course and the autopilot heading bug. Both are requested in
 * radians as 64-bit floats. Set-up, receiving, cursor presses and line storage are all handed to
 * CPage_Talvo_Base, with the cursor table and line rules coming from talvo_vorhdg_rules.
 */
#include "pages/text/page_talvo_vorhdg.h"

#include "host/simconnect_api.h"

namespace {

// Each FLOAT64 datum takes eight bytes in the record, at consecutive offsets in this order.
constexpr TalvoDatum kVorHdgData[] = {
    {"NAV1 OBS", "radians", SIMCONNECT_DATATYPE_FLOAT64, 0.0f,
     L"CPage_Talvo_VorHdg::OnSimInitialize - SimConnect_AddToDataDefinition(NAV1 OBS)"},
    {"Autopilot heading lock dir", "radians", SIMCONNECT_DATATYPE_FLOAT64, 0.0f,
     L"CPage_Talvo_VorHdg::OnSimInitialize - SimConnect_AddToDataDefinition(Autopilot heading lock dir)"},
};

}  // namespace

CPage_Talvo_VorHdg::CPage_Talvo_VorHdg(uint32_t pageId, NuvikFlightPlugin* plugin)
    : CPage_Talvo_Base(pageId, plugin, L"CPage_Talvo_VorHdg") {}

void CPage_Talvo_VorHdg::OnSimInitialize(void*) {
    InitializeSimData(L"CPage_Talvo_VorHdg::OnSimInitialize\n", kVorHdgData, kVorHdgEventNames, m_events,
                      L"CPage_Talvo_VorHdg::OnSimInitialize - SimConnect_SetNotificationGroupPriority");
}

void CPage_Talvo_VorHdg::OnSimRecieveData(const void* data, uint32_t size) {
    ReceiveData(data, size, m_lastData, L"CPage_Talvo_VorHdg::OnSimRecieveData - Data Format Size Mismatch\n");
}

// Cursor events are mapped through m_events, which OnSimInitialize fills from kVorHdgEventNames.
void CPage_Talvo_VorHdg::OnButtonPress(uint32_t buttons) { PressCursor(VorHdgCursor(), buttons, m_events); }

void CPage_Talvo_VorHdg::RenderLines() { StoreLines(VorHdgLines(ReadVorHdgData(m_lastData.data()), m_selection)); }
