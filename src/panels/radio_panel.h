// CPanelClass_Radios: the radio panel, two radio modules each with a mode selector, a dual
// concentric knob, an ACT/STBY button and an active and a standby display.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <variant>
#include <vector>

#include "panels/panel_class.h"
#include "panels/radio_panel_profile.h"
#include "panels/radio_panel_report.h"
#include "profiles/profile_actions.h"

class CPanelClass_Radios final : public CPanelClass {
public:
    CPanelClass_Radios();

    bool IsPanelDevice(const std::wstring& path) override;
    void SetupDefinitions(int32_t* nextPageId) override;
    void OnSimData(uint32_t requestId, const void* data, uint32_t size) override;
    void OnDeviceAdded(CPanelDevice& device) override;
    void OnDeviceRemoved(CPanelDevice& device) override;
    void OnDeviceData(CPanelDevice& device, uint32_t byteCount, const uint8_t* previous,
                      const uint8_t* current) override;
    void OnProfileValues() override;

    // The millisecond clock of the knob filter and of knob acceleration (GetTickCount unless a
    // test sets its own).
    using Clock = uint32_t (*)();
    void SetClock(Clock clock) { m_clock = clock; }

private:
    // What a call decided under m_lock, carried out after it: what the controls asked of the
    // simulator, in the order they asked it (a built-in event, or the actions of a profile's
    // script), then the display reports.
    struct Decision {
        std::vector<std::variant<PanelOutput::Event, std::vector<ProfileAction>>> sends;
        PanelOutput reports;
    };

    // Both run with m_lock held and only add to the decision carried out after it.
    void AddActions(RadioDeviceState& state, const AircraftProfile* profile, uint32_t now, Decision& decision);
    // unlessShown: not when the device was last given the same report (a profile's value moved
    // that none of its displays shows).
    void AddDisplays(CPanelDevice& device, const RadioDeviceState& state, const AircraftProfile* profile,
                     PanelOutput& reports, bool unlessShown = false);
    void Carry(const Decision& decision);

    uint32_t m_events[5][6] = {};  // rows: whole inc, whole dec, fraction inc, fraction dec, swap
    uint32_t m_transponderEvents[8] = {};
    bool m_dataReceived = false;                        // guarded by m_lock
    std::array<uint8_t, kRadioRecordBytes> m_record{};  // guarded by m_lock
    std::unordered_map<CPanelDevice*, RadioDeviceState> m_deviceStates;  // guarded by m_lock
    // Guarded by m_lock: the display report last decided for each device.
    std::unordered_map<CPanelDevice*, std::array<uint8_t, kRadioDisplayReportBytes>> m_shownReports;
    std::array<EncoderFilter, 4> m_filters;  // guarded by m_lock; shared by all radio panel devices
    // Guarded by m_lock; shared as the filters are. In place of the filter for the knobs a profile
    // accelerates.
    RadioKnobAccelerators m_accelerators;
    Clock m_clock;
};
