// The plugin's side of the display library: the library's set-up, one record per display
// device, the offer of every page to every new device, and the user's page changes and soft
// buttons routed to the page they are meant for.
//
// The enumerate callback runs on the main thread inside Omnidisp_Enumerate; the other callbacks
// on the library's own thread. Records are read and written under m_displayLock only, and that
// lock is never held while a page or the library is called. Each arrival or removal of a device
// is one step under m_arrivalLock, whichever thread reports it.
#include <vector>

#include "host/trace_log.h"
#include "plugin/nuvik_flight_plugin.h"
#include "support/simulator_folders.h"

namespace {

NuvikFlightPlugin* PluginOf(void* context) { return static_cast<NuvikFlightPlugin*>(context); }

void CALLBACK OnEnumerateCallback(OmnidispDevice device, void* context) {
    PluginOf(context)->OnDeviceChange(device, true);
}
void CALLBACK OnDeviceCallback(OmnidispDevice device, bool added, void* context) {
    PluginOf(context)->OnDeviceChange(device, added);
}
void CALLBACK OnPageCallback(OmnidispDevice device, uint32_t page, bool active, void* context) {
    PluginOf(context)->OnPageChange(device, page, active);
}
void CALLBACK OnSoftButtonCallback(OmnidispDevice device, uint32_t buttons, void* context) {
    PluginOf(context)->OnSoftButtonChange(device, buttons);
}

}  // namespace

bool NuvikFlightPlugin::InitializeOmnidisp() {
    GetOmnidispTable();
    m_displayInitialized = true;
    m_displayOpen = true;
    const std::wstring programName = GetApplicationName();
    if (FAILED(TraceResult(CallOmnidisp(&OmnidispTable::Omnidisp_Initialize, programName.c_str()),
                           L"CNuvikFlightSimX::InitializeOmnidisp - Omnidisp_Initialize"))) {
        return false;
    }
    if (FAILED(TraceResult(CallOmnidisp(&OmnidispTable::Omnidisp_RegisterDeviceCallback,
                                        OmnidispDeviceCallback{OnDeviceCallback}, static_cast<void*>(this)),
                           L"CNuvikFlightSimX::InitializeOmnidisp - Omnidisp_RegisterDeviceCallback"))) {
        return false;
    }
    return SUCCEEDED(TraceResult(CallOmnidisp(&OmnidispTable::Omnidisp_Enumerate,
                                              OmnidispEnumerateCallback{OnEnumerateCallback}, static_cast<void*>(this)),
                                 L"CNuvikFlightSimX::InitializeOmnidisp - Omnidisp_Enumerate"));
}

void NuvikFlightPlugin::FinalizeOmnidisp() {
    // Callbacks already on their way find the library closed; the library itself calls no more
    // once Omnidisp_Deinitialize has returned.
    m_displayOpen = false;
    m_displayInitialized = false;
    TraceResult(CallOmnidisp(&OmnidispTable::Omnidisp_Deinitialize),
                L"CNuvikFlightSimX::FinalizeOmnidisp - Omnidisp_Deinitialize");
    std::lock_guard<std::mutex> arrivals(m_arrivalLock);
    m_arrived.clear();
    std::lock_guard<std::mutex> hold(m_displayLock);
    m_devices.clear();
}

void NuvikFlightPlugin::OnDeviceChange(DisplayDeviceHandle device, bool added) {
    if (!m_displayOpen) return;
    std::lock_guard<std::mutex> arrivals(m_arrivalLock);
    if (!added) {
        m_arrived.erase(device);
        std::lock_guard<std::mutex> hold(m_displayLock);
        m_devices.erase(device);
        return;
    }
    // A device that arrives while the library is being set up is reported by its callback and
    // by the enumeration; it is offered the pages once.
    if (!m_arrived.insert(device).second) return;
    // The n-th device of a type activates the n-th page that accepts it.
    const size_t devicesBefore = CountDevicesOfType(device);
    AddDevice(device);
    size_t accepted = 0;
    for (const auto& [id, page] : m_pages) {
        if (!page) continue;
        bool activated = false;
        if (!page->AddToDevice(device, accepted == devicesBefore, &activated)) continue;
        if (activated) {
            std::lock_guard<std::mutex> hold(m_displayLock);
            const auto record = m_devices.find(device);
            if (record != m_devices.end()) record->second.activePage = page->m_pageId;
        }
        ++accepted;
    }
}

