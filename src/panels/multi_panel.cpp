#include "panels/multi_panel.h"

#include <cstring>

#include "host/simconnect_context.h"
#include "host/trace_log.h"
#include "panels/panel_ids.h"

namespace {

// The device property that holds its selected mode.
constexpr uint32_t kModeProperty = 0;

struct MultiDatum {
    const char* name;
    const char* units;
    int type;
};

// After the power block (datum ids 0-6): datum ids 7-22, 92 bytes in all.
const MultiDatum kMultiData[] = {
    {"AUTOPILOT ALTITUDE LOCK VAR", "Feet", SIMCONNECT_DATATYPE_FLOAT32},
    {"AUTOPILOT VERTICAL HOLD VAR", "Feet/Minute", SIMCONNECT_DATATYPE_FLOAT32},
    {"AUTOPILOT HEADING LOCK DIR", "Degrees", SIMCONNECT_DATATYPE_FLOAT32},
    {"AUTOPILOT AIRSPEED HOLD VAR", "Knots", SIMCONNECT_DATATYPE_FLOAT32},
    {"NAV OBS:1", "Degrees", SIMCONNECT_DATATYPE_FLOAT32},
    {"AUTOPILOT THROTTLE ARM", "BOOL", SIMCONNECT_DATATYPE_INT32},
    {"AUTOPILOT MASTER", "BOOL", SIMCONNECT_DATATYPE_INT32},
    {"AUTOPILOT HEADING LOCK", "BOOL", SIMCONNECT_DATATYPE_INT32},
    {"AUTOPILOT NAV1 LOCK", "BOOL", SIMCONNECT_DATATYPE_INT32},
    {"AUTOPILOT APPROACH HOLD", "BOOL", SIMCONNECT_DATATYPE_INT32},
    {"AUTOPILOT BACKCOURSE HOLD", "BOOL", SIMCONNECT_DATATYPE_INT32},
    {"AUTOPILOT ALTITUDE LOCK", "BOOL", SIMCONNECT_DATATYPE_INT32},
    {"AUTOPILOT VERTICAL HOLD", "BOOL", SIMCONNECT_DATATYPE_INT32},
    {"AUTOPILOT AIRSPEED HOLD", "BOOL", SIMCONNECT_DATATYPE_INT32},
    {"PARTIAL PANEL ELECTRICAL", "ENUM", SIMCONNECT_DATATYPE_INT32},
    {"PARTIAL PANEL AVIONICS", "ENUM", SIMCONNECT_DATATYPE_INT32},
};

uint8_t ModeOf(const CPanelDevice& device) { return static_cast<uint8_t>(device.GetProperty(kModeProperty)); }

}  // namespace

bool CPanelClass_Autopilot::IsPanelDevice(const std::wstring& path) {
    return HasUsbIds(path, GetPanelUsbIds().multiProductId);
}

void CPanelClass_Autopilot::SetupDefinitions(int32_t* nextPageId) {
    m_defineid = GetSimConnectContext().NewDefinitionId();
    ++*nextPageId;

    int32_t datumId = 0;
    if (!AddPowerDefinitions(&datumId)) return;
    std::vector<DefinitionEntry> entries;
    for (const MultiDatum& datum : kMultiData) {
        entries.push_back({m_defineid, datum.name, datum.units, datum.type, 0.0f, static_cast<uint32_t>(datumId++)});
    }
    if (!AddDefinitions(entries)) return;

    for (int event = 0; event < kMultiEventCount; ++event) m_events[event] = MapEvent(kMultiEventNames[event]);
    CheckGroupPriority(GetSimConnectContext().SetGroupPriority());
}

void CPanelClass_Autopilot::OnSimData(uint32_t requestId, const void* data, uint32_t size) {
    if (requestId != m_defineid || size < kMultiRecordBytes) return;
    Decision decision;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (std::memcmp(m_record.data(), data, kMultiRecordBytes) == 0) return;
        std::memcpy(m_record.data(), data, kMultiRecordBytes);
        for (auto& [path, device] : m_hidDevices) AddRefresh(*device, decision);
    }
    Carry(decision);
}

void CPanelClass_Autopilot::OnDeviceAdded(CPanelDevice& device) {
    // The feature report tells where the selector stands now; a failed read leaves ALT.
    const std::vector<uint8_t> feature = device.GetFeatureReport();
    Decision decision;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        device.SetProperty(kModeProperty, ModeFromSelector(feature.size() >= 2 ? feature[1] : 0, kModeAlt));
        AddRefresh(device, decision);
    }
    Carry(decision);
}

void CPanelClass_Autopilot::OnDeviceRemoved(CPanelDevice& device) {
    Decision decision;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto closed = ClosedMultiDisplays();
        const auto report = FitMultiReport(closed.data(), closed.size(), device.Caps().FeatureReportByteLength);
        decision.reports.AddReport(device, report.data(), report.size());
    }
    Deliver(decision.reports);
}

void CPanelClass_Autopilot::OnDeviceData(CPanelDevice& device, uint32_t byteCount, const uint8_t* previous,
                                         const uint8_t* current) {
    // A short report leaves stale bytes of an older one behind it in the read buffer.
    if (byteCount < kMultiInputReportBytes || device.Caps().InputReportByteLength < kMultiInputReportBytes) return;
    Decision decision;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const MultiInput input = DecodeMultiInput(previous, current, ModeOf(device), ParseMultiRecord(m_record.data()));
        if (input.mode != ModeOf(device)) device.SetProperty(kModeProperty, input.mode);
        for (const MultiEventSend& send : input.events) decision.events.events.push_back({m_events[send.event], send.data});
        AddRefresh(device, decision);
    }
    Carry(decision);
}

void CPanelClass_Autopilot::AddRefresh(CPanelDevice& device, Decision& decision) {
    const MultiRecord record = ParseMultiRecord(m_record.data());
    const uint8_t mode = ModeOf(device);
    const auto report = FormatMultiDisplays(mode, record);
    const bool failed = IsMultiFailed(record);
    decision.traces.push_back({IsMultiPowered(record) && (mode == kModeAlt || mode == kModeVs), failed,
                               record.altitude, record.verticalSpeed, AltitudeDigits(record.altitude, failed),
                               VerticalSpeedDigits(record.verticalSpeed, failed), report[kMultiLampByte]});
    const auto fitted = FitMultiReport(report.data(), report.size(), device.Caps().FeatureReportByteLength);
    decision.reports.AddReport(device, fitted.data(), fitted.size());
}

void CPanelClass_Autopilot::Carry(const Decision& decision) {
    Deliver(decision.events);
    for (const RefreshTrace& trace : decision.traces) {
        if (trace.showsAltitude) {
            const MultiDigits& a = trace.altitudeDigits;
            const MultiDigits& v = trace.verticalSpeedDigits;
            TraceMessage(L"Altimeter value: %f failed: %d pb: %d %d %d %d\n", trace.altitude, trace.failed, a[0], a[1],
                         a[2], a[3]);
            TraceMessage(L"Vertical Speed value: %f failed: %d pb: %d %d %d %d\n", trace.verticalSpeed, trace.failed,
                         v[0], v[1], v[2], v[3]);
        }
        TraceMessage(L"The report[11] will be set: 0x%x\n", trace.lamps);
    }
    Deliver(decision.reports);
}
