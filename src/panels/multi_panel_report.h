// The multi (autopilot) panel's reports and displays, as pure rules: the data record the panel
// asks the simulator for, the mode selector, which client events an input report sends, and the
// display report: two five-digit displays and the lamps of the eight autopilot buttons.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Positions of the mode selector; also the row of the encoder's events.
enum MultiMode : uint8_t { kModeAlt, kModeVs, kModeIas, kModeHdg, kModeCrs };

inline constexpr size_t kMultiRecordBytes = 92;
inline constexpr size_t kMultiInputReportBytes = 4;  // report id, selector/encoder/AP, buttons, levers
// Report id, upper display (1-5), lower display (6-10), lamps (11).
inline constexpr size_t kMultiDisplayReportBytes = 12;
inline constexpr size_t kMultiLampByte = 11;
// The report a device is left with as it is closed: 0x0F in every digit position.
inline constexpr size_t kMultiClosedReportBytes = 13;

inline constexpr uint8_t kMultiDigitMinus = 0x0E;
inline constexpr uint8_t kMultiDigitBlank = 0xFF;
inline constexpr uint8_t kMultiDigitClosed = 0x0F;

// The client events in the order the panel maps them; the first ten are the encoder's, an
// increase and a decrease per mode.
enum MultiEvent : uint8_t {
    kApAltVarInc, kApAltVarDec, kApVsVarInc, kApVsVarDec, kApSpdVarInc, kApSpdVarDec,
    kHeadingBugInc, kHeadingBugDec, kVor1ObiInc, kVor1ObiDec,
    kApMaster, kApPanelHeadingHold, kApNav1Hold, kApAprHold, kApBcHold, kApPanelAltitudeHold,
    kApVsHold, kApPanelSpeedHold, kAutoThrottleArm, kFlapsIncr, kFlapsDecr, kElevTrimUp, kElevTrimDn,
    kMultiEventCount
};
extern const char* const kMultiEventNames[kMultiEventCount];

// The record of the panel's data definition: the power block, the autopilot's reference values
// and engaged modes, and the two failure values.
struct MultiRecord {
    int32_t power[7];  // avionics master, circuit avionics, battery, alternators 1-4
    float altitude, verticalSpeed, heading, airspeed, course;
    int32_t throttleArm, master, headingLock, nav1Lock, approachHold, backcourseHold, altitudeLock,
        verticalHold, airspeedHold, partialPanelElectrical, partialPanelAvionics;
};
MultiRecord ParseMultiRecord(const uint8_t* bytes);  // 92 bytes, little-endian 4-byte fields

bool IsMultiPowered(const MultiRecord& record);
bool IsMultiFailed(const MultiRecord& record);

// The mode that selector bits (byte 1 of an input or feature report, bits 0-4) name: exactly one
// bit set names its position; none or several (a selector between two positions) keep `current`.
uint8_t ModeFromSelector(uint8_t selectorBits, uint8_t current);

struct MultiEventSend {
    MultiEvent event;
    uint32_t data;
    bool operator==(const MultiEventSend&) const = default;
};

// One control an input report acted on, whatever that control is bound to.
struct MultiControlAct {
    enum class Control : uint8_t {
        KnobIncrease, KnobDecrease, Button, AutoThrottle, FlapsUp, FlapsDown, TrimDown, TrimUp
    };
    Control control;
    uint8_t index = 0;  // a Button's lamp bit (0 AP ... 7 REV); the AutoThrottle's new position (1 ARM)
    bool operator==(const MultiControlAct&) const = default;
};
struct MultiControls {
    uint8_t mode;  // the device's mode after the report
    std::vector<MultiControlAct> acts;  // in the order the panel acts on them
};
// One input report of kMultiInputReportBytes or more, against the one before it, for a device in
// `mode`. Buttons, encoder, flaps and trim act on the press, the auto-throttle switch on any
// move. The knob and the buttons need a powered, working autopilot.
MultiControls DecodeMultiControls(const uint8_t* previous, const uint8_t* current, uint8_t mode,
                                  const MultiRecord& record);
// The built-in event of one act for a device in `mode`; nothing for an auto-throttle switch moved
// to the position the simulator reports already.
std::optional<MultiEventSend> BuiltInMultiEvent(const MultiControlAct& act, uint8_t mode, const MultiRecord& record);

struct MultiInput {
    uint8_t mode;  // the device's mode after the report
    std::vector<MultiEventSend> events;
};
// The built-in events of one input report: DecodeMultiControls, each act's BuiltInMultiEvent.
MultiInput DecodeMultiInput(const uint8_t* previous, const uint8_t* current, uint8_t mode, const MultiRecord& record);

using MultiDigits = std::array<uint8_t, 5>;
MultiDigits AltitudeDigits(float x, bool failed);
MultiDigits VerticalSpeedDigits(float x, bool failed);
MultiDigits ThreeDigits(float x, bool failed);

// The display report for a device in `mode`: blank when unpowered or failed, lamps only when
// neither.
std::array<uint8_t, kMultiDisplayReportBytes> FormatMultiDisplays(uint8_t mode, const MultiRecord& record);
std::array<uint8_t, kMultiClosedReportBytes> ClosedMultiDisplays();

// A report as a device of `featureLength` bytes takes it: cut to that length, or padded with
// zeros. A device shorter than 12 bytes thus shows its digits without the lamps.
std::vector<uint8_t> FitMultiReport(const uint8_t* bytes, size_t count, size_t featureLength);
