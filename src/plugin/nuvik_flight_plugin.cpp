#include "plugin/nuvik_flight_plugin.h"

#include <dbt.h>

#include <vector>

#include "host/simconnect_context.h"
#include "host/trace_log.h"
#include "panels/hid_table.h"
#include "plugin/gauge_assignments.h"

NuvikFlightPlugin::NuvikFlightPlugin() {
    for (CPanelClass* panel : PanelsInOrder()) panel->SetProfileBindings(&m_bindings);
    LoadGaugeAssignments();
}

// A device still open here (the add-on ended without OnFinalize) is closed while its panel is
// whole: left to the members' destructors, it would be closed from the panel base's, after the
// panel kind and its lock are gone, and its read thread would still be calling into them.
NuvikFlightPlugin::~NuvikFlightPlugin() {
    for (CPanelClass* panel : PanelsInOrder()) panel->CloseAllDevices();
}

std::array<CPanelClass*, 4> NuvikFlightPlugin::PanelsInOrder() {
    return {&m_multiPanel, &m_radioPanel, &m_switchPanel, &m_backlitPanel};
}

bool NuvikFlightPlugin::InitializePanels(int32_t* nextPageId) {
    // The pages ask for their records by page id; the panels, the aircraft's title and the
    // profile's variables by definition id. Definition ids from here on lie above every page id,
    // so that no record is taken for another's (a page that declared nothing, such as a gauge page
    // whose gauge did not load, leaves the definition ids behind the page ids).
    if (!m_pages.empty()) GetSimConnectContext().SkipDefinitionIdsThrough(m_pages.rbegin()->first);
    for (CPanelClass* panel : PanelsInOrder()) panel->SetupDefinitions(nextPageId);

    GUID hidGuid;
    GetHidTable().HidD_GetHidGuid(&hidGuid);
    DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
    filter.dbcc_size = 32;  // the record without its name
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = hidGuid;
    m_hDevNotify = RegisterDeviceNotificationW(m_hWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    if (!m_hDevNotify) return false;

    EnumerateHidDevices(hidGuid);
    return true;
}

void NuvikFlightPlugin::EnumerateHidDevices(const GUID& hidGuid) {
    const HidTable& hid = GetHidTable();
    HDEVINFO set = hid.SetupDiGetClassDevsW(&hidGuid, nullptr, nullptr,
                                            DIGCF_DEVICEINTERFACE | DIGCF_PROFILE | DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE) return;

    SP_DEVICE_INTERFACE_DATA interfaceData = {};
    interfaceData.cbSize = sizeof interfaceData;
    for (DWORD index = 0; hid.SetupDiEnumDeviceInterfaces(set, nullptr, &hidGuid, index, &interfaceData); ++index) {
        DWORD required = 0;
        hid.SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, nullptr, 0, &required, nullptr);
        if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) continue;
        std::vector<uint8_t> buffer(required);
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);  // 8 on x64
        SP_DEVINFO_DATA deviceData = {};
        deviceData.cbSize = sizeof deviceData;
        if (hid.SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, detail, required, nullptr, &deviceData)) {
            // The path ends within the buffer whatever the library wrote.
            const size_t units = (required - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(wchar_t);
            const std::wstring path(detail->DevicePath, wcsnlen(detail->DevicePath, units));
            for (CPanelClass* panel : PanelsInOrder()) panel->OpenDevice(path);
        }
    }
    hid.SetupDiDestroyDeviceInfoList(set);
}

void NuvikFlightPlugin::OnHidArrival(const std::wstring& path) {
    for (CPanelClass* panel : PanelsInOrder()) panel->OpenDevice(path);
}

