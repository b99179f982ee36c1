/*
 * Links the switch panel's input reports and gear lamps to a simulator data definition of 27
 * fields. SetupDefinitions registers the fields and maps the client events, and OnSimData keeps
 * the latest record in m_record. OnDeviceData turns each report's previous and current bytes into
 * built-in events or profile scripts through AddSwitchEvents, while OnSimData, OnProfileValues and
 * device arrival refresh lamp reports through GearLamps. Each handler makes its decision under
 * m_lock and sends it only afterwards, through Carry or Deliver. Until the first record arrives,
 * input reports are only stored as device properties, and that record replays them.
 */
#include "panels/switch_panel.h"

#include <cstring>

#include "host/simconnect_context.h"
#include "host/trace_log.h"
#include "panels/panel_ids.h"
#include "panels/profile_bindings.h"
#include "panels/switch_panel_profile.h"

namespace {

// Device properties, each device's own so that every switch panel open replays its own switches
// and shows the gear whatever another one was last sent.
constexpr uint32_t kInputSeenProperty = 0;     // 1 once an input report was accepted
constexpr uint32_t kLastPreviousProperty = 1;  // that report's previous and current bytes,
constexpr uint32_t kLastCurrentProperty = 2;   // four each, packed little-endian
constexpr uint32_t kLampsProperty = 3;         // 0 until a lamp report is written, then 0x100 | lamp byte

// Marks a written lamp value, so a written byte 0 (0x100) differs from the unwritten property
// value 0.
constexpr uintptr_t kLampsSent = 0x100;

struct SwitchDatum {
    const char* name;
    const char* units;
    int type;
    // Passed as each entry's epsilon; only the cowl flap percentages use a nonzero value.
    float epsilon;
};

constexpr int kInt = SIMCONNECT_DATATYPE_INT32;
constexpr int kFloat = SIMCONNECT_DATATYPE_FLOAT32;

// Datum ids 0-26, 108 bytes, in SwitchRecord's order.
const SwitchDatum kSwitchData[] = {
    {"ELECTRICAL MASTER BATTERY", "Bool", kInt, 0},
    {"GENERAL ENG MASTER ALTERNATOR:1", "Bool", kInt, 0},
    {"GENERAL ENG MASTER ALTERNATOR:2", "Bool", kInt, 0},
    {"GENERAL ENG MASTER ALTERNATOR:3", "Bool", kInt, 0},
    {"GENERAL ENG MASTER ALTERNATOR:4", "Bool", kInt, 0},
    {"AVIONICS MASTER SWITCH", "Bool", kInt, 0},
    {"GENERAL ENG FUEL PUMP SWITCH:1", "Bool", kInt, 0},
    {"GENERAL ENG FUEL PUMP SWITCH:2", "Bool", kInt, 0},
    {"GENERAL ENG FUEL PUMP SWITCH:3", "Bool", kInt, 0},
    {"GENERAL ENG FUEL PUMP SWITCH:4", "Bool", kInt, 0},
    {"PANEL ANTI ICE SWITCH", "Bool", kInt, 0},
    {"PITOT HEAT", "Bool", kInt, 0},
    {"RECIP ENG COWL FLAP POSITION:1", "Percent", kFloat, 0.05f},
    {"RECIP ENG COWL FLAP POSITION:2", "Percent", kFloat, 0.05f},
    {"RECIP ENG COWL FLAP POSITION:3", "Percent", kFloat, 0.05f},
    {"RECIP ENG COWL FLAP POSITION:4", "Percent", kFloat, 0.05f},
    {"LIGHT PANEL", "Bool", kInt, 0},
    {"LIGHT BEACON", "Bool", kInt, 0},
    {"LIGHT NAV", "Bool", kInt, 0},
    {"LIGHT STROBE", "Bool", kInt, 0},
    {"LIGHT TAXI", "Bool", kInt, 0},
    {"LIGHT LANDING", "Bool", kInt, 0},
    {"GEAR HANDLE POSITION", "Bool", kInt, 0},
    {"IS GEAR RETRACTABLE", "Bool", kInt, 0},
    {"GEAR CENTER POSITION", "Percent Over 100", kFloat, 0},
    {"GEAR LEFT POSITION", "Percent Over 100", kFloat, 0},
    {"GEAR RIGHT POSITION", "Percent Over 100", kFloat, 0},
};

// Holds a report's input bytes in one device property; kSwitchInputReportBytes must fit in the
// 32-bit value.
uintptr_t Pack(const uint8_t* report) {
    uint32_t packed;
    std::memcpy(&packed, report, kSwitchInputReportBytes);
    return packed;
}

void Unpack(uintptr_t packed, uint8_t* report) {
    const uint32_t value = static_cast<uint32_t>(packed);
    std::memcpy(report, &value, kSwitchInputReportBytes);
}

}  // namespace

