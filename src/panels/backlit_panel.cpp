#include "panels/backlit_panel.h"

#include <shlobj.h>

#include <cstring>

#include "host/simconnect_context.h"
#include "host/trace_log.h"
#include "panels/backlit_profile.h"
#include "panels/backlit_programming.h"
#include "panels/panel_ids.h"
#include "panels/profile_bindings.h"
#include "support/xml_loader.h"

namespace {

// The device property that holds the panel's DeviceLamps.
constexpr uint32_t kConfigProperty = 0xFFFF0000;

// The panel needs a moment after its start report before it takes lamps.
constexpr DWORD kStartSettleMs = 50;

struct BacklitDatumSpec {
    const char* name;
    const char* units;
    int type;
};
constexpr int kInt = SIMCONNECT_DATATYPE_INT32;
constexpr int kFloat = SIMCONNECT_DATATYPE_FLOAT32;

// In BacklitDatum order, in the five groups the panel adds one after the other.
const BacklitDatumSpec kBacklitData[kBacklitDatumCount] = {
    {"PITOT HEAT", "Bool", kInt},
    {"STALL WARNING", "Bool", kInt},
    {"CANOPY OPEN", "Percent Over 100", kFloat},
    {"BRAKE PARKING INDICATOR", "Bool", kInt},
    {"LIGHT BEACON", "Bool", kInt},
    {"LIGHT STROBE", "Bool", kInt},
    {"LIGHT LANDING", "Bool", kInt},
    // As a fraction, so that the gear rule's exact 0 and 1 are up and down and locked.
    {"GEAR TOTAL PCT EXTENDED", "Percent Over 100", kFloat},
    {"SUCTION PRESSURE", "inHg", kFloat},
    {"NUMBER OF ENGINES", "Number", kInt},
    {"ENGINE TYPE", "Enum", kInt},
    {"GENERAL ENG OIL PRESSURE:1", "Psi", kFloat},
    {"GENERAL ENG OIL PRESSURE:2", "Psi", kFloat},
    {"GENERAL ENG OIL PRESSURE:3", "Psi", kFloat},
    {"GENERAL ENG OIL PRESSURE:4", "Psi", kFloat},
    {"GENERAL ENG OIL TEMPERATURE:1", "Celsius", kFloat},
    {"GENERAL ENG OIL TEMPERATURE:2", "Celsius", kFloat},
    {"GENERAL ENG OIL TEMPERATURE:3", "Celsius", kFloat},
    {"GENERAL ENG OIL TEMPERATURE:4", "Celsius", kFloat},
    {"GENERAL ENG FUEL PRESSURE:1", "Psi", kFloat},
    {"GENERAL ENG FUEL PRESSURE:2", "Psi", kFloat},
    {"GENERAL ENG FUEL PRESSURE:3", "Psi", kFloat},
    {"GENERAL ENG FUEL PRESSURE:4", "Psi", kFloat},
    {"ENG ON FIRE:1", "Bool", kInt},
    {"ENG ON FIRE:2", "Bool", kInt},
    {"ENG ON FIRE:3", "Bool", kInt},
    {"ENG ON FIRE:4", "Bool", kInt},
    {"ROTOR RPM PCT", "Percent Over 100", kFloat},
    {"GPS DRIVES NAV1", "Bool", kInt},
    {"NAV SOUND:1", "Bool", kInt},
    {"NAV SOUND:2", "Bool", kInt},
    {"COM TRANSMIT:1", "Bool", kInt},
    {"COM TRANSMIT:2", "Bool", kInt},
    {"COM RECIEVE ALL", "Bool", kInt},  // the simulator's own spelling
    {"DME SOUND", "Bool", kInt},
    {"ADF SOUND:0", "Bool", kInt},
    {"ADF SOUND:1", "Bool", kInt},
    {"MARKER SOUND", "Bool", kInt},
    {"AUTOPILOT MASTER", "Bool", kInt},
    {"AUTOPILOT AVAILABLE", "Bool", kInt},
    {"FUEL TANK CENTER CAPACITY", "Gallons", kFloat},
    {"FUEL TANK CENTER QUANTITY", "Gallons", kFloat},
    {"FUEL LEFT CAPACITY", "Gallons", kFloat},
    {"FUEL LEFT QUANTITY", "Gallons", kFloat},
    {"FUEL RIGHT CAPACITY", "Gallons", kFloat},
    {"FUEL RIGHT QUANTITY", "Gallons", kFloat},
    {"FUEL TOTAL CAPACITY", "Gallons", kFloat},
    {"FUEL TOTAL QUANTITY", "Gallons", kFloat},
    {"FUEL CROSS FEED", "Enum", kInt},
    {"ELECTRICAL MASTER BATTERY", "Bool", kInt},
    {"GENERAL ENG MASTER ALTERNATOR:1", "Bool", kInt},
    {"GENERAL ENG MASTER ALTERNATOR:2", "Bool", kInt},
    {"GENERAL ENG MASTER ALTERNATOR:3", "Bool", kInt},
    {"GENERAL ENG MASTER ALTERNATOR:4", "Bool", kInt},
};
// The first datum id of each group, and the end of the last.
constexpr uint32_t kGroupStarts[] = {kDatumPitotHeat,      kDatumEngineCount, kDatumGpsDrivesNav1,
                                     kDatumCentreCapacity, kDatumBattery,     kBacklitDatumCount};

std::wstring ProgrammingPath() {
    wchar_t folder[MAX_PATH + 1] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, SHGFP_TYPE_CURRENT, folder))) {
        return L"\\TesraProgramming.xml";
    }
    return std::wstring(folder) + L"\\Keyform Profiles\\TesraProgramming.xml";
}

