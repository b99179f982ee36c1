// CPanelClass_Radios: the radio panel, two radio modules each with a mode selector, a dual
// concentric knob, an ACT/STBY button and an active and a standby display.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include "panels/panel_class.h"
#include "panels/radio_panel_report.h"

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

    // The millisecond clock of the knob filter (GetTickCount unless a test sets its own).
    using Clock = uint32_t (*)();
    void SetClock(Clock clock) { m_clock = clock; }

private:
    // Both run with m_lock held and only add to the output that is delivered after it.
    void AddEvents(RadioDeviceState& state, PanelOutput& output);
    void AddDisplays(CPanelDevice& device, const RadioDeviceState& state, PanelOutput& output);

    uint32_t m_events[5][6] = {};  // rows: whole inc, whole dec, fraction inc, fraction dec, swap
    uint32_t m_transponderEvents[8] = {};
    bool m_dataReceived = false;                        // guarded by m_lock
    std::array<uint8_t, kRadioRecordBytes> m_record{};  // guarded by m_lock
    std::unordered_map<CPanelDevice*, RadioDeviceState> m_deviceStates;  // guarded by m_lock
    std::array<EncoderFilter, 4> m_filters;  // guarded by m_lock; shared by all radio panel devices
    Clock m_clock;
};
