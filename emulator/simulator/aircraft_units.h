// Converts the emulated aircraft's variables from their natural unit (aircraft_radios.h,
// aircraft_autopilot.h) into the units a data definition names, as a simulator delivers them.
#pragma once

#include <string>

namespace emulator {

// The value of a variable, held in its natural unit, in the units a data definition names
// (compared without regard to ASCII case):
//   radio frequencies  "Frequency BCD16", "Frequency ADF BCD32", "MHz", "kHz", "Hz"
//   bearings           "radians" or "degrees" ("AUTOPILOT HEADING LOCK DIR", "NAV OBS:1"/":2",
//                      "ADF RADIAL:1")
//   any variable       "BCO16": the whole number's last four digits, one per nibble
// Any other unit or variable ("Bool", "Feet", "nmiles", "Knots", ...) delivers the value as it is.
double ValueInUnits(const std::string& variable, double value, const std::string& units);

}  // namespace emulator
