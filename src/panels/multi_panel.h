// CPanelClass_Autopilot: the multi (autopilot) panel: a mode selector and an encoder that set
// the autopilot's reference values, eight autopilot buttons with lamps, an auto-throttle switch,
// a flaps lever, a pitch-trim wheel and two five-digit displays. The aircraft's profile, when one
// is in effect, may bind any of them (multi_panel_profile.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "panels/multi_panel_profile.h"
#include "panels/multi_panel_report.h"
#include "panels/panel_class.h"
#include "profiles/aircraft_profile.h"
#include "profiles/profile_actions.h"

class CPanelClass_Autopilot final : public CPanelClass {
public:
    CPanelClass_Autopilot();

    bool IsPanelDevice(const std::wstring& path) override;
    void SetupDefinitions(int32_t* nextPageId) override;
    void OnSimData(uint32_t requestId, const void* data, uint32_t size) override;
    void OnDeviceAdded(CPanelDevice& device) override;
    void OnDeviceRemoved(CPanelDevice& device) override;
    void OnDeviceData(CPanelDevice& device, uint32_t byteCount, const uint8_t* previous,
                      const uint8_t* current) override;
    void OnProfileValues() override;

    // The millisecond clock that knob acceleration measures detents by (GetTickCount unless a
    // test sets its own). Set before any device opens.
    using Clock = uint32_t (*)();
    void SetClock(Clock clock) { m_clock = clock; }

private:
    // What one display refresh traces, kept to be traced once the panel lock is released.
    struct RefreshTrace {
        // ALT or VS selected and powered, and the display the simulator's: its value is traced
        bool showsAltitude, showsVerticalSpeed;
        bool failed;
        float altitude, verticalSpeed;
        MultiDigits altitudeDigits, verticalSpeedDigits;
        uint8_t lamps;
    };
    // What a call decided under m_lock: the built-in events first, then what the profile's
    // scripts asked, then for each report its trace and write.
    struct Decision {
        PanelOutput events;
        std::vector<ProfileAction> actions;
        PanelOutput reports;
        std::vector<RefreshTrace> traces;
    };

    // These run with m_lock held; they only add to the decision carried out after it.
    void AddRefresh(CPanelDevice& device, const AircraftProfile* profile, Decision& decision);
    // Knob acceleration belongs to the profile it was measured under: another profile starts it anew.
    void KeepKnobsOf(const std::shared_ptr<const AircraftProfile>& profile);
    void Carry(const Decision& decision);

    uint32_t m_events[kMultiEventCount] = {};     // client event ids, in MultiEvent order
    std::array<uint8_t, kMultiRecordBytes> m_record{};  // guarded by m_lock; the devices' modes
                                                        // (property 0) are too
    std::shared_ptr<const AircraftProfile> m_knobProfile;                   // guarded by m_lock
    std::unordered_map<CPanelDevice*, MultiKnobAccelerators> m_knobs;        // guarded by m_lock; of m_knobProfile
    Clock m_clock;
};
