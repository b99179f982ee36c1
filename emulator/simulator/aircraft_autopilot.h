// The emulated aircraft's autopilot, flaps and pitch trim, kept in the simulator's variables
// and changed by the client events a multi panel or the joystick's text pages send, as a
// simulator carries them out.
//
// Natural units (what `set` in a scenario and GetVariable use):
//   "AUTOPILOT ALTITUDE LOCK VAR"   feet         0 to 99900, steps of 100
//   "AUTOPILOT VERTICAL HOLD VAR"   feet/minute  -9900 to 9900, steps of 100
//   "AUTOPILOT AIRSPEED HOLD VAR"   knots        0 to 999, steps of 1
//   "AUTOPILOT HEADING LOCK DIR"    degrees      0 to 359, steps of 1 around the circle
//   "NAV OBS:1"                     degrees      likewise
//   "FLAPS HANDLE INDEX"            detent       0 (up) to 3 (full)
//   "FLAPS HANDLE PERCENT"          percent      the detent's share of full, follows the index
//   "ELEVATOR TRIM PCT"             percent      -100 (nose down) to 100 (nose up), steps of 1
//   the engaged modes               0 or 1
#pragma once

#include <string>
#include <vector>

#include "emulator/simulator/aircraft_radios.h"

namespace emulator {

// Carries out an autopilot, flaps or trim client event (names compare without regard to ASCII
// case) on the variables and returns what changed; any other event changes nothing. The
// reference steps stop at their range's ends, except the two bearings, which go round. The mode
// events (AP_MASTER, AP_PANEL_HEADING_HOLD, AP_NAV1_HOLD, AP_APR_HOLD, AP_BC_HOLD,
// AP_PANEL_ALTITUDE_HOLD, AP_ALT_HOLD, AP_VS_HOLD, AP_PANEL_SPEED_HOLD, AUTO_THROTTLE_ARM)
// toggle their mode, whatever data comes with them; the lateral modes' _ON and _OFF events
// (AP_HDG_HOLD_ON, AP_NAV1_HOLD_ON, AP_APR_HOLD_ON, AP_BC_HOLD_ON and their _OFF) engage or
// release theirs, whatever it was, and leave the other modes as they are.
std::vector<VariableChange> ApplyAutopilotEvent(const std::string& event, Variables& variables);

}  // namespace emulator
