// The emulated aircraft's electrical systems, fuel pumps, anti-ice, pitot heat, cowl flaps,
// lights, magnetos and landing gear, kept in the simulator's variables and changed by the client
// events a switch panel sends, as a simulator carries them out.
//
// Natural units (what `set` in a scenario and GetVariable use):
//   "ELECTRICAL MASTER BATTERY", "GENERAL ENG MASTER ALTERNATOR:1-4", "AVIONICS MASTER SWITCH",
//   "GENERAL ENG FUEL PUMP SWITCH:1-4", "PANEL ANTI ICE SWITCH", "PITOT HEAT",
//   "LIGHT PANEL", "LIGHT BEACON", "LIGHT NAV", "LIGHT STROBE", "LIGHT TAXI", "LIGHT LANDING"
//                                           0 or 1
//   "RECIP ENG COWL FLAP POSITION:1-4"     percent      0 (the set events' 0) to 100 (16383)
//   "MAGNETO SWITCH:1-4"                   position     0 to 4 (off, right, left, both, start)
//   "IS GEAR RETRACTABLE"                  0 or 1
//   "GEAR HANDLE POSITION"                 0 (up) or 1 (down)
//   "GEAR CENTER/LEFT/RIGHT POSITION"      fraction     0 (retracted) to 1 (down and locked)
//   "EMULATOR GEAR TRAVEL FRAMES"          frames       the travel's length; below 1: kGearTravelFrames
#pragma once

#include <string>
#include <vector>

#include "emulator/simulator/aircraft_radios.h"

namespace emulator {

// Frames the gear takes from one end of its travel to the other, unless a scenario sets
// "EMULATOR GEAR TRAVEL FRAMES" (whole frames, at least 1) to watch the lamps while it travels.
inline constexpr int kGearTravelFrames = 4;

// Carries out a switch panel client event (names compare without regard to ASCII case) on the
// variables and returns what changed; any other event changes nothing. The toggles flip their
// system, the set events take their data; GEAR_UP and GEAR_DOWN move only the handle of a
// retractable gear: the legs follow it frame by frame (AdvanceGear).
std::vector<VariableChange> ApplySystemsEvent(const std::string& event, uint32_t data, Variables& variables);

// One simulation frame of the gear: each leg moves a step of its travel towards the handle.
std::vector<VariableChange> AdvanceGear(Variables& variables);

}  // namespace emulator
