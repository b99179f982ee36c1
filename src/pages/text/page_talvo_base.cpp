/*
 * These are the behaviours every text page shares. The page is registered only on text devices,
 * its three lines are sent, a changed-only data request is made per frame, and client events are
 * transmitted. The common helpers are used by the concrete pages. Data flows from ReceiveData or a
 * button press through the page's RenderLines into StoreLines, then through UpdateDevices to the
 * plugin, which calls back into SendToDevice. InitializeSimData must run before OnSimStart,
 * because it sets the m_defineid used by the data request. All reads and writes of the lines and
 * the selection happen under m_pageLock.
 */
#include "pages/text/page_talvo_base.h"

#include <algorithm>
#include <cstring>

#include "display/omnidisp_api.h"
#include "host/simconnect_context.h"
#include "host/trace_log.h"
#include "plugin/nuvik_flight_plugin.h"

// The rule code tests button bits against kTalvoSelect, kTalvoUp and kTalvoDown. This check proves
// those constants equal the display library's soft-button values, so a device's button mask can be
// handed to the rules unchanged.
static_assert(kTalvoSelect == SoftButton_Select && kTalvoUp == SoftButton_Up && kTalvoDown == SoftButton_Down);

CPage_Talvo_Base::CPage_Talvo_Base(uint32_t pageId, NuvikFlightPlugin* plugin, const wchar_t* name)
    : IPage(pageId, plugin), m_name(name) {}

void CPage_Talvo_Base::OnPageActivated(DisplayDeviceHandle) {
    std::lock_guard<std::recursive_mutex> hold(m_pageLock);
    TraceMessage(L"\nPAGE_ACTIVATED : %ws\n", m_name.c_str());
    RenderLines();
}

bool CPage_Talvo_Base::AddToDevice(DisplayDeviceHandle device, bool activate, bool* activated) {
    const OmnidispTable& table = GetOmnidispTable();
    GUID type = {};
    HRESULT result = CallOmnidisp(table, &OmnidispTable::Omnidisp_GetDeviceType, device, &type);
    TraceResult(result, L"Omnidisp_GetDeviceType");
    // A failed type query or a non-text device returns false before any page is added.
    if (FAILED(result) || !IsEqualGUID(type, kDeviceTypeTextDisplay)) return false;
    result = CallOmnidisp(table, &OmnidispTable::Omnidisp_AddPage, device, DWORD{m_pageId}, DWORD{activate ? 1u : 0u});
    TraceResult(result, L"Omnidisp_AddPage");
    if (FAILED(result)) return false;
    // The type is known to be the text type here, so the current lines are sent at once.
    SendToDevice(device, &type);
    // The flag is written only on success and echoes the requested activation. On failure it is
    // left untouched.
    if (activated) *activated = activate;
    return true;
}

void CPage_Talvo_Base::SendToDevice(DisplayDeviceHandle device, const GUID* deviceType) {
    const OmnidispTable& table = GetOmnidispTable();
    if (!deviceType || !IsEqualGUID(*deviceType, kDeviceTypeTextDisplay)) return;
    std::lock_guard<std::recursive_mutex> hold(m_pageLock);
    for (DWORD index = 0; index < 3; ++index) {
        wchar_t* const line = m_lines[index];
        // A terminator is written in place at kTalvoShownCharacters. The length sent is then at
        // most that many characters, and text stored beyond it is cut from m_lines.
        line[kTalvoShownCharacters] = L'\0';
        const HRESULT result = CallOmnidisp(table, &OmnidispTable::Omnidisp_SetString, device, DWORD{m_pageId}, index,
                                            static_cast<DWORD>(wcslen(line)), static_cast<const wchar_t*>(line));
        // The trace string is built only when tracing is on, so an untraced send costs no string
        // work.
        if (!TraceWanted()) continue;
        std::wstring text = L"Omnidisp_SetString(" + std::to_wstring(index) + L", \"" + line + L"\")";
        text.resize(std::min<size_t>(text.size(), 255));  // the trace name's buffer holds 256
        TraceResult(result, text.c_str());
    }
}

void CPage_Talvo_Base::OnSimStart() {
    SimConnectContext& context = GetSimConnectContext();
    // The request id is m_pageId and the definition is the one built last by InitializeSimData.
    // With the CHANGED flag the simulator sends a record only in frames where some datum moved by
    // more than its epsilon.
    const HRESULT result = GetSimConnectTable().SimConnect_RequestDataOnSimObject(
        context.hSimConnect, m_pageId, m_defineid, SIMCONNECT_OBJECT_ID_USER, SIMCONNECT_PERIOD_SIM_FRAME,
        SIMCONNECT_DATA_REQUEST_FLAG_CHANGED, 0, 0, 0);
    TraceResult(result, L"SimConnect_RequestDataOnSimObject");
}

