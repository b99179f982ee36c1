// The backlit panel's feature reports as a person reads them. A lamp report (id 0xB8) is the 24
// positions in order, each '.' (off), 'G' (green), 'R' (red) or 'A' (amber), in groups of eight:
// "........ ...R.... ........". The start report is "start"; anything else "?" and its bytes in
// hex.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::string BacklitLampText(const std::vector<uint8_t>& report);
