// The client events already mapped, by simulator event name. Names compare with ASCII letters
// folded, so "adf1_whole_inc" and "ADF1_WHOLE_INC" are one entry.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "support/ascii_case.h"

using EventNameTable = std::map<std::string, uint32_t, AsciiCaseLess>;