void NuvikFlightPlugin::AddDevice(DisplayDeviceHandle device) {
    {
        std::lock_guard<std::mutex> hold(m_displayLock);
        if (m_devices.count(device)) return;
    }
    if (FAILED(TraceResult(CallOmnidisp(&OmnidispTable::Omnidisp_RegisterPageCallback, device,
                                        OmnidispPageCallback{OnPageCallback}, static_cast<void*>(this)),
                           L"NuvikFlightPlugin::AddDevice - Omnidisp_RegisterPageCallback"))) {
        return;
    }
    if (FAILED(TraceResult(CallOmnidisp(&OmnidispTable::Omnidisp_RegisterSoftButtonCallback, device,
                                        OmnidispSoftButtonCallback{OnSoftButtonCallback}, static_cast<void*>(this)),
                           L"NuvikFlightPlugin::AddDevice - Omnidisp_RegisterSoftButtonChangeCallback"))) {
        return;
    }
    DisplayDevice record;
    if (FAILED(TraceResult(CallOmnidisp(&OmnidispTable::Omnidisp_GetDeviceType, device, &record.type),
                           L"NuvikFlightPlugin::AddDevice - Omnidisp_GetDeviceType"))) {
        return;
    }
    if (IsEqualGUID(record.type, kDeviceTypeGaugePanel)) {
        wchar_t serial[16] = {};
        TraceResult(CallOmnidisp(&OmnidispTable::Omnidisp_GetSerialNumber, device, serial, DWORD{16}),
                    L"NuvikFlightPlugin::AddDevice - Omnidisp_GetSerialNumber");
        record.serial.assign(serial, wcsnlen(serial, 16));  // whatever the library wrote, within the buffer
    }
    std::lock_guard<std::mutex> hold(m_displayLock);
    m_devices.emplace(device, std::move(record));
}

size_t NuvikFlightPlugin::CountDevicesOfType(DisplayDeviceHandle device) {
    GUID type = {};
    if (FAILED(CallOmnidisp(&OmnidispTable::Omnidisp_GetDeviceType, device, &type))) return 0;
    std::lock_guard<std::mutex> hold(m_displayLock);
    size_t count = 0;
    for (const auto& [handle, record] : m_devices) {
        if (IsEqualGUID(record.type, type)) ++count;
    }
    return count;
}

void NuvikFlightPlugin::OnPageChange(DisplayDeviceHandle device, uint32_t pageId, bool active) {
    if (!m_displayOpen) return;
    TraceMessage(L"NuvikFlightPlugin::OnPageChange\n");
    GUID type = {};
    {
        std::lock_guard<std::mutex> hold(m_displayLock);
        const auto record = m_devices.find(device);
        if (record == m_devices.end()) return;
        TraceMessage(L"OnPageChange(%p, %d, %ws) changed from %d\n", device, pageId, active ? L"TRUE" : L"FALSE",
                     record->second.activePage);
        if (!active) {
            record->second.activePage = kPageLeft;
            return;
        }
        if (pageId == record->second.activePage) {
            TraceMessage(L"NuvikFlightPlugin::OnPageChange - not changed\n");
            return;
        }
        record->second.activePage = pageId;
        type = record->second.type;
    }
    const auto page = m_pages.find(pageId);
    if (page == m_pages.end()) {
        TraceMessage(L"NuvikFlightPlugin::OnPageChange - page not found\n");
    } else if (!page->second) {
        TraceMessage(L"NuvikFlightPlugin::OnPageChange - page pointer\n");
    } else {
        page->second->OnPageActivated(device);
        page->second->SendToDevice(device, &type);
        page->second->SendLedsToDevice(device, &type);
    }
}

void NuvikFlightPlugin::OnSoftButtonChange(DisplayDeviceHandle device, uint32_t buttons) {
    if (!m_displayOpen) return;
    uint32_t pressed = 0;
    uint32_t activePage = 0;
    {
        std::lock_guard<std::mutex> hold(m_displayLock);
        const auto record = m_devices.find(device);
        if (record == m_devices.end()) return;
        // Only the buttons pressed now count: one held while another is pressed is not pressed again.
        pressed = buttons == record->second.buttons ? buttons : buttons & ~record->second.buttons;
        record->second.buttons = buttons;
        activePage = record->second.activePage;
    }
    const auto page = m_pages.find(activePage);
    if (page != m_pages.end() && page->second) page->second->OnButtonPress(pressed);
}

void NuvikFlightPlugin::UpdatePageOnDevices(IPage* page) {
    if (!page) return;
    // The devices are picked under the lock and sent to without it: sending takes the page's own
    // lock, which a caller on another thread may hold while it waits for this one.
    std::vector<std::pair<DisplayDeviceHandle, GUID>> showing;
    {
        std::lock_guard<std::mutex> hold(m_displayLock);
        for (const auto& [device, record] : m_devices) {
            if (record.activePage == page->m_pageId) showing.emplace_back(device, record.type);
        }
    }
    for (const auto& [device, type] : showing) page->SendToDevice(device, &type);
}

std::wstring NuvikFlightPlugin::GetGaugeName(DisplayDeviceHandle device) {
    std::lock_guard<std::mutex> hold(m_displayLock);
    const auto record = m_devices.find(device);
    if (record == m_devices.end()) return {};
    const auto assignment = m_gaugeAssignments.find(record->second.serial);
    return assignment == m_gaugeAssignments.end() ? std::wstring() : assignment->second;
}

void NuvikFlightPlugin::SetGaugeName(DisplayDeviceHandle device, const std::wstring& name) {
    std::lock_guard<std::mutex> hold(m_displayLock);
    const auto record = m_devices.find(device);
    if (record != m_devices.end()) m_gaugeAssignments[record->second.serial] = name;
}

bool NuvikFlightPlugin::IsGaugeShown(const std::wstring& name) const {
    // The pages are fixed between set-up and OnFinalize, which closes the library first.
    for (const auto& [id, page] : m_pages) {
        if (page && page->ShowsGauge(name)) return true;
    }
    return false;
}
