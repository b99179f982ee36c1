/*
 * Defines the name tables a profile uses for radio halves and positions, multi-panel modes and
 * buttons, switches, magneto positions and gear lamps, each sized by its index constant and in the
 * same order, so a name's place in its table is the array index into the profile's structures.
 * FindProfileName turns a written name into that index. ForEachProfileScript walks every script
 * slot of a profile in a fixed order, so one pass can inspect them all.
 */
#include "profiles/aircraft_profile.h"

#include "support/ascii_case.h"

// The names the panels give their parts, as a profile writes them.
const wchar_t* const kRadioHalfNames[kRadioHalves] = {L"Upper", L"Lower"};
const wchar_t* const kRadioPositionNames[kRadioPositions] = {L"COM1", L"COM2", L"NAV1", L"NAV2",
                                                             L"ADF",  L"DME",  L"XPDR"};
const wchar_t* const kMultiModeNames[kMultiModes] = {L"ALT", L"VS", L"IAS", L"HDG", L"CRS"};
const wchar_t* const kMultiButtonNames[kMultiButtons] = {L"AP", L"HDG", L"NAV", L"IAS",
                                                         L"ALT", L"VS", L"APR", L"REV"};
const wchar_t* const kPanelSwitchNames[kPanelSwitches] = {
    L"MasterBattery", L"MasterAlternator", L"AvionicsMaster", L"FuelPump",    L"DeIce",
    L"PitotHeat",     L"CowlFlaps",        L"PanelLights",    L"BeaconLights", L"NavLights",
    L"StrobeLights",  L"TaxiLights",       L"LandingLights"};
const wchar_t* const kMagnetoPositionNames[kMagnetoPositions] = {L"Off", L"Right", L"Left", L"Both", L"Start"};
const wchar_t* const kGearLampNames[kGearLamps] = {L"Center", L"Left", L"Right"};

// Linear search that returns the first matching index; for example "xpdr" in kRadioPositionNames
// gives 6. A name in no entry, or a count of 0, gives nothing.
std::optional<size_t> FindProfileName(const wchar_t* const* names, size_t count, std::wstring_view name) {
    for (size_t i = 0; i < count; ++i) {
        if (EqualsIgnoreAsciiCase(name, std::wstring_view(names[i]))) return i;
    }
    return std::nullopt;
}

// Unbound scripts are visited too, so a visitor that cares must test bound itself. Knob
// acceleration and display formats are never visited, only scripts. Each knob yields increment
// then decrement.
void ForEachProfileScript(const AircraftProfile& profile, const std::function<void(const ProfileScript&)>& visit) {
    const auto knob = [&](const ProfileKnob& k) {
        visit(k.increment);
        visit(k.decrement);
    };
    // Order within the radio panel: the upper half's seven positions, then the lower half's.
    for (const auto& half : profile.radio.positions) {
        for (const RadioPositionProfile& position : half) {
            knob(position.outerKnob);
            knob(position.innerKnob);
            visit(position.actStby);
            visit(position.activeDisplay.value);
            visit(position.standbyDisplay.value);
        }
    }
    const MultiPanelProfile& multi = profile.multi;
    for (const MultiModeProfile& mode : multi.modes) {
        knob(mode.knob);
        visit(mode.upperDisplay.value);
        visit(mode.lowerDisplay.value);
    }
    for (const MultiButtonProfile& button : multi.buttons) {
        visit(button.press);
        visit(button.lamp);
    }
    // The six multi-panel scripts that live outside any array, taken through pointers so one loop
    // visits them in this fixed order.
    for (const ProfileScript* script : {&multi.flapsUp, &multi.flapsDown, &multi.trimUp, &multi.trimDown,
                                        &multi.autoThrottleOn, &multi.autoThrottleOff}) {
        visit(*script);
    }
    for (const SwitchProfile& toggle : profile.switches.switches) {
        visit(toggle.on);
        visit(toggle.off);
    }
    for (const ProfileScript& position : profile.switches.magneto) visit(position);
    visit(profile.switches.gearUp);
    visit(profile.switches.gearDown);
    for (const GearLampProfile& lamp : profile.switches.gearLamps) {
        visit(lamp.green);
        visit(lamp.red);
    }
    for (const ProfileScript& condition : profile.backlit.conditions) visit(condition);
}
