// The backlit indicator panel's lamps, as pure rules: the 216-byte record the panel asks the
// simulator for, the 51 lamp functions a user programs onto the 24 positions, the rule that
// lights each function, and the 7-byte lamp report.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

inline constexpr size_t kBacklitDatumCount = 54;
inline constexpr size_t kBacklitRecordBytes = 4 * kBacklitDatumCount;
inline constexpr int kBacklitPositions = 24;

// Report id, green bits of positions 0-23 (bytes 1-3), red bits (bytes 4-6); amber is both.
inline constexpr size_t kBacklitLampReportBytes = 7;
inline constexpr uint8_t kBacklitLampReportId = 0xB8;
using BacklitLampReport = std::array<uint8_t, kBacklitLampReportBytes>;
// Written once as a device is added, before its first lamp report.
inline constexpr std::array<uint8_t, 2> kBacklitStartReport = {0xB2, 0x64};

// Datum ids of the record, in the order the panel adds them; each value is 4 bytes at 4 x id.
enum BacklitDatum : uint8_t {
    kDatumPitotHeat,
    kDatumStallWarning,
    kDatumCanopyOpen,
    kDatumParkingBrake,
    kDatumBeacon,
    kDatumStrobe,
    kDatumLanding,
    kDatumGearExtended,
    kDatumSuction,
    kDatumEngineCount,
    kDatumEngineType,
    kDatumOilPressure1,
    kDatumOilTemperature1 = kDatumOilPressure1 + 4,
    kDatumFuelPressure1 = kDatumOilTemperature1 + 4,
    kDatumEngineFire1 = kDatumFuelPressure1 + 4,
    kDatumRotorRpm = kDatumEngineFire1 + 4,
    kDatumGpsDrivesNav1,
    kDatumNavSound1,
    kDatumNavSound2,
    kDatumComTransmit1,
    kDatumComTransmit2,
    kDatumComReceiveAll,
    kDatumDmeSound,
    kDatumAdfSound0,
    kDatumAdfSound1,
    kDatumMarkerSound,
    kDatumApMaster,
    kDatumApAvailable,
    kDatumCentreCapacity,
    kDatumCentreQuantity,
    kDatumLeftCapacity,
    kDatumLeftQuantity,
    kDatumRightCapacity,
    kDatumRightQuantity,
    kDatumTotalCapacity,
    kDatumTotalQuantity,
    kDatumCrossFeed,
    // The power block, as the switch panel reads it: the battery and the four alternators.
    kDatumBattery,
    kDatumAlternator1,
    kDatumAlternator4 = kDatumAlternator1 + 3,
};
static_assert(kDatumAlternator4 + 1 == kBacklitDatumCount);

// The lamp functions a lens may name, in the order of kLampFunctionNames.
enum LampFunction : uint8_t {
    kLampEngineFire,
    kLampEngine1Fire,
    kLampEngine2Fire,
    kLampEngine3Fire,
    kLampEngine4Fire,
    kLampLeftEngineFire,
    kLampRightEngineFire,
    kLampLowPressure,
    kLampOilPressure,
    kLampEngine1OilPressure,
    kLampEngine2OilPressure,
    kLampEngine3OilPressure,
    kLampEngine4OilPressure,
    kLampEngineOilTemp,
    kLampEngine1OilTemp,
    kLampEngine2OilTemp,
    kLampEngine3OilTemp,
    kLampEngine4OilTemp,
    kLampRotorLowRpm,
    kLampNav,
    kLampNav1,
    kLampNav2,
    kLampCom1,
    kLampCom2,
    kLampBoth,
    kLampDme,
    kLampAdf,
    kLampMkr,
    kLampAutoPilot,
    kLampApMaster,
    kLampGps,
    kLampGearUp,
    kLampGearDown,
    kLampDown,
    kLampUp,
    kLampGearUnsafe,
    kLampMasterCaution,
    kLampMasterWarning,
    kLampBeaconLight,
    kLampLandingLights,
    kLampParkingBrakes,
    kLampPitotHeat,
    kLampStallWarning,
    kLampDoorWarning,
    kLampVacLow,
    kLampStrobeLight,
    kLampFuelLow,
    kLampLeftFuelLow,
    kLampRightFuelLow,
    kLampCentreFuelLow,
    kLampFuelCrossFeed,
    kLampFunctionCount
};
extern const wchar_t* const kLampFunctionNames[kLampFunctionCount];

// The function of that exact name (case matters), or kLampFunctionCount for none.
LampFunction LampFunctionNamed(std::wstring_view name);

enum LampColour : int32_t { kColourNone, kColourGreen, kColourRed, kColourAmber };
inline constexpr int32_t kUnassigned = -1;

// What a user programmed for one function. A lens without a colour never lights; without a
// position it shows nowhere.
struct Lens {
    int32_t colour = kColourNone;
    int32_t position = kUnassigned;
    bool operator==(const Lens&) const = default;
};
using LampConfig = std::array<Lens, kLampFunctionCount>;

// The all-off report: the report id and no lamp.
BacklitLampReport AllLampsOff();

// Whether a function is lit, decided apart from the record (an aircraft profile's condition);
// nothing where the function's built-in rule decides.
using LampConditions = std::array<std::optional<bool>, kLampFunctionCount>;

// Every function's rule over the record (kBacklitRecordBytes, little-endian 4-byte values), for
// the lenses of one panel. The lamps are lit from the aircraft's bus, as a real annunciator's
// are: with the battery and every alternator off, all of them are dark. Where several functions share a position the last one decides;
// MasterCaution and MasterWarning come last and light when a lamp lit before them on this
// panel glows amber or red.
// A function given a condition is lit by it in place of its rule, in the rule's turn, and also
// where its rule would not be asked (an engine lamp of another engine count, the rotor lamp of
// an aeroplane): such functions come just before MasterCaution and MasterWarning.
BacklitLampReport EvaluateBacklitLamps(const uint8_t* record, const LampConfig& config,
                                       const LampConditions* conditions = nullptr);