// A missing or unreadable file leaves every lamp unassigned. The trace names the panel's serial
// number: it is what the file's Id must hold, and nothing else shows it to the user.
LampConfig ReadTesraProgramming(CPanelDevice& device) {
    const std::wstring path = ProgrammingPath();
    const std::wstring serial = device.GetSerialNumber();
    std::unique_ptr<CXmlNode> root;
    LampConfig config{};
    if (LoadXmlFile(path, root)) config = ReadLampProgramming(root.get(), serial);
    int programmed = 0;
    for (const Lens& lens : config) programmed += lens.position >= 0 && lens.position < kBacklitPositions ? 1 : 0;
    TraceMessage(L"CPanelClass_Backlit::OnDeviceAdded - panel serial number \"%s\": %d lamp functions programmed "
                 L"for it in %s\n",
                 serial.c_str(), programmed, path.c_str());
    return config;
}

}  // namespace

bool CPanelClass_Backlit::IsPanelDevice(const std::wstring& path) {
    return HasUsbIds(path, GetPanelUsbIds().backlitProductId);
}

void CPanelClass_Backlit::SetupDefinitions(int32_t*) {
    m_defineid = GetSimConnectContext().NewDefinitionId();
    const SimConnectTable& sim = GetSimConnectTable();
    // A refused variable ends its group only; the rules still read every offset of the record.
    for (size_t group = 0; group + 1 < std::size(kGroupStarts); ++group) {
        for (uint32_t id = kGroupStarts[group]; id < kGroupStarts[group + 1]; ++id) {
            const BacklitDatumSpec& datum = kBacklitData[id];
            const HRESULT result = sim.SimConnect_AddToDataDefinition(GetSimConnectContext().hSimConnect, m_defineid,
                                                                      datum.name, datum.units, datum.type, 0.0f, id);
            if (FAILED(result)) {
                wchar_t name[256];
                _snwprintf(name, 256, L"AddToDataDefinition(m_defineid, %hs,...)", datum.name);
                name[255] = L'\0';
                TraceResult(result, name);
                break;
            }
        }
    }
}

void CPanelClass_Backlit::OnSimData(uint32_t requestId, const void* data, uint32_t size) {
    // A shorter record comes only from a definition the simulator partly refused: its offsets
    // do not hold what the rules read.
    if (requestId != m_defineid || size < kBacklitRecordBytes) return;
    const std::shared_ptr<const AircraftProfile> profile = Profile();
    PanelOutput output;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_dataSeen && std::memcmp(m_record.data(), data, kBacklitRecordBytes) == 0) return;
        std::memcpy(m_record.data(), data, kBacklitRecordBytes);
        m_dataSeen = true;
        AddChangedLamps(profile.get(), output);
    }
    Deliver(output);
}

void CPanelClass_Backlit::OnProfileValues() {
    const std::shared_ptr<const AircraftProfile> profile = Profile();
    PanelOutput output;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_dataSeen) return;  // dark until the power the lamps need is known
        AddChangedLamps(profile.get(), output);
    }
    Deliver(output);
}

BacklitLampReport CPanelClass_Backlit::DecideLamps(const AircraftProfile* profile, const LampConfig& config) {
    if (!profile) return EvaluateBacklitLamps(m_record.data(), config);
    const LampConditions conditions = DecideBacklitConditions(
        profile->backlit, config, [&](const ProfileScript& condition) { return m_bindings->Evaluate(condition); });
    return EvaluateBacklitLamps(m_record.data(), config, &conditions);
}

void CPanelClass_Backlit::AddChangedLamps(const AircraftProfile* profile, PanelOutput& output) {
    for (auto& [path, device] : m_hidDevices) {
        auto* lamps = reinterpret_cast<DeviceLamps*>(device->GetProperty(kConfigProperty));
        if (!lamps) continue;
        const BacklitLampReport report = DecideLamps(profile, lamps->config);
        if (lamps->lastReport == report) continue;  // an unchanged cockpit costs no USB traffic
        lamps->lastReport = report;
        output.AddReport(*device, report.data(), report.size());
    }
}

void CPanelClass_Backlit::OnDeviceAdded(CPanelDevice& device) {
    auto lamps = std::make_unique<DeviceLamps>();
    lamps->config = ReadTesraProgramming(device);
    DeviceLamps& own = *lamps;
    PanelOutput start;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        device.SetProperty(kConfigProperty, reinterpret_cast<uintptr_t>(lamps.get()));
        m_deviceLamps[&device] = std::move(lamps);
        start.AddReport(device, kBacklitStartReport.data(), kBacklitStartReport.size());
    }
    Deliver(start);
    Sleep(kStartSettleMs);
    // The cockpit as the last record left it, at once: in a steady cockpit no record may come
    // for a long time. Dark only while no record has come yet.
    const std::shared_ptr<const AircraftProfile> profile = Profile();
    PanelOutput first;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const BacklitLampReport report = m_dataSeen ? DecideLamps(profile.get(), own.config) : AllLampsOff();
        if (m_dataSeen) own.lastReport = report;
        first.AddReport(device, report.data(), report.size());
    }
    Deliver(first);
}

void CPanelClass_Backlit::OnDeviceRemoved(CPanelDevice& device) {
    PanelOutput off;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_deviceLamps.erase(&device);
        device.SetProperty(kConfigProperty, 0);
        const BacklitLampReport report = AllLampsOff();
        off.AddReport(device, report.data(), report.size());
    }
    Deliver(off);
}
