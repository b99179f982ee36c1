// The radio panel's reports and displays, as pure rules: the input report layout, the state of
// the two radio modules, the data record the panel asks the simulator for, which client events
// a report sends, and the digit codes of the four five-digit displays.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "panels/encoder_filter.h"

// Modes of a radio module, the positions of its selector.
enum RadioMode : uint8_t { kCom1, kCom2, kNav1, kNav2, kAdf, kDme, kXpdr, kNoMode };

// Display digit codes.
inline constexpr uint8_t kDigitBlank = 0xFF;
inline constexpr uint8_t kDigitPoint = 0xD0;  // added to a digit: the digit and a decimal point
inline constexpr uint8_t kDigitMark = 0xE0;   // around the DME number while its button is held

inline constexpr size_t kRadioRecordBytes = 120;
inline constexpr size_t kRadioDisplayReportBytes = 21;

// One module's part of RadioDeviceState: bytes 0-7 upper module, 8-15 lower module.
enum RadioModuleByte : size_t {
    kModeByte,
    kButtonByte,
    kWholeIncByte,
    kWholeDecByte,
    kFractIncByte,
    kFractDecByte,
    kDmeSelectionByte,    // 1 = DME 1, 0 = DME 2
    kTransponderPairByte  // 1 = thousands/hundreds, 0 = tens/units
};
inline constexpr size_t kUpperModule = 0;
inline constexpr size_t kLowerModule = 8;

using RadioDeviceState = std::array<uint8_t, 16>;

// A fresh device: DME 1 selected on both modules, everything else 0.
RadioDeviceState NewRadioDeviceState();

// The record of the panel's data definition: power block, frequencies, DME, status values.
struct RadioRecord {
    int32_t power[7];  // avionics master, circuit avionics, battery, alternators 1-4
    int32_t comActive[2], comStandby[2], navActive[2], navStandby[2];
    int32_t adfActive, adfStandby, transponder;
    float dme[2], dmeSpeed[2];
    int32_t partialPanelElectrical, comStatus[2], navStatus[2], adfStatus, partialPanelTransponder,
        partialPanelAvionics;
};
RadioRecord ParseRadioRecord(const uint8_t* bytes);  // 120 bytes, little-endian 4-byte fields

bool IsPowered(const RadioRecord& record);
// A mode whose status variable holds 1 or 2 is unavailable.
bool IsModeUnavailable(const RadioRecord& record, uint8_t mode);

// Bytes 1-3 of an input or feature report into the state; the DME and transponder choices stay.
void DecodeRadioInput(uint8_t b1, uint8_t b2, uint8_t b3, RadioDeviceState& state);

// The knob filter for one report: false when the report is dropped.
bool AcceptRadioReport(const uint8_t* previous, const uint8_t* current, std::array<EncoderFilter, 4>& filters,
                       uint32_t now);
std::array<EncoderFilter, 4> NewRadioEncoderFilters();

// What a decoded report asks the simulator for, as slots of the panel's event tables. Also
// flips the DME selection and the transponder pair in the state as the buttons ask.
enum RadioEventRow : uint8_t { kWholeIncRow, kWholeDecRow, kFractIncRow, kFractDecRow, kSwapRow };
enum RadioTransponderEvent : uint8_t {
    kXpndr1000Inc, kXpndr1000Dec, kXpndr100Inc, kXpndr100Dec, kXpndr10Inc, kXpndr10Dec, kXpndr1Inc, kXpndr1Dec
};
struct RadioEventSlot {
    bool transponder;  // false: row x mode of the event table; true: the transponder event
    uint8_t row;       // RadioEventRow or RadioTransponderEvent
    uint8_t mode;
    bool operator==(const RadioEventSlot&) const = default;
};
std::vector<RadioEventSlot> RadioEventsFor(RadioDeviceState& state, const RadioRecord& record);

// The controls of one module, as a profile names them: the outer (whole-number) and inner
// (fraction) knob each way, and the ACT/STBY button.
enum class RadioControl : uint8_t { ActStby, OuterIncrement, OuterDecrement, InnerIncrement, InnerDecrement };
// The controls a decoded report moves on a module, in the order the module acts on them: the
// transponder's knobs step before its button swaps the digit pair they step.
std::vector<RadioControl> MovedRadioControls(const RadioDeviceState& state, size_t module);
// What one moved control does by itself in the module's mode: its event, or nothing when it only
// flips the DME selection or the transponder pair in the state (or does nothing in that mode).
std::optional<RadioEventSlot> BuiltInRadioControl(RadioDeviceState& state, size_t module, RadioControl control);

// The 21-byte display report for a state; the blank report when the record is not powered.
std::array<uint8_t, kRadioDisplayReportBytes> FormatRadioDisplays(const RadioDeviceState& state,
                                                                  const RadioRecord& record);
std::array<uint8_t, kRadioDisplayReportBytes> BlankRadioDisplays();

std::array<uint8_t, 5> Bcd16Digits(uint32_t value);
std::array<uint8_t, 5> Bcd32Digits(uint32_t value);
std::array<uint8_t, 5> DecimalDigits(float value);
