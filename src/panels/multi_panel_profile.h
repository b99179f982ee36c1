// The multi panel flying an aircraft through its profile: a control the profile binds runs its
// script instead of sending its built-in event, a display it binds shows its value in its format,
// a lamp it binds is lit while its condition is not 0; everything it leaves unbound keeps the
// panel's built-in behaviour. Pure: the caller runs the scripts and evaluates the expressions
// (over the profile's registry) through the callbacks it hands in.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "panels/multi_panel_report.h"
#include "profiles/aircraft_profile.h"
#include "profiles/display_format.h"
#include "profiles/knob_acceleration.h"
#include "profiles/profile_actions.h"

using ProfileScriptRunner = std::function<std::vector<ProfileAction>(const ProfileScript&)>;
using ProfileExpressionEvaluator = std::function<double(const ProfileScript&)>;

// The knob's acceleration state on one device, one per mode: each mode's knob is a knob of its
// own. Made from the profile's acceleration as first needed; whoever keeps it forgets it when the
// profile changes.
using MultiKnobAccelerators = std::array<std::optional<KnobAccelerator>, kMultiModes>;

struct MultiProfileInput {
    std::vector<MultiEventSend> events;   // the built-in events of the controls the profile leaves unbound
    std::vector<ProfileAction> actions;   // what the bound controls' scripts ask, in the controls' order
};

// What the controls one input report acted on do under the profile. previousMode is the device's
// mode before the report: a knob turned in a mode just selected starts without acceleration.
// tick is the millisecond clock at the report, which acceleration measures detents by.
MultiProfileInput DecideMultiProfileInput(uint8_t previousMode, const MultiControls& controls,
                                          const MultiRecord& record, const MultiPanelProfile& profile,
                                          MultiKnobAccelerators& knobs, uint32_t tick, const ProfileScriptRunner& run);

// A profile display's positions as the panel's digit codes. The panel has no decimal points: a
// point in the format is not shown.
MultiDigits MultiDigitsOf(const DisplayCells& cells);

// The display report of a device in `mode`, with the profile's displays and lamps in place of the
// built-in ones they bind. Unpowered or failed, it is blank and dark as the built-in report is.
std::array<uint8_t, kMultiDisplayReportBytes> FormatMultiProfileDisplays(uint8_t mode, const MultiRecord& record,
                                                                         const MultiPanelProfile& profile,
                                                                         const ProfileExpressionEvaluator& evaluate);
