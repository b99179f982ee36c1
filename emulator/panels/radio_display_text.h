// The radio panel's display report as a person reads it: "118.50 121.90 | 110.50 113.90".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Each display's five positions: a digit (with its decimal point), a blank as ' ', the DME
// mark as '-'. Upper active, upper standby, "|", lower active, lower standby.
std::string RadioDisplayText(const std::vector<uint8_t>& report);