bool CPanelClass_Switch::IsPanelDevice(const std::wstring& path) {
    return HasUsbIds(path, GetPanelUsbIds().switchProductId);
}

void CPanelClass_Switch::SetupDefinitions(int32_t* nextPageId) {
    // The same id is the request id that OnSimData checks incoming data against.
    m_defineid = GetSimConnectContext().NewDefinitionId();
    ++*nextPageId;

    std::vector<DefinitionEntry> entries;
    uint32_t datumId = 0;
    for (const SwitchDatum& datum : kSwitchData) {
        // Datum ids run 0-26 in table order, so the record's fields arrive in kSwitchData order.
        entries.push_back({m_defineid, datum.name, datum.units, datum.type, datum.epsilon, datumId++});
    }
    // If the definitions cannot be added, the events stay unmapped and the group priority is not
    // set.
    if (!AddDefinitions(entries)) return;

    // m_events is indexed by SwitchEvent, in the same order as kSwitchEventNames.
    for (int event = 0; event < kSwitchEventCount; ++event) m_events[event] = MapEvent(kSwitchEventNames[event]);
    CheckGroupPriority(GetSimConnectContext().SetGroupPriority());
}

void CPanelClass_Switch::OnSimData(uint32_t requestId, const void* data, uint32_t size) {
    // Other requests, and records shorter than kSwitchRecordBytes, are ignored.
    if (requestId != m_defineid || size < kSwitchRecordBytes) return;
    // The profile is taken once before locking and used for the whole call.
    const std::shared_ptr<const AircraftProfile> profile = Profile();
    Decision decision;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // An unchanged record does nothing, not even a lamp check; changed profile values reach
        // the lamps through OnProfileValues instead.
        if (m_dataSeen && std::memcmp(m_record.data(), data, kSwitchRecordBytes) == 0) return;
        std::memcpy(m_record.data(), data, kSwitchRecordBytes);
        if (!m_dataSeen) {
            // The switches were set before the simulator reported anything: the aircraft now
            // takes their positions.
            m_dataSeen = true;
            // Only devices that have sent a report are replayed, with that report's previous and
            // current bytes, so the changes it carried are sent now.
            for (auto& [path, device] : m_hidDevices) {
                if (device->GetProperty(kInputSeenProperty) == 0) continue;
                uint8_t previous[kSwitchInputReportBytes], current[kSwitchInputReportBytes];
                Unpack(device->GetProperty(kLastPreviousProperty), previous);
                Unpack(device->GetProperty(kLastCurrentProperty), current);
                AddSwitchEvents(profile.get(), previous, current, decision);
            }
        }
        // Lamps are worked out on every changed record; AddGearLamps writes only to devices that
        // do not already show them.
        const std::optional<uint8_t> lamps = GearLamps(profile.get());
        for (auto& [path, device] : m_hidDevices) AddGearLamps(*device, lamps, decision.output);
    }
    // Events, actions and reports go out only after the lock is released.
    Carry(decision);
}

void CPanelClass_Switch::OnProfileValues() {
    const std::shared_ptr<const AircraftProfile> profile = Profile();
    Decision decision;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_dataSeen) return;  // the power the lamps need is not known yet
        const std::optional<uint8_t> lamps = GearLamps(profile.get());
        for (auto& [path, device] : m_hidDevices) AddGearLamps(*device, lamps, decision.output);
    }
    Carry(decision);
}

