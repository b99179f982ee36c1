// CPanelClass_Backlit: the backlit indicator panel: 24 lamps, each green, red or amber, that
// follow the aircraft's state as the user programmed each panel (by its serial number). It has
// no input.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "panels/backlit_lamps.h"
#include "panels/panel_class.h"
#include "profiles/aircraft_profile.h"

class CPanelClass_Backlit final : public CPanelClass {
public:
    bool IsPanelDevice(const std::wstring& path) override;
    bool WantsInputReports() override { return false; }
    // Leaves the caller's counter as it is: the panel takes a definition id but no page.
    void SetupDefinitions(int32_t* nextPageId) override;
    void OnSimData(uint32_t requestId, const void* data, uint32_t size) override;
    void OnDeviceAdded(CPanelDevice& device) override;
    void OnDeviceRemoved(CPanelDevice& device) override;
    void OnDeviceData(CPanelDevice&, uint32_t, const uint8_t*, const uint8_t*) override {}
    // Every device's lamps as the profile's conditions (or the built-in rules) give them now.
    void OnProfileValues() override;

private:
    // One open panel's programming and the lamps last written to it (none before the first
    // pass), kept with the device under its configuration property.
    struct DeviceLamps {
        LampConfig config;
        std::optional<BacklitLampReport> lastReport;
    };

    // Runs with m_lock held, once a record came: the lamps of one panel's programming.
    BacklitLampReport DecideLamps(const AircraftProfile* profile, const LampConfig& config);
    // Runs with m_lock held, once a record came: the report of each device whose lamps changed.
    void AddChangedLamps(const AircraftProfile* profile, PanelOutput& output);

    std::array<uint8_t, kBacklitRecordBytes> m_record{};  // guarded by m_lock
    bool m_dataSeen = false;                              // a record is in m_record; guarded by m_lock
    // Owns what the devices' configuration properties point to. Guarded by m_lock, as the
    // properties are.
    std::map<const CPanelDevice*, std::unique_ptr<DeviceLamps>> m_deviceLamps;
};
