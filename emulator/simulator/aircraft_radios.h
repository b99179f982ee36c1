// The emulated aircraft's radios: COM1/2, NAV1/2 with their DME, ADF1 and the transponder, kept
// in the simulator's variables in one natural unit each and tuned by the client events a radio
// panel or the joystick's text pages send.
//
// Natural units (what `set` in a scenario and GetVariable use):
//   COM and NAV frequencies  MHz                  COM 118.000-136.975 in 25 kHz steps
//                                                 NAV 108.00-117.95 in 50 kHz steps
//   ADF frequencies          kHz                  190.0-1799.9 in 0.1 kHz steps
//   "ADF RADIAL:1"           degrees              as set; the station's bearing from the aircraft
//   "ADF SOUND:1"            0 or 1               the ident heard
//   "NAV DME:1", ":2"        nautical miles       negative: no DME station received
//   "NAV DMESPEED:1", ":2"   knots                negative: no DME station received
//   transponder code         the code as written  1200 (four digits 0-7)
#pragma once

#include <string>
#include <vector>

#include "emulator/simulator/aircraft_variables.h"

namespace emulator {

// A freshly started single-engine aircraft on the ground: radios tuned with a DME station
// received on each NAV, battery, alternator and avionics on, every radio available,
// retractable gear down, and the annunciators' values (aircraft_annunciators.h). Variables not
// listed read as 0.
Variables AircraftAtStart();

// Carries out a radio client event (names compare without regard to ASCII case) on the
// variables and returns what changed; any other event changes nothing. The whole and fraction
// steps tune the standby frequency. A frequency outside its band or between two channels is
// first brought to the band and down to a channel, as the radio's tuner would; a transponder
// digit 8 or 9 steps as a 7. RADIO_ADF_IDENT_TOGGLE turns the ADF's ident sound on or off.
std::vector<VariableChange> ApplyRadioEvent(const std::string& event, Variables& variables);

// Hz in one natural unit of a radio frequency variable: 1e6 for COM and NAV (held in MHz), 1e3
// for ADF (held in kHz); 0 for any other variable.
double FrequencyHzPerNaturalUnit(const std::string& variable);

}  // namespace emulator
