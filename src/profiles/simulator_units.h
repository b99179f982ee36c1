// The unit names the simulator accepts after a variable's name, "(A:AIRSPEED INDICATED, knots)":
// a profile check names a unit outside them, which the simulator would refuse or read as nothing.
#pragma once

#include <string_view>

// Whether the simulator knows a unit of this name. ASCII letter case is ignored and blanks around
// the name do not count; blanks inside it do ("feet per minute", not "feetperminute").
bool IsSimulatorUnit(std::wstring_view unit);
