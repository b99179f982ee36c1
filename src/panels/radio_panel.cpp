/*
 * Drives the radio panel. SetupDefinitions declares the radio data after the power block and maps
 * the built-in events, and OnSimData keeps the latest record. The device callbacks keep each
 * device's selector state and last display report. Every callback decides under m_lock into a
 * Decision and carries it out after releasing the lock: events or profile actions first, in order,
 * then the reports. The profile's rules come from the pure functions of radio_panel_profile.
 */
#include "panels/radio_panel.h"

#include <cstring>

#include "host/simconnect_context.h"
#include "host/trace_log.h"
#include "panels/panel_ids.h"
#include "panels/profile_bindings.h"

namespace {

// Inc/dec pairs per digit from thousands down, indexed by a transponder slot's row.
const char* const kTransponderEventNames[8] = {"XPNDR_1000_INC", "XPNDR_1000_DEC", "XPNDR_100_INC", "XPNDR_100_DEC",
                                               "XPNDR_10_INC",   "XPNDR_10_DEC",   "XPNDR_1_INC",   "XPNDR_1_DEC"};

// Per mode COM1, COM2, NAV1, NAV2, ADF: whole inc, whole dec, fraction inc, fraction dec, swap.
const char* const kModeEventNames[5][5] = {
    {"COM_RADIO_WHOLE_INC", "COM_RADIO_WHOLE_DEC", "COM_RADIO_FRACT_INC", "COM_RADIO_FRACT_DEC",
     "COM_STBY_RADIO_SWAP"},
    {"COM2_RADIO_WHOLE_INC", "COM2_RADIO_WHOLE_DEC", "COM2_RADIO_FRACT_INC", "COM2_RADIO_FRACT_DEC",
     "COM2_RADIO_SWAP"},
    {"NAV1_RADIO_WHOLE_INC", "NAV1_RADIO_WHOLE_DEC", "NAV1_RADIO_FRACT_INC", "NAV1_RADIO_FRACT_DEC",
     "NAV1_RADIO_SWAP"},
    {"NAV2_RADIO_WHOLE_INC", "NAV2_RADIO_WHOLE_DEC", "NAV2_RADIO_FRACT_INC", "NAV2_RADIO_FRACT_DEC",
     "NAV2_RADIO_SWAP"},
    {"ADF1_WHOLE_INC", "ADF1_WHOLE_DEC", "ADF1_RADIO_TENTHS_INC", "ADF1_RADIO_TENTHS_DEC", "ADF1_RADIO_SWAP"},
};

// One definition entry: the simulator variable's name, its units and its SimConnect data type.
struct RadioDatum {
    const char* name;
    const char* units;
    int type;
};

// After the power block (datum ids 0-6): datum ids 7-29, 120 bytes in all.
const RadioDatum kRadioData[] = {
    {"com active frequency:1", "Frequency BCD16", SIMCONNECT_DATATYPE_INT32},
    {"com standby frequency:1", "Frequency BCD16", SIMCONNECT_DATATYPE_INT32},
    {"com active frequency:2", "Frequency BCD16", SIMCONNECT_DATATYPE_INT32},
    {"com standby frequency:2", "Frequency BCD16", SIMCONNECT_DATATYPE_INT32},
    {"nav active frequency:1", "Frequency BCD16", SIMCONNECT_DATATYPE_INT32},
    {"nav standby frequency:1", "Frequency BCD16", SIMCONNECT_DATATYPE_INT32},
    {"nav active frequency:2", "Frequency BCD16", SIMCONNECT_DATATYPE_INT32},
    {"nav standby frequency:2", "Frequency BCD16", SIMCONNECT_DATATYPE_INT32},
    {"adf active frequency:1", "Frequency ADF BCD32", SIMCONNECT_DATATYPE_INT32},
    {"adf standby frequency:1", "Frequency ADF BCD32", SIMCONNECT_DATATYPE_INT32},
    {"transponder code:1", "BCO16", SIMCONNECT_DATATYPE_INT32},
    {"nav dme:1", "nmiles", SIMCONNECT_DATATYPE_FLOAT32},
    {"nav dmespeed:1", "Knots", SIMCONNECT_DATATYPE_FLOAT32},
    {"nav dme:2", "nmiles", SIMCONNECT_DATATYPE_FLOAT32},
    {"nav dmespeed:2", "Knots", SIMCONNECT_DATATYPE_FLOAT32},
    {"PARTIAL PANEL ELECTRICAL", "ENUM", SIMCONNECT_DATATYPE_INT32},
    {"COM STATUS:1", "ENUM", SIMCONNECT_DATATYPE_INT32},
    {"COM STATUS:2", "ENUM", SIMCONNECT_DATATYPE_INT32},
    {"NAV STATUS:1", "ENUM", SIMCONNECT_DATATYPE_INT32},
    {"NAV STATUS:2", "ENUM", SIMCONNECT_DATATYPE_INT32},
    {"ADF STATUS:1", "ENUM", SIMCONNECT_DATATYPE_INT32},
    {"PARTIAL PANEL TRANSPONDER", "ENUM", SIMCONNECT_DATATYPE_INT32},
    {"PARTIAL PANEL AVIONICS", "ENUM", SIMCONNECT_DATATYPE_INT32},
};

// Milliseconds since system start; this is the default clock, which SetClock can replace.
uint32_t SystemTicks() { return GetTickCount(); }

}  // namespace

