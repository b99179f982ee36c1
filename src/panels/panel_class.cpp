/*
 * Shared machinery that every panel kind builds on. It matches HID interfaces by USB ids, keeps
 * the open devices keyed by path, and sends client events to the simulator unless the registry
 * silences them. It also registers data definitions. A panel decides a PanelOutput under its lock
 * and then hands it to Deliver, which transmits the events and writes the reports with no lock
 * held. Each SimConnect call runs inside an OutsideCall, so a stuck read thread may be killed only
 * there.
 */
#include "panels/panel_class.h"

#include <cwchar>

#include "host/simconnect_context.h"
#include "host/trace_log.h"
#include "panels/hid_table.h"
#include "panels/outside_call.h"
#include "panels/panel_ids.h"
#include "panels/profile_bindings.h"

namespace {

// The power block that the radio and multi panels put first in their records.
const char* const kPowerVariables[] = {
    "AVIONICS MASTER SWITCH",          "CIRCUIT AVIONICS ON",
    "ELECTRICAL MASTER BATTERY",       "GENERAL ENG MASTER ALTERNATOR:1",
    "GENERAL ENG MASTER ALTERNATOR:2", "GENERAL ENG MASTER ALTERNATOR:3",
    "GENERAL ENG MASTER ALTERNATOR:4",
};

}  // namespace

CPanelClass::CPanelClass() : m_transmit(ReadTransmitFlag()) {}

CPanelClass::~CPanelClass() = default;

// A missing key leaves transmission on. The four bytes read are assembled low byte first, and only
// a successful read that yields exactly 1 turns it off.
bool CPanelClass::ReadTransmitFlag() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Korvane\\Panels", 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return true;
    }
    unsigned char value[4] = {};
    LONG size = sizeof value;
    const LONG result = RegQueryValueW(key, L"NoTransmit", reinterpret_cast<LPWSTR>(value), &size);
    RegCloseKey(key);
    const uint32_t flag = value[0] | (value[1] << 8) | (value[2] << 16) | (static_cast<uint32_t>(value[3]) << 24);
    return !(result == ERROR_SUCCESS && flag == 1);
}

bool CPanelClass::HasUsbIds(const std::wstring& path, uint16_t productId) {
    const HidTable& hid = GetHidTable();
    // Opens its own short-lived handle to read the attributes and closes it before comparing, so
    // it works for devices that are not open yet.
    HANDLE device = hid.CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) return false;
    HIDD_ATTRIBUTES attributes = {};
    attributes.Size = sizeof attributes;
    if (!hid.HidD_GetAttributes(device, &attributes)) {
        // A failed attribute query compares as ids 0.
        attributes.VendorID = 0;
        attributes.ProductID = 0;
    }
    hid.CloseHandle(device);
    return attributes.VendorID == GetPanelUsbIds().vendorId && attributes.ProductID == productId;
}

void CPanelClass::OpenDevice(const std::wstring& path) {
    if (!IsPanelDevice(path)) return;
    // Checked before building a device, so a second arrival of the same path starts no second read
    // thread.
    if (m_hidDevices.count(path)) return;  // an interface is opened once, whatever its letter case
    auto device = std::make_unique<CPanelDevice>();
    if (device->Open(path, this)) {
        m_hidDevices.emplace(path, std::move(device));
    } else {
        // Open can fail after setting its owner, handle or thread, or after calling OnDeviceAdded,
        // so Close undoes whatever part of it was done before the object is dropped.
        device->Close();
    }
}

void CPanelClass::CloseDevice(const std::wstring& path) {
    const auto found = m_hidDevices.find(path);
    if (found == m_hidDevices.end()) return;
    // Close runs before erase so that the read thread is stopped and OnDeviceRemoved sees a live
    // device before the unique_ptr destroys it.
    found->second->Close();
    m_hidDevices.erase(found);
}

void CPanelClass::CloseAllDevices() {
    for (auto& [path, device] : m_hidDevices) device->Close();
    m_hidDevices.clear();
}

uint32_t CPanelClass::MapEvent(const char* name) { return GetSimConnectContext().MapClientEvent(name); }

void CPanelClass::TransmitEvent(uint32_t eventId, uint32_t data) {
    // An event id of 0 is never sent, and the registry flag read at construction silences every
    // event.
    if (eventId == 0 || !m_transmit) return;
    HRESULT result;
    {
        // The scope covers only the SimConnect call, so the tracing after it runs where the read
        // thread is never killed.
        OutsideCall call;
        result = GetSimConnectTable().SimConnect_TransmitClientEvent(
            GetSimConnectContext().hSimConnect, SIMCONNECT_OBJECT_ID_USER, eventId, data, kClientEventGroup, 0);
    }
    TraceMessage(L"Calling SimConnect_TransmitClientEvent with event %d returns hr = 0x%x\n", eventId, result);
    if (FAILED(result)) TraceResult(result, L"TransmitClientEvent");
}

void CPanelClass::Deliver(const PanelOutput& output) {
    // All events go out before any report is written; each report carries the serial taken under
    // the panel lock, so SetFeatureReport can drop one that is older than a report already
    // written.
    for (const PanelOutput::Event& event : output.events) TransmitEvent(event.id, event.data);
    for (const PanelOutput::Report& report : output.reports) {
        report.device->SetFeatureReport(report.serial, report.bytes.data(), report.bytes.size());
    }
}

bool CPanelClass::AddPowerDefinitions(int32_t* nextDatumId) {
    std::vector<DefinitionEntry> entries;
    for (const char* name : kPowerVariables) {
        // Datum ids are consecutive and advance the caller's counter: starting at 3, the seven
        // power variables take ids 3 to 9 and leave 10. They use m_defineid, so that id must
        // already be set.
        entries.push_back({m_defineid, name, "Bool", SIMCONNECT_DATATYPE_INT32, 0.0f,
                           static_cast<uint32_t>((*nextDatumId)++)});
    }
    return AddDefinitions(entries);
}

bool CPanelClass::AddDefinitions(const std::vector<DefinitionEntry>& entries) {
    const SimConnectTable& sim = GetSimConnectTable();
    for (const DefinitionEntry& entry : entries) {
        const HRESULT result =
            sim.SimConnect_AddToDataDefinition(GetSimConnectContext().hSimConnect, entry.defineId, entry.datumName,
                                               entry.unitsName, entry.datumType, entry.epsilon, entry.datumId);
        // Stops at the first failure; entries added before it stay in the definition.
        if (FAILED(result)) {
            wchar_t name[1024];
            _snwprintf(name, 1024, L"AddToDataDefinition(%hs, ...)", entry.datumName);
            // _snwprintf leaves the buffer unterminated when the name is cut off, hence the
            // explicit terminator.
            name[1023] = L'\0';
            TraceResult(result, name);
            return false;
        }
    }
    return true;
}

bool CPanelClass::CheckGroupPriority(long result) {
    // A negative HRESULT is a failure; true means the priority was not set.
    if (result >= 0) return false;
    TraceResult(result, L"SetNotificationGroupPriority(m_groupid, SIMCONNECT_GROUP_PRIORITY_HIGHEST)");
    return true;
}

std::shared_ptr<const AircraftProfile> CPanelClass::Profile() const {
    return m_bindings ? m_bindings->Profile() : nullptr;
}
