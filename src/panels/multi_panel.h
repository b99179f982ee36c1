// CPanelClass_Autopilot: the multi (autopilot) panel: a mode selector and an encoder that set
// the autopilot's reference values, eight autopilot buttons with lamps, an auto-throttle switch,
// a flaps lever, a pitch-trim wheel and two five-digit displays.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "panels/multi_panel_report.h"
#include "panels/panel_class.h"

class CPanelClass_Autopilot final : public CPanelClass {
public:
    bool IsPanelDevice(const std::wstring& path) override;
    void SetupDefinitions(int32_t* nextPageId) override;
    void OnSimData(uint32_t requestId, const void* data, uint32_t size) override;
    void OnDeviceAdded(CPanelDevice& device) override;
    void OnDeviceRemoved(CPanelDevice& device) override;
    void OnDeviceData(CPanelDevice& device, uint32_t byteCount, const uint8_t* previous,
                      const uint8_t* current) override;

private:
    // What one display refresh traces, kept to be traced once the panel lock is released.
    struct RefreshTrace {
        bool showsAltitude;  // ALT or VS selected and powered: the two displays' values are traced
        bool failed;
        float altitude, verticalSpeed;
        MultiDigits altitudeDigits, verticalSpeedDigits;
        uint8_t lamps;
    };
    // What a call decided under m_lock: events first, then for each report its trace and write.
    struct Decision {
        PanelOutput events;
        PanelOutput reports;
        std::vector<RefreshTrace> traces;
    };

    // Runs with m_lock held; only adds to the decision carried out after it.
    void AddRefresh(CPanelDevice& device, Decision& decision);
    void Carry(const Decision& decision);

    uint32_t m_events[kMultiEventCount] = {};     // client event ids, in MultiEvent order
    std::array<uint8_t, kMultiRecordBytes> m_record{};  // guarded by m_lock; the devices' modes
                                                        // (property 0) are too
};