// One set of knob filters serves every device of this class.
CPanelClass_Radios::CPanelClass_Radios() : m_filters(NewRadioEncoderFilters()), m_clock(SystemTicks) {}

bool CPanelClass_Radios::IsPanelDevice(const std::wstring& path) {
    return HasUsbIds(path, GetPanelUsbIds().radioProductId);
}

void CPanelClass_Radios::SetupDefinitions(int32_t* nextPageId) {
    m_defineid = GetSimConnectContext().NewDefinitionId();
    // Advanced once here, before any later step can fail.
    ++*nextPageId;

    int32_t datumId = 0;
    // AddPowerDefinitions advances datumId past the power block, so the radio entries continue
    // from it. If either step fails, no events are mapped and they stay 0.
    if (!AddPowerDefinitions(&datumId)) return;
    std::vector<DefinitionEntry> entries;
    for (const RadioDatum& datum : kRadioData) {
        entries.push_back({m_defineid, datum.name, datum.units, datum.type, 0.0f, static_cast<uint32_t>(datumId++)});
    }
    if (!AddDefinitions(entries)) return;

    for (int i = 0; i < 8; ++i) m_transponderEvents[i] = MapEvent(kTransponderEventNames[i]);
    // m_events is indexed [row][mode], the transpose of the name table.
    for (int mode = kCom1; mode <= kAdf; ++mode) {
        for (int row = kWholeIncRow; row <= kSwapRow; ++row) m_events[row][mode] = MapEvent(kModeEventNames[mode][row]);
    }
    CheckGroupPriority(GetSimConnectContext().SetGroupPriority());
}

void CPanelClass_Radios::OnSimData(uint32_t requestId, const void* data, uint32_t size) {
    // Only the first kRadioRecordBytes are compared and kept; shorter records are dropped.
    if (requestId != m_defineid || size < kRadioRecordBytes) return;
    Decision decision;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // An unchanged record sends nothing. The first record is always taken, even one equal to
        // the zero-filled array.
        if (m_dataReceived && std::memcmp(m_record.data(), data, kRadioRecordBytes) == 0) return;
        std::memcpy(m_record.data(), data, kRadioRecordBytes);
        // Kept even with no panel open: one plugged in later shows the radios at once, though a
        // steady cockpit sends no record for a long time.
        m_dataReceived = true;
        // Profile takes the registry lock while m_lock is held, which that lock's innermost rank
        // allows.
        const auto profile = Profile();
        for (auto& [device, state] : m_deviceStates) AddDisplays(*device, state, profile.get(), decision.reports);
    }
    Carry(decision);
}

void CPanelClass_Radios::OnDeviceAdded(CPanelDevice& device) {
    // The feature report tells where the selectors stand now.
    const std::vector<uint8_t> feature = device.GetFeatureReport();
    Decision decision;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // A device added again starts over with fresh state.
        RadioDeviceState& state = m_deviceStates[&device] = NewRadioDeviceState();
        if (feature.size() >= 4) DecodeRadioInput(feature[1], feature[2], feature[3], state);
        AddDisplays(device, state, Profile().get(), decision.reports);
    }
    Carry(decision);
}

