/*
 * Maps autopilot, trim and flaps client events to a fixed effect on one variable, using a static
 * table keyed without regard to ASCII case. ApplyAutopilotEvent finds the entry and reads the
 * current value through ReadVariable. It then computes the new value according to the entry's
 * action and stores it through WriteVariable, which gathers the changes handed back to the caller.
 * Flaps are the only action that writes two variables: the detent index and the percent derived
 * from it.
 */
#include "emulator/simulator/aircraft_autopilot.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace emulator {

namespace {

// Step clamps to the range, Bearing wraps around the circle, Toggle flips between 0 and 1, Set
// writes a fixed value, and Flaps moves the lever by whole detents.
enum class Action { Step, Bearing, Toggle, Set, Flaps };

struct EventEffect {
    Action action;
    const char* variable;  // null for the flaps
    double step;           // signed; Set: the value set; Toggle ignores it
    double low;
    double high;
};

// With three detents, FLAPS HANDLE INDEX runs from 0 to 3 and each detent is a third of full
// travel.
constexpr int kFlapDetents = 3;
constexpr const char* kFlapsIndex = "FLAPS HANDLE INDEX";
constexpr const char* kFlapsPercent = "FLAPS HANDLE PERCENT";

// Built once, on the first call. AP_PANEL_ALTITUDE_HOLD and AP_ALT_HOLD carry the same effect, so
// both toggle the altitude lock.
const std::map<std::string, EventEffect, AsciiCaseLess>& Events() {
    static const std::map<std::string, EventEffect, AsciiCaseLess> table = {
        {"AP_ALT_VAR_INC", {Action::Step, "AUTOPILOT ALTITUDE LOCK VAR", 100, 0, 99900}},
        {"AP_ALT_VAR_DEC", {Action::Step, "AUTOPILOT ALTITUDE LOCK VAR", -100, 0, 99900}},
        {"AP_VS_VAR_INC", {Action::Step, "AUTOPILOT VERTICAL HOLD VAR", 100, -9900, 9900}},
        {"AP_VS_VAR_DEC", {Action::Step, "AUTOPILOT VERTICAL HOLD VAR", -100, -9900, 9900}},
        {"AP_SPD_VAR_INC", {Action::Step, "AUTOPILOT AIRSPEED HOLD VAR", 1, 0, 999}},
        {"AP_SPD_VAR_DEC", {Action::Step, "AUTOPILOT AIRSPEED HOLD VAR", -1, 0, 999}},
        {"ELEV_TRIM_UP", {Action::Step, "ELEVATOR TRIM PCT", 1, -100, 100}},
        {"ELEV_TRIM_DN", {Action::Step, "ELEVATOR TRIM PCT", -1, -100, 100}},
        {"HEADING_BUG_INC", {Action::Bearing, "AUTOPILOT HEADING LOCK DIR", 1, 0, 360}},
        {"HEADING_BUG_DEC", {Action::Bearing, "AUTOPILOT HEADING LOCK DIR", -1, 0, 360}},
        {"VOR1_OBI_INC", {Action::Bearing, "NAV OBS:1", 1, 0, 360}},
        {"VOR1_OBI_DEC", {Action::Bearing, "NAV OBS:1", -1, 0, 360}},
        {"AP_MASTER", {Action::Toggle, "AUTOPILOT MASTER", 0, 0, 1}},
        {"AP_PANEL_HEADING_HOLD", {Action::Toggle, "AUTOPILOT HEADING LOCK", 0, 0, 1}},
        {"AP_NAV1_HOLD", {Action::Toggle, "AUTOPILOT NAV1 LOCK", 0, 0, 1}},
        {"AP_APR_HOLD", {Action::Toggle, "AUTOPILOT APPROACH HOLD", 0, 0, 1}},
        {"AP_BC_HOLD", {Action::Toggle, "AUTOPILOT BACKCOURSE HOLD", 0, 0, 1}},
        {"AP_PANEL_ALTITUDE_HOLD", {Action::Toggle, "AUTOPILOT ALTITUDE LOCK", 0, 0, 1}},
        {"AP_ALT_HOLD", {Action::Toggle, "AUTOPILOT ALTITUDE LOCK", 0, 0, 1}},
        {"AP_HDG_HOLD_ON", {Action::Set, "AUTOPILOT HEADING LOCK", 1, 0, 1}},
        {"AP_HDG_HOLD_OFF", {Action::Set, "AUTOPILOT HEADING LOCK", 0, 0, 1}},
        {"AP_NAV1_HOLD_ON", {Action::Set, "AUTOPILOT NAV1 LOCK", 1, 0, 1}},
        {"AP_NAV1_HOLD_OFF", {Action::Set, "AUTOPILOT NAV1 LOCK", 0, 0, 1}},
        {"AP_APR_HOLD_ON", {Action::Set, "AUTOPILOT APPROACH HOLD", 1, 0, 1}},
        {"AP_APR_HOLD_OFF", {Action::Set, "AUTOPILOT APPROACH HOLD", 0, 0, 1}},
        {"AP_BC_HOLD_ON", {Action::Set, "AUTOPILOT BACKCOURSE HOLD", 1, 0, 1}},
        {"AP_BC_HOLD_OFF", {Action::Set, "AUTOPILOT BACKCOURSE HOLD", 0, 0, 1}},
        {"AP_VS_HOLD", {Action::Toggle, "AUTOPILOT VERTICAL HOLD", 0, 0, 1}},
        {"AP_PANEL_SPEED_HOLD", {Action::Toggle, "AUTOPILOT AIRSPEED HOLD", 0, 0, 1}},
        {"AUTO_THROTTLE_ARM", {Action::Toggle, "AUTOPILOT THROTTLE ARM", 0, 0, 1}},
        {"FLAPS_INCR", {Action::Flaps, nullptr, 1, 0, kFlapDetents}},
        {"FLAPS_DECR", {Action::Flaps, nullptr, -1, 0, kFlapDetents}},
    };
    return table;
}

}  // namespace

