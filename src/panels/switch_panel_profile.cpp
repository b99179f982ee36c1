/*
 * Decides what the switch panel does when an aircraft profile binds scripts to its switches and
 * gear lamps. DecideSwitchInput takes the built-in events that DecodeSwitchInput finds and drops
 * each one whose binding, found by BindingOf from the panel's current position, is bound. It then
 * collects the bound scripts of toggles that changed, of a magneto turned onto a position and of a
 * moved gear lever. DecideGearLamps keeps the built-in lamp rule unless some lamp condition is
 * bound; in that case it evaluates the bound conditions lamp by lamp, and unbound lamps keep the
 * built-in answer.
 */
#include "panels/switch_panel_profile.h"

#include "profiles/profile_actions.h"

namespace {

// The toggle switches' bits follow PanelSwitch: byte 1 bits 0-7, then byte 2 bits 0-4.
bool SwitchOn(const uint8_t* report, size_t toggle) { return (report[1 + toggle / 8] >> (toggle % 8)) & 1; }

const ProfileScript& PositionBinding(const SwitchProfile& toggle, const uint8_t* current, PanelSwitch which) {
    // The on script when the switch stands on in `current`, otherwise the off script.
    return SwitchOn(current, which) ? toggle.on : toggle.off;
}

// The binding that stands in for a built-in event while the panel stands as in `current`.
const ProfileScript& BindingOf(const SwitchPanelProfile& profile, SwitchEvent event, const uint8_t* current) {
    const auto toggle = [&](PanelSwitch which) -> const ProfileScript& {
        return PositionBinding(profile.switches[which], current, which);
    };
    switch (event) {
    case kGearUp: return profile.gearUp;
    case kGearDown: return profile.gearDown;
    case kToggleMasterBattery: return toggle(kSwitchMasterBattery);
    case kToggleAlternator1: case kToggleAlternator2: case kToggleAlternator3: case kToggleAlternator4:
        // All four alternator events share the master alternator switch's binding, and the four
        // fuel pumps and four cowl flaps below likewise share one switch each.
        return toggle(kSwitchMasterAlternator);
    case kAvionicsMasterSet: return toggle(kSwitchAvionicsMaster);
    case kToggleFuelPump1: case kToggleFuelPump2: case kToggleFuelPump3: case kToggleFuelPump4:
        return toggle(kSwitchFuelPump);
    case kAntiIceSet: return toggle(kSwitchDeIce);
    case kPitotHeatToggle: return toggle(kSwitchPitotHeat);
    case kCowlFlap1Set: case kCowlFlap2Set: case kCowlFlap3Set: case kCowlFlap4Set: return toggle(kSwitchCowlFlaps);
    case kPanelLightsToggle: return toggle(kSwitchPanelLights);
    case kToggleBeaconLights: return toggle(kSwitchBeaconLights);
    case kToggleNavLights: return toggle(kSwitchNavLights);
    case kStrobesToggle: return toggle(kSwitchStrobeLights);
    case kToggleTaxiLights: return toggle(kSwitchTaxiLights);
    case kLandingLightsToggle: return toggle(kSwitchLandingLights);
    case kMagneto1Set: case kMagneto2Set: case kMagneto3Set: case kMagneto4Set:
    // Magneto events fall through to the position table below.
    case kSwitchEventCount: break;
    }
    // The magneto events go only when the rotary stands on a position.
    return profile.magneto[MagnetoPosition(current) - 1];
}

void RunIfBound(const ProfileScript& script, std::vector<const ProfileScript*>& scripts) {
    // Unbound scripts are skipped, so a switch with no binding adds nothing.
    if (script.bound) scripts.push_back(&script);
}

}  // namespace

SwitchInputDecision DecideSwitchInput(const SwitchPanelProfile* profile, const uint8_t* previous,
                                      const uint8_t* current, const SwitchRecord& record) {
    SwitchInputDecision decision;
    for (const SwitchEventSend& send : DecodeSwitchInput(previous, current, record)) {
        // An event is dropped only when its binding is bound; with no profile every built-in event
        // is kept.
        if (!profile || !BindingOf(*profile, send.event, current).bound) decision.events.push_back(send);
    }
    if (!profile) return decision;

    for (size_t toggle = 0; toggle < kPanelSwitches; ++toggle) {
        // Only toggles whose bit differs between the two reports run a script, the one for their
        // new position; toggle 10, for example, is read from byte 2 bit 2.
        if (SwitchOn(previous, toggle) == SwitchOn(current, toggle)) continue;
        RunIfBound(PositionBinding(profile->switches[toggle], current, static_cast<PanelSwitch>(toggle)),
                   decision.scripts);
    }
    // A result of 0 means the rotary did not move onto a position and no script runs; otherwise
    // position p picks magneto[p - 1].
    if (const int magneto = MagnetoTurnedTo(previous, current)) RunIfBound(profile->magneto[magneto - 1], decision.scripts);
    if (const std::optional<SwitchEvent> lever = GearLeverMoved(previous, current)) {
        RunIfBound(*lever == kGearUp ? profile->gearUp : profile->gearDown, decision.scripts);
    }
    return decision;
}

std::optional<uint8_t> DecideGearLamps(const SwitchPanelProfile* profile, const SwitchRecord& record,
                                       const std::function<double(const ProfileScript&)>& evaluate) {
    bool anyBound = false;
    if (profile) {
        // One bound green or red condition on any leg switches the whole panel to profile lamps.
        for (const GearLampProfile& lamp : profile->gearLamps) anyBound = anyBound || lamp.green.bound || lamp.red.bound;
    }
    // With no profile or no bound condition the built-in rule decides, and it may leave the lamps
    // undecided.
    if (!anyBound) return SwitchGearLamps(record);
    // When the lamps are unpowered they are all off, whatever the conditions say.
    if (!SwitchLampsPowered(record)) return 0;

    // Unbound sides fall back on this built-in byte, taken as 0 when the rule gives none.
    const uint8_t builtIn = SwitchGearLamps(record).value_or(0);
    uint8_t lamps = 0;
    for (size_t leg = 0; leg < kGearLamps; ++leg) {
        // Each leg has a green bit, kGearCenterDown shifted by the leg index, and a red bit,
        // kGearCenterTransit shifted the same way.
        const struct {
            const ProfileScript& condition;
            uint8_t bit;
        } sides[] = {{profile->gearLamps[leg].green, static_cast<uint8_t>(kGearCenterDown << leg)},
                     {profile->gearLamps[leg].red, static_cast<uint8_t>(kGearCenterTransit << leg)}};
        for (const auto& side : sides) {
            // A bound condition decides through LightsLamp applied to its evaluated value.
            const bool lit = side.condition.bound ? LightsLamp(evaluate(side.condition)) : (builtIn & side.bit) != 0;
            if (lit) lamps |= side.bit;
        }
    }
    return lamps;
}