void CPanelClass_Radios::OnDeviceRemoved(CPanelDevice& device) {
    PanelOutput output;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_deviceStates.erase(&device);
        // Erasing the shown report means a device added again gets its full report at once.
        m_shownReports.erase(&device);
        const auto blank = BlankRadioDisplays();
        // Removal blanks the displays; the report is queued under the lock and delivered after it.
        output.AddReport(device, blank.data(), blank.size());
    }
    Deliver(output);
}

void CPanelClass_Radios::OnDeviceData(CPanelDevice& device, uint32_t, const uint8_t* previous,
                                      const uint8_t* current) {
    // Byte 3 is read below, so a shorter report is ignored.
    if (device.Caps().InputReportByteLength < 4) return;  // a report without the knob byte
    Decision decision;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto found = m_deviceStates.find(&device);
        // Reports from a device that was never added are ignored.
        if (found == m_deviceStates.end()) return;
        const auto profile = Profile();
        m_accelerators.Follow(profile);  // the plugin's word of a new profile may come after its first report
        const uint32_t now = m_clock();
        // A rejected report changes nothing: no decode, no action and no display.
        if (!AcceptRadioReportUnder(profile ? &profile->radio : nullptr, previous, current, m_filters, now)) return;
        // Decoded first so that actions and displays both see the new selector positions.
        DecodeRadioInput(current[1], current[2], current[3], found->second);
        AddActions(found->second, profile.get(), now, decision);
        AddDisplays(device, found->second, profile.get(), decision.reports);
    }
    Carry(decision);
}

void CPanelClass_Radios::OnProfileValues() {
    Decision decision;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto profile = Profile();
        m_accelerators.Follow(profile);
        for (auto& [device, state] : m_deviceStates) {
            // With unlessShown set, only a device whose report differs from its last one is sent
            // it.
            AddDisplays(*device, state, profile.get(), decision.reports, true);
        }
    }
    Carry(decision);
}

void CPanelClass_Radios::AddActions(RadioDeviceState& state, const AircraftProfile* profile, uint32_t now,
                                    Decision& decision) {
    // Actions judge power and mode availability from the last record the simulator sent.
    const RadioRecord record = ParseRadioRecord(m_record.data());
    for (const RadioAction& action : RadioActionsFor(state, record, profile ? &profile->radio : nullptr,
                                                     m_accelerators, now)) {
        if (action.script) {
            std::vector<ProfileAction> actions;
            // A script's runs are joined into one send: times 3 of a script asking one action
            // gives one entry of three actions.
            for (uint32_t i = 0; i < action.times; ++i) {
                std::vector<ProfileAction> once = m_bindings->Run(*action.script);
                actions.insert(actions.end(), once.begin(), once.end());
            }
            decision.sends.emplace_back(std::move(actions));
            continue;
        }
        const RadioEventSlot& slot = action.event;
        // Transponder slots take their row in the 8-entry table; other slots take [row][mode].
        const uint32_t id = slot.transponder ? m_transponderEvents[slot.row] : m_events[slot.row][slot.mode];
        // A built-in event is repeated as separate sends.
        for (uint32_t i = 0; i < action.times; ++i) decision.sends.emplace_back(PanelOutput::Event(id));
    }
}

void CPanelClass_Radios::AddDisplays(CPanelDevice& device, const RadioDeviceState& state,
                                     const AircraftProfile* profile, PanelOutput& reports, bool unlessShown) {
    // Nothing is shown until the first record arrives.
    if (!m_dataReceived) return;
    const auto report = FormatRadioDisplaysUnder(profile ? &profile->radio : nullptr, state,
                                                 ParseRadioRecord(m_record.data()),
                                                 [&](const ProfileScript& value) { return m_bindings->Evaluate(value); });
    // For a new device, try_emplace stores the report, first is true and the report is always
    // sent. For a known device, unlessShown with an equal report sends nothing; otherwise the
    // stored report is replaced.
    const auto [shown, first] = m_shownReports.try_emplace(&device, report);
    if (!first && unlessShown && shown->second == report) return;
    shown->second = report;
    reports.AddReport(device, report.data(), report.size());
}

void CPanelClass_Radios::Carry(const Decision& decision) {
    for (const auto& send : decision.sends) {
        if (const auto* event = std::get_if<PanelOutput::Event>(&send)) {
            // Events and scripts' actions go out in the order the controls asked for them.
            TransmitEvent(event->id, event->data);
        } else {
            m_bindings->Send(std::get<std::vector<ProfileAction>>(send));
        }
    }
    // Reports follow every send, with no lock held.
    Deliver(decision.reports);
}