std::vector<VariableChange> ApplyAutopilotEvent(const std::string& event, Variables& variables) {
    std::vector<VariableChange> changes;
    const auto found = Events().find(event);
    // An unknown name returns an empty list before any variable is read.
    if (found == Events().end()) return changes;
    const EventEffect& e = found->second;
    switch (e.action) {
        case Action::Step:
            // Clamping stops the value at the range's ends: altitude 99850 plus 100 gives 99900,
            // and further increments leave it at 99900. A value that a scenario set outside the
            // range is pulled back in on the next step.
            WriteVariable(variables, e.variable, std::clamp(ReadVariable(variables, e.variable) + e.step, e.low, e.high), changes);
            break;
        case Action::Bearing: {
            // fmod keeps the sign of its first operand, so 0 minus 1 gives -1, which the next line
            // turns into 359. In the other direction, 359 plus 1 gives 0. A stored 365 plus 1
            // comes back as 6.
            const double turned = std::fmod(ReadVariable(variables, e.variable) + e.step, e.high);
            WriteVariable(variables, e.variable, turned < 0 ? turned + e.high : turned, changes);
            break;
        }
        case Action::Toggle:
            // Any nonzero value counts as engaged, so a mode that a scenario set to 0.5 toggles to
            // 0.
            WriteVariable(variables, e.variable, ReadVariable(variables, e.variable) != 0 ? 0.0 : 1.0, changes);
            break;
        case Action::Set:
            WriteVariable(variables, e.variable, e.step, changes);
            break;
        case Action::Flaps: {
            // The lever moves by detents; a handle set between two is first brought down to one.
            const double index = std::clamp(std::floor(ReadVariable(variables, kFlapsIndex)) + e.step, e.low, e.high);
            // A handle index of 1.6 floors to 1, so FLAPS_INCR gives 2 and FLAPS_DECR gives 0. At
            // 3, an increment stays at 3.
            WriteVariable(variables, kFlapsIndex, index, changes);
            // The percent follows the clamped index: detent 2 gives 2 * 100 / 3, about 66.7, and
            // detent 3 gives 100.
            WriteVariable(variables, kFlapsPercent, index * 100.0 / kFlapDetents, changes);
            break;
        }
    }
    return changes;
}

}  // namespace emulator
