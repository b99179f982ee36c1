// One aircraft profile as the panels look it up: for every panel, every control's script, every
// display's value and format, and every lamp's condition, in the simulator's gauge dialect. Plain
// data indexed by the panels' own enumerations, so a panel finds its binding with two array
// look-ups and no text; scripts stay text, run by the gauge engine's evaluator.
// A binding that is not bound keeps the panel's built-in behaviour.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "panels/backlit_lamps.h"
#include "profiles/display_format.h"
#include "profiles/knob_acceleration.h"

// A script (a control's action) or an expression (a display's value, a lamp's condition).
struct ProfileScript {
    bool bound = false;   // written in the profile; an empty text is bound and does nothing
    std::wstring text;
    int line = 0;         // of the element that holds it, counted from 1
    bool parses = true;   // the dialect reads it as written (else the profile has a finding for it)
    bool operator==(const ProfileScript&) const = default;
};

struct ProfileKnob {
    ProfileScript increment;
    ProfileScript decrement;
    // Without it the knob keeps the built-in filter; with it every detent takes the steps it gives
    // (a step of n runs the knob's script, or sends its built-in event, n times).
    std::optional<KnobAcceleration> acceleration;
    bool operator==(const ProfileKnob&) const = default;
};

struct ProfileDisplay {
    ProfileScript value;
    DisplayFormat format;  // the profile's, or kDefaultDisplayPattern's when it gave none
    bool operator==(const ProfileDisplay&) const = default;
};

// ---- radio panel: per half (upper, lower) and selector position -------------------------------
inline constexpr size_t kRadioHalves = 2;              // 0 upper, 1 lower
inline constexpr size_t kRadioPositions = 7;           // COM1 COM2 NAV1 NAV2 ADF DME XPDR, as RadioMode
extern const wchar_t* const kRadioHalfNames[kRadioHalves];        // "Upper", "Lower"
extern const wchar_t* const kRadioPositionNames[kRadioPositions];

struct RadioPositionProfile {
    ProfileKnob outerKnob;  // the large knob: the whole-number part
    ProfileKnob innerKnob;  // the small knob: the fraction part
    ProfileScript actStby;  // the ACT/STBY button's press
    ProfileDisplay activeDisplay;
    ProfileDisplay standbyDisplay;
    bool operator==(const RadioPositionProfile&) const = default;
};

struct RadioPanelProfile {
    std::array<std::array<RadioPositionProfile, kRadioPositions>, kRadioHalves> positions;  // [half][RadioMode]
    bool operator==(const RadioPanelProfile&) const = default;
};

// ---- multi panel ------------------------------------------------------------------------------
inline constexpr size_t kMultiModes = 5;    // ALT VS IAS HDG CRS, as MultiMode
inline constexpr size_t kMultiButtons = 8;  // AP HDG NAV IAS ALT VS APR REV, in the lamp byte's bit order
extern const wchar_t* const kMultiModeNames[kMultiModes];
extern const wchar_t* const kMultiButtonNames[kMultiButtons];

struct MultiModeProfile {
    ProfileKnob knob;
    ProfileDisplay upperDisplay;
    ProfileDisplay lowerDisplay;
    bool operator==(const MultiModeProfile&) const = default;
};

struct MultiButtonProfile {
    ProfileScript press;
    ProfileScript lamp;  // lit while the expression is not 0
    bool operator==(const MultiButtonProfile&) const = default;
};

struct MultiPanelProfile {
    std::array<MultiModeProfile, kMultiModes> modes;        // by MultiMode
    std::array<MultiButtonProfile, kMultiButtons> buttons;  // by lamp bit
    ProfileScript flapsUp, flapsDown;
    ProfileScript trimUp, trimDown;  // the trim wheel: the ways that send the built-in trim up and down
    ProfileScript autoThrottleOn, autoThrottleOff;
    bool operator==(const MultiPanelProfile&) const = default;
};

// ---- switch panel -----------------------------------------------------------------------------
inline constexpr size_t kPanelSwitches = 13;
inline constexpr size_t kMagnetoPositions = 5;  // OFF R L BOTH START, the rotary's positions 1-5
inline constexpr size_t kGearLamps = 3;         // center, left, right, as the lamp byte's bits
extern const wchar_t* const kPanelSwitchNames[kPanelSwitches];
extern const wchar_t* const kMagnetoPositionNames[kMagnetoPositions];
extern const wchar_t* const kGearLampNames[kGearLamps];

// The toggle switches, in the order of the input report's bits.
enum PanelSwitch : uint8_t {
    kSwitchMasterBattery,
    kSwitchMasterAlternator,
    kSwitchAvionicsMaster,
    kSwitchFuelPump,
    kSwitchDeIce,
    kSwitchPitotHeat,
    kSwitchCowlFlaps,
    kSwitchPanelLights,
    kSwitchBeaconLights,
    kSwitchNavLights,
    kSwitchStrobeLights,
    kSwitchTaxiLights,
    kSwitchLandingLights,
};

struct SwitchProfile {
    ProfileScript on;
    ProfileScript off;
    bool operator==(const SwitchProfile&) const = default;
};

struct GearLampProfile {
    ProfileScript green;  // lit while the expression is not 0
    ProfileScript red;
    bool operator==(const GearLampProfile&) const = default;
};

struct SwitchPanelProfile {
    std::array<SwitchProfile, kPanelSwitches> switches;     // by PanelSwitch
    std::array<ProfileScript, kMagnetoPositions> magneto;   // the script of each position turned to
    ProfileScript gearUp, gearDown;
    std::array<GearLampProfile, kGearLamps> gearLamps;
    bool operator==(const SwitchPanelProfile&) const = default;
};

// ---- backlit panel ----------------------------------------------------------------------------
struct BacklitPanelProfile {
    // A lamp function's condition, in place of its built-in rule; where and in which colour it
    // shows stays the lamp programming's.
    std::array<ProfileScript, kLampFunctionCount> conditions;  // by LampFunction
    bool operator==(const BacklitPanelProfile&) const = default;
};

struct AircraftProfile {
    std::vector<std::wstring> titles;  // the Match Title substrings, none empty
    RadioPanelProfile radio;
    MultiPanelProfile multi;
    SwitchPanelProfile switches;
    BacklitPanelProfile backlit;
    bool operator==(const AircraftProfile&) const = default;
};

// Every script and expression of the profile, bound or not, panel by panel in the order above.
void ForEachProfileScript(const AircraftProfile& profile, const std::function<void(const ProfileScript&)>& visit);

// The index of a name in one of the tables above, ASCII letter case ignored; nothing when absent.
std::optional<size_t> FindProfileName(const wchar_t* const* names, size_t count, std::wstring_view name);