void CPage_Talvo_Base::TriggerEvent(uint32_t clientEventId) {
    if (clientEventId == 0) return;
    const HRESULT result = GetSimConnectTable().SimConnect_TransmitClientEvent(
        GetSimConnectContext().hSimConnect, SIMCONNECT_OBJECT_ID_USER, clientEventId, 0, kClientEventGroup, 0);
    TraceResult(result, L"TriggerEvent");
}

void CPage_Talvo_Base::InitializeSimData(const wchar_t* entryTrace, std::span<const TalvoDatum> datums,
                                         std::span<const char* const> eventNames, uint32_t* eventIds,
                                         const wchar_t* priorityTrace) {
    std::lock_guard<std::recursive_mutex> hold(m_pageLock);
    if (entryTrace) TraceMessage(entryTrace);
    SimConnectContext& context = GetSimConnectContext();
    // m_defineid is replaced on every initialization, so later requests use the definition built
    // by this call.
    m_defineid = context.NewDefinitionId();
    const SimConnectTable& sim = GetSimConnectTable();
    // Datum ids run 0, 1, 2… in list order. The concrete page's reader offsets depend on that
    // order.
    DWORD datumId = 0;
    for (const TalvoDatum& datum : datums) {
        TraceResult(sim.SimConnect_AddToDataDefinition(context.hSimConnect, m_defineid, datum.name, datum.units,
                                                       datum.type, datum.epsilon, datumId++),
                    datum.traceName);
    }
    // eventIds needs room for every name. The DME page passes an empty span with a null pointer,
    // so the loop never runs.
    for (size_t i = 0; i < eventNames.size(); ++i) eventIds[i] = context.MapClientEvent(eventNames[i]);
    TraceResult(context.SetGroupPriority(), priorityTrace);
    // Rendering here gives the page lines from its zeroed record before any data has arrived.
    RenderLines();
}

void CPage_Talvo_Base::ReceiveData(const void* data, uint32_t size, std::span<uint8_t> last,
                                   const wchar_t* mismatchTrace, const wchar_t* newDataTrace) {
    std::lock_guard<std::recursive_mutex> hold(m_pageLock);
    // Only a record of exactly the expected size is accepted, for example 12 bytes for the ADF
    // page. Anything else is traced and leaves the old data in place.
    if (size != last.size()) {
        TraceMessage(mismatchTrace);
        return;
    }
    // Identical bytes cause no trace, no render and no device update, so repeated records cost
    // nothing.
    if (std::memcmp(last.data(), data, last.size()) == 0) return;
    std::memcpy(last.data(), data, last.size());
    if (newDataTrace) TraceMessage(newDataTrace);
    RenderLines();
    UpdateDevices();
}

void CPage_Talvo_Base::PressCursor(CursorTable table, uint32_t buttons, const uint32_t* eventIds) {
    std::lock_guard<std::recursive_mutex> hold(m_pageLock);
    // The full button mask is passed in one step. How combined bits behave is up to PressButtons.
    const CursorResult result = PressButtons(table, m_selection, buttons);
    m_selection = result.selection;
    // Each event index is turned into a client id through the page's mapped table.
    for (const uint8_t event : result.events) TriggerEvent(eventIds[event]);
    RenderLines();
    UpdateDevices();
}

void CPage_Talvo_Base::StoreLines(const TalvoLines& lines) {
    for (size_t index = 0; index < lines.size(); ++index) {
        wchar_t* const line = m_lines[index];
        // At most 254 characters are copied and the rest of the row is zero-filled. Every line
        // therefore stays terminated, and the tail of a longer previous line is cleared. For
        // example, a 300-character line keeps its first 254 characters, with a zero at index 254.
        const size_t length = std::min(lines[index].size(), std::size(m_lines[index]) - 1);
        std::fill(std::copy_n(lines[index].begin(), length, line), line + std::size(m_lines[index]), L'\0');
    }
}

void CPage_Talvo_Base::UpdateDevices() {
    // With no plugin the lines are stored but never pushed.
    if (m_plugin) m_plugin->UpdatePageOnDevices(this);
}
