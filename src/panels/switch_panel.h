// CPanelClass_Switch: the switch panel: toggle switches for the aircraft's electrical systems,
// fuel pumps, de-ice, pitot heat, cowl flaps and six light groups, a magneto rotary switch, a
// gear lever and the gear lamps. The aircraft follows the switches; the lamps follow the gear.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "panels/panel_class.h"
#include "panels/switch_panel_report.h"
#include "profiles/aircraft_profile.h"
#include "profiles/profile_actions.h"

class CPanelClass_Switch final : public CPanelClass {
public:
    bool IsPanelDevice(const std::wstring& path) override;
    void SetupDefinitions(int32_t* nextPageId) override;
    void OnSimData(uint32_t requestId, const void* data, uint32_t size) override;
    // A device added shows the gear at once when it is known; one removed is left dark.
    void OnDeviceAdded(CPanelDevice& device) override;
    void OnDeviceRemoved(CPanelDevice& device) override;
    void OnDeviceData(CPanelDevice& device, uint32_t byteCount, const uint8_t* previous,
                      const uint8_t* current) override;
    // Every device's gear lamps as the profile's conditions (or the built-in rule) give them now.
    void OnProfileValues() override;

private:
    // What the panel decided under m_lock: the built-in events and lamp reports, and what the
    // profile's scripts asked of the simulator. Sent once m_lock is released.
    struct Decision {
        PanelOutput output;
        std::vector<ProfileAction> actions;
    };
    void Carry(const Decision& decision);

    // Runs with m_lock held: the switch events of the device's last input report, or the bound
    // scripts' actions in their place.
    void AddSwitchEvents(const AircraftProfile* profile, const uint8_t* previous, const uint8_t* current,
                         Decision& decision);
    // Runs with m_lock held: the gear lamp byte, or nothing to leave the lamps as they are.
    std::optional<uint8_t> GearLamps(const AircraftProfile* profile);
    // Runs with m_lock held: the device's lamp report, unless it already shows these lamps.
    void AddGearLamps(CPanelDevice& device, const std::optional<uint8_t>& lamps, PanelOutput& output);
    void AddLampReport(CPanelDevice& device, uint8_t lamps, PanelOutput& output);

    uint32_t m_events[kSwitchEventCount] = {};  // client event ids, in SwitchEvent order
    // Guarded by m_lock, like the devices' last input and last lamps (device properties).
    std::array<uint8_t, kSwitchRecordBytes> m_record{};
    bool m_dataSeen = false;
};
