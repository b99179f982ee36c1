/*
 * The COM page serves radio 1 or radio 2, chosen once at construction by m_radio1. That flag
 * selects one row of the datum table and one row of kComEventNames, so the same cursor table and
 * reader serve both radios. Events are mapped per radio, and the same event index triggers the
 * right radio's simulator event.
 */
#include "pages/text/page_talvo_com.h"

#include "host/simconnect_api.h"

namespace {

// Row 0 belongs to radio 1 and row 1 to radio 2. Both rows list the four BCD16 frequencies in the
// same order, so ReadComData reads either record at the same offsets.
constexpr TalvoDatum kComData[2][4] = {
    {
        {"com active frequency:1", "Frequency BCD16", SIMCONNECT_DATATYPE_INT32, 0.0f,
         L"CPage_Talvo_Com::OnSimInitialize - SimConnect_AddToDataDefinition(com active frequency)"},
        {"com standby frequency:1", "Frequency BCD16", SIMCONNECT_DATATYPE_INT32, 0.0f,
         L"CPage_Talvo_Com::OnSimInitialize - SimConnect_AddToDataDefinition(com standby frequency)"},
        {"nav active frequency:1", "Frequency BCD16", SIMCONNECT_DATATYPE_INT32, 0.0f,
         L"CPage_Talvo_Com::OnSimInitialize - SimConnect_AddToDataDefinition(nav active frequency)"},
        {"nav standby frequency:1", "Frequency BCD16", SIMCONNECT_DATATYPE_INT32, 0.0f,
         L"CPage_Talvo_Com::OnSimInitialize - SimConnect_AddToDataDefinition(nav standby frequency)"},
    },
    {
        {"com active frequency:2", "Frequency BCD16", SIMCONNECT_DATATYPE_INT32, 0.0f,
         L"CPage_Talvo_Com::OnSimInitialize - SimConnect_AddToDataDefinition(com active frequency)"},
        {"com standby frequency:2", "Frequency BCD16", SIMCONNECT_DATATYPE_INT32, 0.0f,
         L"CPage_Talvo_Com::OnSimInitialize - SimConnect_AddToDataDefinition(com standby frequency)"},
        {"nav active frequency:2", "Frequency BCD16", SIMCONNECT_DATATYPE_INT32, 0.0f,
         L"CPage_Talvo_Com::OnSimInitialize - SimConnect_AddToDataDefinition(nav active frequency)"},
        {"nav standby frequency:2", "Frequency BCD16", SIMCONNECT_DATATYPE_INT32, 0.0f,
         L"CPage_Talvo_Com::OnSimInitialize - SimConnect_AddToDataDefinition(nav standby frequency)"},
    },
};

}  // namespace

CPage_Talvo_Com::CPage_Talvo_Com(uint32_t pageId, NuvikFlightPlugin* plugin, bool radio1)
    : CPage_Talvo_Base(pageId, plugin, L"CPage_Talvo_Com"), m_radio1(radio1) {}

void CPage_Talvo_Com::OnSimInitialize(void*) {
    // true gives row 0 and false gives row 1. The same index picks both the datum row and the
    // event-name row, so the two always belong to the same radio.
    const size_t radio = m_radio1 ? 0 : 1;
    InitializeSimData(L"CPage_Talvo_Com::OnSimInitialize\n", kComData[radio], kComEventNames[radio], m_events,
                      L"CPage_Talvo_Com::OnSimInitialize - SimConnect_SetNotificationGroupPriority");
}

void CPage_Talvo_Com::OnSimRecieveData(const void* data, uint32_t size) {
    ReceiveData(data, size, m_lastData, L"CPage_Talvo_Com::OnSimRecieveData - Data Format Size Mismatch\n");
}

// m_events holds ids mapped for the chosen radio, so a shared cursor table sends radio-specific
// events.
void CPage_Talvo_Com::OnButtonPress(uint32_t buttons) { PressCursor(ComCursor(), buttons, m_events); }

// m_radio1 is passed on so that the lines can show which radio is displayed.
void CPage_Talvo_Com::RenderLines() { StoreLines(ComLines(ReadComData(m_lastData.data()), m_selection, m_radio1)); }
