// The switch panel's reports as pure rules: the data record the panel asks the simulator for,
// which client events an input report sends to bring the aircraft to the switch positions, and
// the gear lamp report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

inline constexpr size_t kSwitchRecordBytes = 108;
inline constexpr size_t kSwitchInputReportBytes = 4;  // report id, then three bytes of switch bits
inline constexpr size_t kSwitchLampReportBytes = 2;   // report id 0, gear lamp bits

// Lamp byte bits: down (green) per leg, then in transit (red) per leg.
inline constexpr uint8_t kGearCenterDown = 0x01, kGearLeftDown = 0x02, kGearRightDown = 0x04;
inline constexpr uint8_t kGearCenterTransit = 0x08, kGearLeftTransit = 0x10, kGearRightTransit = 0x20;

// The client events in the order the panel maps them.
enum SwitchEvent : uint8_t {
    kGearUp, kGearDown, kToggleMasterBattery,
    kToggleAlternator1, kToggleAlternator2, kToggleAlternator3, kToggleAlternator4,
    kAvionicsMasterSet,
    kToggleFuelPump1, kToggleFuelPump2, kToggleFuelPump3, kToggleFuelPump4,
    kAntiIceSet, kPitotHeatToggle,
    kCowlFlap1Set, kCowlFlap2Set, kCowlFlap3Set, kCowlFlap4Set,
    kPanelLightsToggle, kToggleBeaconLights, kToggleNavLights, kStrobesToggle, kToggleTaxiLights,
    kLandingLightsToggle,
    kMagneto1Set, kMagneto2Set, kMagneto3Set, kMagneto4Set,
    kSwitchEventCount
};
extern const char* const kSwitchEventNames[kSwitchEventCount];

// The record of the panel's data definition, in datum order.
struct SwitchRecord {
    int32_t battery;
    int32_t alternators[4];
    int32_t avionics;
    int32_t fuelPumps[4];
    int32_t antiIce;
    int32_t pitotHeat;
    float cowlFlaps[4];
    int32_t lights[6];  // panel, beacon, nav, strobe, taxi, landing
    int32_t gearHandle;
    int32_t gearRetractable;
    float gearCenter, gearLeft, gearRight;  // 0 retracted to 1 down
};
SwitchRecord ParseSwitchRecord(const uint8_t* bytes);  // kSwitchRecordBytes, little-endian 4-byte fields

struct SwitchEventSend {
    SwitchEvent event;
    uint32_t data;
    bool operator==(const SwitchEventSend&) const = default;
};

// The magneto switch's position in an input report: 1-5, or 0 when no position bit is set.
int MagnetoPosition(const uint8_t* report);
// The position the magneto switch was turned to between the two reports, or 0 when it was not.
int MagnetoTurnedTo(const uint8_t* previous, const uint8_t* current);
// kGearUp or kGearDown when the gear lever reached that end between the two reports.
std::optional<SwitchEvent> GearLeverMoved(const uint8_t* previous, const uint8_t* current);

// One input report of kSwitchInputReportBytes against the one before it. The followed switches
// and the avionics master are compared with the record whichever switch moved, so the aircraft
// comes back to the panel at every report; cowl flaps, de-ice, magnetos and the gear lever act
// only when their own bits changed.
std::vector<SwitchEventSend> DecodeSwitchInput(const uint8_t* previous, const uint8_t* current,
                                               const SwitchRecord& record);

// The gear lamps are lit from the aircraft's bus: the battery or any alternator.
bool SwitchLampsPowered(const SwitchRecord& record);

// The gear lamp byte for the record, or nothing for an aircraft whose gear does not retract.
// Without battery or alternator power every lamp is dark.
std::optional<uint8_t> SwitchGearLamps(const SwitchRecord& record);

// The lamp report as a device of `featureLength` bytes takes it: cut to that length, or padded
// with zeros.
std::vector<uint8_t> FitSwitchLampReport(uint8_t lamps, size_t featureLength);
