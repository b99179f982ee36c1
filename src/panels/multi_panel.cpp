/*
 * Drives the multi (autopilot) panel from the simulator and from its own input. SetupDefinitions
 * registers one data definition: the power block followed by the sixteen autopilot values in
 * kMultiData. It also maps the client events. Each later callback (new simulator data, device
 * added or removed, an input report, changed profile values) takes m_lock and collects into a
 * Decision the events, script actions, traces and display reports it wants. It then carries them
 * out through Carry once the lock is released. All devices share the cached 92-byte record
 * m_record, while each device keeps its own selector mode in property 0.
 */
#include "panels/multi_panel.h"

#include <cstring>

#include "host/simconnect_context.h"
#include "host/trace_log.h"
#include "panels/panel_ids.h"
#include "panels/profile_bindings.h"

namespace {

// The device property that holds its selected mode.
constexpr uint32_t kModeProperty = 0;

// One simulator variable of the data definition: its name, its units and the SimConnect data type
// it is read as.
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

// Reads property 0 cut to a byte; callers hold m_lock, which guards the modes.
uint8_t ModeOf(const CPanelDevice& device) { return static_cast<uint8_t>(device.GetProperty(kModeProperty)); }

uint32_t SystemTicks() { return GetTickCount(); }

}  // namespace

// Knob acceleration measures detents by GetTickCount until SetClock replaces it.
CPanelClass_Autopilot::CPanelClass_Autopilot() : m_clock(SystemTicks) {}

bool CPanelClass_Autopilot::IsPanelDevice(const std::wstring& path) {
    return HasUsbIds(path, GetPanelUsbIds().multiProductId);
}

// m_defineid serves both as the definition id and as the request id OnSimData accepts; *nextPageId
// is advanced once for this panel.
void CPanelClass_Autopilot::SetupDefinitions(int32_t* nextPageId) {
    m_defineid = GetSimConnectContext().NewDefinitionId();
    ++*nextPageId;

    int32_t datumId = 0;
    // If the power block or the autopilot data cannot be added, setup stops here, and every entry
    // of m_events stays at its zero initial value.
    if (!AddPowerDefinitions(&datumId)) return;
    std::vector<DefinitionEntry> entries;
    for (const MultiDatum& datum : kMultiData) {
        // datumId continues from where AddPowerDefinitions left it, so each autopilot value takes
        // the next id in table order.
        entries.push_back({m_defineid, datum.name, datum.units, datum.type, 0.0f, static_cast<uint32_t>(datumId++)});
    }
    if (!AddDefinitions(entries)) return;

    // Names are mapped in MultiEvent order, so m_events can be indexed directly by a MultiEvent
    // value.
    for (int event = 0; event < kMultiEventCount; ++event) m_events[event] = MapEvent(kMultiEventNames[event]);
    CheckGroupPriority(GetSimConnectContext().SetGroupPriority());
}

void CPanelClass_Autopilot::OnSimData(uint32_t requestId, const void* data, uint32_t size) {
    // Data of any other request, or a record shorter than 92 bytes, is ignored; only the first
    // kMultiRecordBytes bytes are ever compared or kept.
    if (requestId != m_defineid || size < kMultiRecordBytes) return;
    const auto profile = Profile();
    Decision decision;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // An unchanged record returns before any refresh, so repeated identical data writes no
        // reports and no traces.
        if (std::memcmp(m_record.data(), data, kMultiRecordBytes) == 0) return;
        std::memcpy(m_record.data(), data, kMultiRecordBytes);
        // Every open device is refreshed against the new record, each in its own mode.
        for (auto& [path, device] : m_hidDevices) AddRefresh(*device, profile.get(), decision);
    }
    Carry(decision);
}

void CPanelClass_Autopilot::OnDeviceAdded(CPanelDevice& device) {
    // The feature report tells where the selector stands now; a failed read leaves ALT.
    const std::vector<uint8_t> feature = device.GetFeatureReport();
    const auto profile = Profile();
    Decision decision;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Byte 1 of the feature report carries the selector bits. With fewer than two bytes, 0 is
        // passed, and ModeFromSelector then keeps kModeAlt. A selector resting between two
        // positions also keeps kModeAlt.
        device.SetProperty(kModeProperty, ModeFromSelector(feature.size() >= 2 ? feature[1] : 0, kModeAlt));
        AddRefresh(device, profile.get(), decision);
    }
    Carry(decision);
}

void CPanelClass_Autopilot::OnDeviceRemoved(CPanelDevice& device) {
    Decision decision;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Knob acceleration state is keyed by the device's address; it is erased so that a device
        // opened later at the same address starts with none.
        m_knobs.erase(&device);
        const auto closed = ClosedMultiDisplays();
        // The 13-byte closed report is cut or zero-padded to this device's feature length.
        const auto report = FitMultiReport(closed.data(), closed.size(), device.Caps().FeatureReportByteLength);
        decision.reports.AddReport(device, report.data(), report.size());
    }
    // Only the closing report is delivered: removal sends no events, actions or traces.
    Deliver(decision.reports);
}