bool NuvikFlightPlugin::OnInitialize() {
    TraceMessage(L"NuvikFlightPlugin::OnInitialize\n");
    int32_t nextPageId = 0;
    bool result = false;
    m_bindings.Begin();
    if (!InitializePages(&nextPageId)) {
        TraceMessage(L"NuvikFlightPlugin::OnInitialize::InitializePages() failed\n");
    } else if (!InitializePanels(&nextPageId)) {
        TraceMessage(L"NuvikFlightPlugin::OnInitialize::InitializePanels() failed\n");
    } else {
        InitializeAircraft();
        InitializeProfiles();
        if (IsDisplayServiceRunning() && !InitializeOmnidisp()) {
            TraceMessage(L"NuvikFlightPlugin::OnInitialize::InitializeOmnidisp() failed\n");
        } else {
            result = true;
        }
    }
    TraceBool(L"NuvikFlightPlugin::OnInitialize\n", result);
    return result;
}

void NuvikFlightPlugin::OnFinalize() {
    TraceMessage(L"CNuvikFlightSimX::OnFinalize\n");
    FinalizeProfiles();
    // Whether the service runs now does not matter: a library that was initialised is closed
    // before the pages go, so no callback can reach a deleted page.
    if (m_displayInitialized) FinalizeOmnidisp();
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
    // Each panel's record, every frame in which a value of it changed, whether or not its device is present.
    const SimConnectTable& sim = GetSimConnectTable();
    for (CPanelClass* panel : PanelsInOrder()) {
        sim.SimConnect_RequestDataOnSimObject(GetSimConnectContext().hSimConnect, panel->m_defineid, panel->m_defineid,
                                              SIMCONNECT_OBJECT_ID_USER, SIMCONNECT_PERIOD_SIM_FRAME,
                                              SIMCONNECT_DATA_REQUEST_FLAG_CHANGED, 0, 0, 0);
    }
    RequestAircraftTitle();
}

void NuvikFlightPlugin::OnSimStop() {
    TraceMessage(L"CNuvikFlightSimX::OnSimStop\n");
    SaveGaugeAssignments();
    for (auto& [id, page] : m_pages) {
        if (page) page->OnSimStop();
    }
}

void NuvikFlightPlugin::OnSimData(uint32_t requestId, const void* data, uint32_t size) {
    if (OnTitleData(requestId, data, size)) return;
    bool profileValuesMoved = false;
    if (m_bindings.OnSimData(requestId, data, size, &profileValuesMoved)) {
        if (profileValuesMoved) {
            for (CPanelClass* panel : PanelsInOrder()) panel->OnProfileValues();
        }
        return;
    }
    for (auto& [id, page] : m_pages) {
        if (page && page->m_pageId == requestId) {
            page->OnSimRecieveData(data, size);
            break;
        }
    }
    for (CPanelClass* panel : PanelsInOrder()) panel->OnSimData(requestId, data, size);
}

bool NuvikFlightPlugin::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kProfilesChangedMessage) {
        m_profiles.Reload();
        ApplyActiveProfile();
        return true;
    }
    if (message != WM_DEVICECHANGE) return false;
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
    if (header && header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE) {
        const std::wstring path = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam)->dbcc_name;
        if (wParam == DBT_DEVICEARRIVAL) {
            OnHidArrival(path);
        } else if (wParam == DBT_DEVICEQUERYREMOVE || wParam == DBT_DEVICEREMOVECOMPLETE) {
            for (CPanelClass* panel : PanelsInOrder()) panel->CloseDevice(path);
        }
    }
    return true;
}


void NuvikFlightPlugin::LoadGaugeAssignments() {
    m_gaugeListPath = GaugeListPath();
    GaugeAssignments loaded = ::LoadGaugeAssignments(m_gaugeListPath);
    std::lock_guard<std::mutex> hold(m_displayLock);
    m_gaugeAssignments = std::move(loaded);
}

void NuvikFlightPlugin::SaveGaugeAssignments() {
    GaugeAssignments assignments;
    {
        std::lock_guard<std::mutex> hold(m_displayLock);
        assignments = m_gaugeAssignments;
    }
    ::SaveGaugeAssignments(m_gaugeListPath, assignments);
}
