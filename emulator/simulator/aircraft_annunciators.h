// The emulated aircraft's annunciator values: what a backlit indicator panel reads (engines,
// fire, oil and fuel, fuel tanks, gear, lights, warnings, radios' sounds). No client event
// changes them; a scenario sets them (`set "ENG ON FIRE:1" 1`).
//
// Natural units (what `set` in a scenario and GetVariable use):
//   "GEAR TOTAL PCT EXTENDED", "CANOPY OPEN", "ROTOR RPM PCT"   fraction 0 to 1
//   oil and fuel pressures  psi;  oil temperatures  Celsius;  "SUCTION PRESSURE"  inHg
//   fuel quantities and capacities  gallons;  "NUMBER OF ENGINES"  count;  "ENGINE TYPE"  0 piston,
//   1 jet, 3 helicopter;  switches, sounds, fire and warnings  0 or 1
#pragma once

#include "emulator/simulator/aircraft_radios.h"

namespace emulator {

// A healthy single-engine piston aircraft with fixed gear, on the ground: no warning would light.
Variables AnnunciatorsAtStart();

}  // namespace emulator
