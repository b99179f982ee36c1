// The backlit panel under an aircraft profile, as a pure rule: the conditions of the lamp
// functions the profile binds, in place of their built-in rules.
#pragma once

#include <functional>

#include "panels/backlit_lamps.h"
#include "profiles/aircraft_profile.h"

// A bound function is lit while its condition is not 0; the others keep their rules. Only the
// functions this panel shows somewhere are evaluated.
LampConditions DecideBacklitConditions(const BacklitPanelProfile& profile, const LampConfig& config,
                                       const std::function<double(const ProfileScript&)>& evaluate);
