// The multi panel's display report as a person reads it: "ALT 12300 | VS -1500 | AP HDG".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Each display's five positions: a digit, '-' for the minus sign, ' ' for a blank, '_' for the
// code a device is left with as it closes. Both displays are lit only in the ALT and VS modes,
// which show the altitude above the vertical speed: then they are labelled "ALT" and "VS";
// otherwise the upper display (airspeed, heading or course) and the lower one stand unlabelled.
// After the last "|", the names of the lit lamps: AP HDG NAV IAS ALT VS APR REV.
std::string MultiDisplayText(const std::vector<uint8_t>& report);
