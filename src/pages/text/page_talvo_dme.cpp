/*
 * The DME page shows distance and speed for one of two DME receivers. It requests all four values
 * at once and uses the selection only to choose which pair to show. It sends no simulator events.
 * A button press just changes the selection through PressDmeButtons, then re-renders and pushes
 * the lines.
 */
#include "pages/text/page_talvo_dme.h"

#include "host/simconnect_api.h"

namespace {

// Both receivers are always requested, so switching receivers shows the other values at once
// without a new request.
constexpr TalvoDatum kDmeData[] = {
    {"nav dme:1", "nmiles", SIMCONNECT_DATATYPE_FLOAT32, 0.0f,
     L"CPage_Talvo_Dme::OnSimInitialize - SimConnect_AddToDataDefinition(nav1 dme)"},
    {"nav dme:2", "nmiles", SIMCONNECT_DATATYPE_FLOAT32, 0.0f,
     L"CPage_Talvo_Dme::OnSimInitialize - SimConnect_AddToDataDefinition(nav2 dme)"},
    {"nav dmespeed:1", "Knots", SIMCONNECT_DATATYPE_FLOAT32, 0.0f,
     L"CPage_Talvo_Dme::OnSimInitialize - SimConnect_AddToDataDefinition(nav1 dmespeed)"},
    {"nav dmespeed:2", "Knots", SIMCONNECT_DATATYPE_FLOAT32, 0.0f,
     L"CPage_Talvo_Dme::OnSimInitialize - SimConnect_AddToDataDefinition(nav2 dmespeed)"},
};

}  // namespace

CPage_Talvo_Dme::CPage_Talvo_Dme(uint32_t pageId, NuvikFlightPlugin* plugin)
    : CPage_Talvo_Base(pageId, plugin, L"CPage_Talvo_Dme") {}

void CPage_Talvo_Dme::OnSimInitialize(void*) {
    // The empty event list and null id table pass through InitializeSimData's mapping loop without
    // writing anything.
    InitializeSimData(L"CPage_Talvo_Dme::OnSimInitialize\n", kDmeData, {}, nullptr,
                      L"CPage_Talvo_Dme::OnSimInitialize - SimConnect_SetNotificationGroupPriority");
}

void CPage_Talvo_Dme::OnSimRecieveData(const void* data, uint32_t size) {
    ReceiveData(data, size, m_lastData, L"CPage_Talvo_Dme::OnSimRecieveData - Data Format Size Mismatch\n");
}

void CPage_Talvo_Dme::OnButtonPress(uint32_t buttons) {
    std::lock_guard<std::recursive_mutex> hold(m_pageLock);
    // The selection is read and written under the page lock, so a press cannot interleave with a
    // render from the data thread.
    const std::optional<int32_t> receiver = PressDmeButtons(m_selection, buttons);
    if (!receiver) return;  // without Select nothing happens, not even a send
    m_selection = *receiver;
    RenderLines();
    UpdateDevices();
}

void CPage_Talvo_Dme::RenderLines() { StoreLines(DmeLines(ReadDmeData(m_lastData.data()), m_selection)); }
