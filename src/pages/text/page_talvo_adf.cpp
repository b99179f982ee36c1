/*
 * The ADF page keeps the simulator's ident-sound switch, active ADF frequency and radial. It
 * leaves set-up, receiving, cursor presses and line storage to CPage_Talvo_Base, giving it this
 * page's datum list, its event names and its own record buffer. Lines come from the pure rules in
 * talvo_adf_rules.
 */
#include "pages/text/page_talvo_adf.h"

#include "host/simconnect_api.h"

namespace {

// The datums are given ids in list order, so this order must match the offsets 0, 4 and 8 that
// ReadAdfData reads. The 0.1 epsilon keeps radial changes smaller than a tenth of a degree from
// being reported under the changed-only request.
constexpr TalvoDatum kAdfData[] = {
    {"ADF SOUND:1", "Bool", SIMCONNECT_DATATYPE_INT32, 0.0f,
     L"CPage_Talvo_Adf::OnSimInitialize - SimConnect_AddToDataDefinition(ADF SOUND)"},
    {"adf active frequency:1", "Frequency ADF BCD32", SIMCONNECT_DATATYPE_INT32, 0.0f,
     L"CPage_Talvo_Adf::OnSimInitialize - SimConnect_AddToDataDefinition(adf active frequency)"},
    {"adf radial:1", "Degrees", SIMCONNECT_DATATYPE_FLOAT32, 0.1f,
     L"CPage_Talvo_Adf::OnSimInitialize - SimConnect_AddToDataDefinition(adf radial)"},
};

}  // namespace

CPage_Talvo_Adf::CPage_Talvo_Adf(uint32_t pageId, NuvikFlightPlugin* plugin)
    : CPage_Talvo_Base(pageId, plugin, L"CPage_Talvo_Adf") {}

void CPage_Talvo_Adf::OnSimInitialize(void*) {
    // A null entry trace makes this page skip the entry line that the other pages write.
    InitializeSimData(nullptr, kAdfData, kAdfEventNames, m_events,
                      L"CPage_Talvo_Adf::OnSimInitialize - SimConnect_SetNotificationGroupPriority");
}

void CPage_Talvo_Adf::OnSimRecieveData(const void* data, uint32_t size) {
    // Only this page passes a new-data trace, so every accepted change of ADF data is logged.
    ReceiveData(data, size, m_lastData, L"CPage_Talvo_Adf::OnSimRecieveData - Data Format Size Mismatch\n",
                L"CPage_Talvo_Adf::OnSimRecieveData - new Data\n");
}

void CPage_Talvo_Adf::OnButtonPress(uint32_t buttons) { PressCursor(AdfCursor(), buttons, m_events); }

void CPage_Talvo_Adf::RenderLines() { StoreLines(AdfLines(ReadAdfData(m_lastData.data()), m_selection)); }
