// The switch panel under an aircraft profile, as pure rules: which of an input report's built-in
// events still go and which of the profile's scripts run in their place, and the gear lamps with
// the profile's conditions. Without a profile (null) both are the built-in rules exactly.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "panels/switch_panel_report.h"
#include "profiles/aircraft_profile.h"

struct SwitchInputDecision {
    // The built-in events of the controls whose present position the profile leaves unbound.
    std::vector<SwitchEventSend> events;
    // The bound scripts of the controls the report moved, in the report's order: the toggle
    // switches in PanelSwitch order, the magneto, the gear lever. They point into the profile.
    std::vector<const ProfileScript*> scripts;
};

// A toggle switch's On or Off stands in for its built-in rule while the switch stands that way:
// its script runs when the switch is turned so (the report before the first of a device counts
// as all off), and the built-in events for that position (following the aircraft, or setting
// it) are not sent. A magneto position's script runs when the rotary is turned to it, in place
// of the four magneto events; the gear lever's Up and Down in place of the gear events.
SwitchInputDecision DecideSwitchInput(const SwitchPanelProfile* profile, const uint8_t* previous,
                                      const uint8_t* current, const SwitchRecord& record);

// A bound gear lamp is lit while its expression is not 0; an unbound one keeps the built-in rule.
// The built-in power rule stands over both: without battery or alternator every lamp is dark.
// Nothing (the lamps are left as they are) only for a gear that does not retract and a profile
// that binds none of the six lamps; with one bound, the unbound ones of such a gear are dark.
std::optional<uint8_t> DecideGearLamps(const SwitchPanelProfile* profile, const SwitchRecord& record,
                                       const std::function<double(const ProfileScript&)>& evaluate);