void CPanelClass_Autopilot::OnDeviceData(CPanelDevice& device, uint32_t byteCount, const uint8_t* previous,
                                         const uint8_t* current) {
    // A short report leaves stale bytes of an older one behind it in the read buffer.
    if (byteCount < kMultiInputReportBytes || device.Caps().InputReportByteLength < kMultiInputReportBytes) return;
    const auto profile = Profile();
    Decision decision;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const MultiRecord record = ParseMultiRecord(m_record.data());
        const uint8_t mode = ModeOf(device);
        // Converts each MultiEvent into its client event id through m_events and keeps the data
        // value with it.
        auto addEvents = [&](const std::vector<MultiEventSend>& sends) {
            for (const MultiEventSend& send : sends) decision.events.events.push_back({m_events[send.event], send.data});
        };
        if (profile) {
            // Knob state measured under a different profile is discarded before any of it is used.
            KeepKnobsOf(profile);
            const MultiControls controls = DecodeMultiControls(previous, current, mode, record);
            if (controls.mode != mode) device.SetProperty(kModeProperty, controls.mode);
            // The old mode goes in as previousMode and controls.mode as the new one, so a knob
            // turned in a newly selected mode starts without acceleration. m_knobs[&device]
            // creates empty state for a device seen for the first time.
            MultiProfileInput input = DecideMultiProfileInput(
                mode, controls, record, profile->multi, m_knobs[&device], m_clock(),
                [&](const ProfileScript& script) { return m_bindings->Run(script); });
            addEvents(input.events);
            decision.actions = std::move(input.actions);
        } else {
            const MultiInput input = DecodeMultiInput(previous, current, mode, record);
            if (input.mode != mode) device.SetProperty(kModeProperty, input.mode);
            addEvents(input.events);
        }
        // The refresh runs after the mode property is updated, so the displays show the mode this
        // report selected.
        AddRefresh(device, profile.get(), decision);
    }
    Carry(decision);
}

void CPanelClass_Autopilot::OnProfileValues() {
    const auto profile = Profile();
    Decision decision;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // A profile change resets knob acceleration and redraws every device with the new
        // bindings.
        KeepKnobsOf(profile);
        for (auto& [path, device] : m_hidDevices) AddRefresh(*device, profile.get(), decision);
    }
    Carry(decision);
}

void CPanelClass_Autopilot::KeepKnobsOf(const std::shared_ptr<const AircraftProfile>& profile) {
    // Compares pointer identity, not contents: the same profile object keeps its state, and a move
    // to or from no profile clears it.
    if (profile == m_knobProfile) return;
    m_knobs.clear();
    m_knobProfile = profile;
}

void CPanelClass_Autopilot::AddRefresh(CPanelDevice& device, const AircraftProfile* profile, Decision& decision) {
    const MultiRecord record = ParseMultiRecord(m_record.data());
    const uint8_t mode = ModeOf(device);
    // With a profile, displays and lamps it binds replace the built-in ones; without one, the
    // built-in report is used.
    const auto report = profile ? FormatMultiProfileDisplays(mode, record, profile->multi,
                                                             [&](const ProfileScript& expression) {
                                                                 return m_bindings->Evaluate(expression);
                                                             })
                                : FormatMultiDisplays(mode, record);
    const bool failed = IsMultiFailed(record);
    // Values are traced only while the autopilot is powered and ALT or VS is selected; in those
    // modes the upper display shows altitude and the lower shows vertical speed.
    const bool altitudeMode = IsMultiPowered(record) && (mode == kModeAlt || mode == kModeVs);
    // No bound mode profile exists when there is no profile or the mode is out of range; the
    // simulator's display is then traced.
    const MultiModeProfile* bound = profile && mode < kMultiModes ? &profile->multi.modes[mode] : nullptr;
    decision.traces.push_back({altitudeMode && !(bound && bound->upperDisplay.value.bound),
                               altitudeMode && !(bound && bound->lowerDisplay.value.bound), failed, record.altitude,
                               record.verticalSpeed, AltitudeDigits(record.altitude, failed),
                               VerticalSpeedDigits(record.verticalSpeed, failed), report[kMultiLampByte]});
    // Lamp byte 11 is traced from the unfitted report, so it is traced even for a device too short
    // to receive it.
    const auto fitted = FitMultiReport(report.data(), report.size(), device.Caps().FeatureReportByteLength);
    decision.reports.AddReport(device, fitted.data(), fitted.size());
}

// Work is done in a fixed order: events, then script actions (skipped when there is no
// m_bindings), then traces, then display reports.
void CPanelClass_Autopilot::Carry(const Decision& decision) {
    Deliver(decision.events);
    if (m_bindings) m_bindings->Send(decision.actions);
    for (const RefreshTrace& trace : decision.traces) {
        if (trace.showsAltitude) {
            const MultiDigits& a = trace.altitudeDigits;
            TraceMessage(L"Altimeter value: %f failed: %d pb: %d %d %d %d\n", trace.altitude, trace.failed, a[0], a[1],
                         a[2], a[3]);
        }
        if (trace.showsVerticalSpeed) {
            const MultiDigits& v = trace.verticalSpeedDigits;
            TraceMessage(L"Vertical Speed value: %f failed: %d pb: %d %d %d %d\n", trace.verticalSpeed, trace.failed,
                         v[0], v[1], v[2], v[3]);
        }
        TraceMessage(L"The report[11] will be set: 0x%x\n", trace.lamps);
    }
    Deliver(decision.reports);
}
