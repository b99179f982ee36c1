// The emulated aircraft's radios: COM1/2, NAV1/2, ADF1 and the transponder, kept in the
// simulator's variables in one natural unit each, tuned by the client events a radio panel
// sends, and converted into the units a data definition asks for.
//
// Natural units (what `set` in a scenario and GetVariable use):
//   COM and NAV frequencies  MHz                  COM 118.000-136.975 in 25 kHz steps
//                                                 NAV 108.00-117.95 in 50 kHz steps
//   ADF frequencies          kHz                  190.0-1799.9 in 0.1 kHz steps
//   transponder code         the code as written  1200 (four digits 0-7)
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/ascii_case.h"

namespace emulator {

using Variables = std::map<std::string, double, AsciiCaseLess>;

// A freshly started single-engine aircraft: radios tuned, battery, alternator and avionics on,
// every radio available, retractable gear down, and the annunciators' values
// (aircraft_annunciators.h). Variables not listed read as 0.
Variables AircraftAtStart();

struct VariableChange {
    std::string name;
    double before;
    double after;
};

// A variable's value, 0 when the aircraft has none of that name.
double ReadVariable(const Variables& variables, const char* name);
// Sets a variable and records the change; a value it already has changes nothing.
void WriteVariable(Variables& variables, const char* name, double value, std::vector<VariableChange>& changes);

// Carries out a radio client event (names compare without regard to ASCII case) on the
// variables and returns what changed; any other event changes nothing. The whole and fraction
// steps tune the standby frequency. A frequency outside its band or between two channels is
// first brought to the band and down to a channel, as the radio's tuner would; a transponder
// digit 8 or 9 steps as a 7.
std::vector<VariableChange> ApplyRadioEvent(const std::string& event, Variables& variables);

// The value of a variable, held in its natural unit, in the units a data definition names:
// "Frequency BCD16", "Frequency ADF BCD32", "BCO16", "MHz", "kHz" and "Hz" are converted;
// any other unit ("Bool", "ENUM", "nmiles", "Knots", ...) delivers the value as it is.
double ValueInUnits(const std::string& variable, double value, const std::string& units);

}  // namespace emulator
