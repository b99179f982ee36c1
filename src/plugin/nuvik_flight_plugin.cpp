#include "plugin/nuvik_flight_plugin.h"

#include <dbt.h>

#include "host/simconnect_context.h"
#include "host/trace_log.h"

namespace {

// Interface class of HID devices: the notifications the panels follow.
const GUID kHidInterfaceClass = {0x4d1e55b2, 0xf16f, 0x11cf, {0x88, 0xcb, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

}  // namespace

NuvikFlightPlugin::NuvikFlightPlugin() = default;

NuvikFlightPlugin::~NuvikFlightPlugin() = default;

std::array<CPanelClass*, 4> NuvikFlightPlugin::PanelsInOrder() {
    return {&m_multiPanel, &m_radioPanel, &m_switchPanel, &m_backlitPanel};
}

bool NuvikFlightPlugin::InitializePages(int32_t* nextPageId) {
    // The page configuration is not read in this build: the plugin runs with no pages.
    *nextPageId = static_cast<int32_t>(m_pages.size()) + 1;
    return true;
}

bool NuvikFlightPlugin::InitializePanels(int32_t* nextPageId) {
    for (CPanelClass* panel : PanelsInOrder()) panel->SetupDefinitions(nextPageId);

    DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
    filter.dbcc_size = 32;  // the record without its name
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = kHidInterfaceClass;
    m_hDevNotify = RegisterDeviceNotificationW(m_hWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    return m_hDevNotify != nullptr;
}

bool NuvikFlightPlugin::OnInitialize() {
    TraceMessage(L"NuvikFlightPlugin::OnInitialize\n");
    int32_t nextPageId = 0;
    bool result = false;
    if (!InitializePages(&nextPageId)) {
        TraceMessage(L"NuvikFlightPlugin::OnInitialize::InitializePages() failed\n");
    } else if (!InitializePanels(&nextPageId)) {
        TraceMessage(L"NuvikFlightPlugin::OnInitialize::InitializePanels() failed\n");
    } else {
        result = true;
    }
    TraceBool(L"NuvikFlightPlugin::OnInitialize\n", result);
    return result;
}

void NuvikFlightPlugin::OnFinalize() {
    TraceMessage(L"CNuvikFlightSimX::OnFinalize\n");
    for (auto& [id, page] : m_pages) delete page;
    m_pages.clear();
    if (m_hDevNotify) {
        UnregisterDeviceNotification(m_hDevNotify);
        m_hDevNotify = nullptr;
    }
    for (CPanelClass* panel : PanelsInOrder()) panel->CloseAllDevices();
    TraceBool(L"CNuvikFlightSimX::OnFinalize\n", true);
}

void NuvikFlightPlugin::OnSimStart() {
    TraceMessage(L"CNuvikFlightSimX::OnSimStart\n");
    for (auto& [id, page] : m_pages) {
        if (page) page->OnSimStart();
    }
}

void NuvikFlightPlugin::OnSimStop() {
    TraceMessage(L"CNuvikFlightSimX::OnSimStop\n");
    for (auto& [id, page] : m_pages) {
        if (page) page->OnSimStop();
    }
}

void NuvikFlightPlugin::OnSimData(uint32_t requestId, const void* data, uint32_t size) {
    for (auto& [id, page] : m_pages) {
        if (page && page->m_pageId == requestId) {
            page->OnSimRecieveData(data, size);
            break;
        }
    }
    for (CPanelClass* panel : PanelsInOrder()) panel->OnSimData(requestId, data);
}

bool NuvikFlightPlugin::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_DEVICECHANGE) return false;
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
    if (header && header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE) {
        const std::wstring path = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam)->dbcc_name;
        if (wParam == DBT_DEVICEARRIVAL) {
            for (CPanelClass* panel : PanelsInOrder()) panel->OpenDevice(path);
        } else if (wParam == DBT_DEVICEQUERYREMOVE || wParam == DBT_DEVICEREMOVECOMPLETE) {
            for (CPanelClass* panel : PanelsInOrder()) panel->CloseDevice(path);
        }
    }
    return true;
}
