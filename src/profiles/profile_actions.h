// What running one of a profile's scripts asks of the simulator, in the order the script asked it:
// events to send (standard ones and the aircraft's own, with the value popped as their data),
// the aircraft's L: variables to set, and its input events to set. Running a script is pure: the
// caller sends the actions, so the same script can be tried without a simulator, and a panel's
// read thread never waits for the simulator while it evaluates.
#pragma once

#include <string>
#include <vector>

#include "gauge/gauge_variables.h"

struct ProfileAction {
    enum class Kind { Event, LocalVariable, InputEvent };
    Kind kind = Kind::Event;
    std::wstring name;   // the event's, the L: variable's (without "L:") or the input event's
    std::wstring units;  // the L: variable's, as written
    double value = 0;    // the event's data, or the value to set
    bool operator==(const ProfileAction&) const = default;
};

// Runs the script in the simulator's dialect over the profile's registry (whose L: variables are
// the simulator's: GaugeVariables::LocalVariables::Simulator). Writes to other variables stay in
// the registry, as a gauge's locals do.
std::vector<ProfileAction> RunProfileScript(const std::wstring& script, GaugeVariables& variables);

// A display's value or a lamp's condition: nothing it writes or sends reaches the simulator.
double EvaluateProfileExpression(const std::wstring& expression, GaugeVariables& variables);

// Whether a lamp's condition lights it: a number other than 0. One that is not a number lights
// nothing, as a display value that is not one shows blank.
inline bool LightsLamp(double condition) { return condition != 0 && condition == condition; }