void CPanelClass_Switch::OnDeviceAdded(CPanelDevice& device) {
    const std::shared_ptr<const AircraftProfile> profile = Profile();
    PanelOutput output;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Before any record the lamp state is unknown, so GearLamps is not called.
        const std::optional<uint8_t> lamps = m_dataSeen ? GearLamps(profile.get()) : std::nullopt;
        if (lamps) {
            // Writes the report and records it, so later calls don't resend the same byte.
            AddLampReport(device, *lamps, output);
        } else {
            // Lamps off, and nothing counted as shown: the first known gear state is written.
            device.SetProperty(kLampsProperty, 0);
            const auto off = FitSwitchLampReport(0, device.Caps().FeatureReportByteLength);
            output.AddReport(device, off.data(), off.size());
        }
    }
    Deliver(output);
}

void CPanelClass_Switch::OnDeviceRemoved(CPanelDevice& device) {
    PanelOutput output;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The property goes back to unwritten while the device's lamps are turned off.
        device.SetProperty(kLampsProperty, 0);
        const auto off = FitSwitchLampReport(0, device.Caps().FeatureReportByteLength);
        output.AddReport(device, off.data(), off.size());
    }
    Deliver(output);
}

void CPanelClass_Switch::OnDeviceData(CPanelDevice& device, uint32_t byteCount, const uint8_t* previous,
                                      const uint8_t* current) {
    // Reports of any other size are logged and dropped without touching the stored state.
    if (byteCount != kSwitchInputReportBytes) {
        TraceMessage(L"CPanelClass_Switch::OnDeviceData: Invalid input report size. Expected %d got %d\n",
                     static_cast<int>(kSwitchInputReportBytes), static_cast<int>(byteCount));
        return;
    }
    const std::shared_ptr<const AircraftProfile> profile = Profile();
    Decision decision;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The report is stored even before the first record, so OnSimData can replay it.
        device.SetProperty(kLastPreviousProperty, Pack(previous));
        device.SetProperty(kLastCurrentProperty, Pack(current));
        device.SetProperty(kInputSeenProperty, 1);
        // Events wait for a record because the decision reads the parsed record.
        if (m_dataSeen) AddSwitchEvents(profile.get(), previous, current, decision);
    }
    Carry(decision);
}

void CPanelClass_Switch::Carry(const Decision& decision) {
    // Profile actions go out before the built-in events and lamp reports; without bindings the
    // actions are dropped.
    if (m_bindings) m_bindings->Send(decision.actions);
    Deliver(decision.output);
}

void CPanelClass_Switch::AddSwitchEvents(const AircraftProfile* profile, const uint8_t* previous,
                                         const uint8_t* current, Decision& decision) {
    // The record is parsed afresh from m_record on each call.
    const SwitchRecord record = ParseSwitchRecord(m_record.data());
    const SwitchInputDecision input =
        DecideSwitchInput(profile ? &profile->switches : nullptr, previous, current, record);
    // Each SwitchEvent becomes the client event id mapped in SetupDefinitions.
    for (const SwitchEventSend& send : input.events) decision.output.events.push_back({m_events[send.event], send.data});
    for (const ProfileScript* script : input.scripts) {
        // Each bound script runs now, under m_lock, and its actions are queued for Carry.
        std::vector<ProfileAction> actions = m_bindings->Run(*script);
        decision.actions.insert(decision.actions.end(), actions.begin(), actions.end());
    }
}

std::optional<uint8_t> CPanelClass_Switch::GearLamps(const AircraftProfile* profile) {
    // With no profile the switch settings are null; conditions are evaluated through the bindings.
    return DecideGearLamps(profile ? &profile->switches : nullptr, ParseSwitchRecord(m_record.data()),
                           [&](const ProfileScript& condition) { return m_bindings->Evaluate(condition); });
}

void CPanelClass_Switch::AddGearLamps(CPanelDevice& device, const std::optional<uint8_t>& lamps, PanelOutput& output) {
    // Nothing is written when the lamps are undecided or the device already shows this byte.
    if (!lamps || device.GetProperty(kLampsProperty) == (kLampsSent | *lamps)) return;
    AddLampReport(device, *lamps, output);
}

void CPanelClass_Switch::AddLampReport(CPanelDevice& device, uint8_t lamps, PanelOutput& output) {
    // Recorded before the report is queued, so later calls compare against it.
    device.SetProperty(kLampsProperty, kLampsSent | lamps);
    // The report is sized to the device's feature report length.
    const auto report = FitSwitchLampReport(lamps, device.Caps().FeatureReportByteLength);
    output.AddReport(device, report.data(), report.size());
}
