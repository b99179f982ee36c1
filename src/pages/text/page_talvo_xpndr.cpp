/*
 * The transponder page shows the four-digit code and edits it with the three buttons. Unlike the
 * base's PressCursor, it splits a button mask into single bits and traces and steps each one on
 * its own. Set-up and receiving still go through CPage_Talvo_Base.
 */
#include "pages/text/page_talvo_xpndr.h"

#include "host/simconnect_api.h"
#include "host/trace_log.h"

namespace {

// This single datum makes a 4-byte INT32 record.
constexpr TalvoDatum kXpndrData[] = {
    {"transponder code:1", "BCO16", SIMCONNECT_DATATYPE_INT32, 0.0f,
     L"CPage_Talvo_Xpndr::OnSimInitialize - SimConnect_AddToDataDefinition(XPNDR)"},
};

// Every button handled is traced first, whatever the state.
struct ButtonTrace {
    uint32_t button;
    const wchar_t* line;
};
// Table order decides processing order when several bits are set: Select, then Up, then Down.
constexpr ButtonTrace kButtonTraces[] = {
    {kTalvoSelect, L"CPage_Talvo_Xpndr::OnButtonPress(SoftButton_Select)\n"},
    {kTalvoUp, L"CPage_Talvo_Xpndr::OnButtonPress(SoftButton_Up)\n"},
    {kTalvoDown, L"CPage_Talvo_Xpndr::OnButtonPress(SoftButton_Down)\n"},
};

}  // namespace

CPage_Talvo_Xpndr::CPage_Talvo_Xpndr(uint32_t pageId, NuvikFlightPlugin* plugin)
    : CPage_Talvo_Base(pageId, plugin, L"CPage_Talvo_Xpndr") {}

void CPage_Talvo_Xpndr::OnSimInitialize(void*) {
    InitializeSimData(L"CPage_Talvo_Xpndr::OnSimInitialize\n", kXpndrData, kXpndrEventNames, m_events,
                      L"CPage_Talvo_Xpndr::OnSimInitialize - SimConnect_SetNotificationGroupPriority");
}

void CPage_Talvo_Xpndr::OnSimRecieveData(const void* data, uint32_t size) {
    ReceiveData(data, size, m_lastData, L"CPage_Talvo_Xpndr::OnSimRecieveData - Data Format Size Mismatch\n");
}

void CPage_Talvo_Xpndr::OnButtonPress(uint32_t buttons) {
    std::lock_guard<std::recursive_mutex> hold(m_pageLock);
    for (const ButtonTrace& trace : kButtonTraces) {
        // Each set bit is stepped alone, starting from the selection left by the previous bit. For
        // example, Select|Down runs the Select step first and then the Down step from its result.
        if (!(buttons & trace.button)) continue;
        TraceMessage(trace.line);
        const CursorResult result = PressButtons(XpndrCursor(), m_selection, trace.button);
        m_selection = result.selection;
        for (const uint8_t event : result.events) TriggerEvent(m_events[event]);
    }
    // Lines are rendered and sent even when no known bit was set.
    RenderLines();
    UpdateDevices();
}

void CPage_Talvo_Xpndr::RenderLines() { StoreLines(XpndrLines(ReadXpndrCode(m_lastData.data()), m_selection)); }
