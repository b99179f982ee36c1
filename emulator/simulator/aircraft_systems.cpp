/*
 * Maps switch-panel client events to their effect on the aircraft's variables and moves a
 * retractable gear over successive frames. ApplySystemsEvent looks an event up in one table,
 * case-insensitively, and turns its data into a switch, cowl flap, magneto or gear handle value,
 * returning each recorded change. Gear events only move the handle. AdvanceGear, called once per
 * frame, then steps each leg towards the handle and updates the gear's total extension. Both
 * functions share the variables map, so a gear event must come before the frames that carry the
 * legs to the new position.
 */
#include "emulator/simulator/aircraft_systems.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>

namespace emulator {

namespace {

// How an event's effect is worked out: Toggle ignores the data, SetBool, CowlFlap and Magneto take
// it, and the two gear actions move the handle.
enum class Action { Toggle, SetBool, CowlFlap, Magneto, GearUp, GearDown };

// One table entry: what to do and which variable it acts on.
struct EventEffect {
    Action action;
    const char* variable;  // null for the gear
};

constexpr double kCowlFlapsFull = 16383;
// Highest magneto position; larger event data is held to this.
constexpr int kMagnetoStart = 4;
constexpr const char* kGearRetractable = "IS GEAR RETRACTABLE";
constexpr const char* kGearHandle = "GEAR HANDLE POSITION";
constexpr const char* kGearTotalExtended = "GEAR TOTAL PCT EXTENDED";
constexpr const char* kGearLegs[] = {"GEAR CENTER POSITION", "GEAR LEFT POSITION", "GEAR RIGHT POSITION"};
constexpr const char* kGearTravel = "EMULATOR GEAR TRAVEL FRAMES";

// Built once on the first call; AsciiCaseLess lets "gear_up" find GEAR_UP.
const std::map<std::string, EventEffect, AsciiCaseLess>& Events() {
    static const std::map<std::string, EventEffect, AsciiCaseLess> table = {
        {"TOGGLE_MASTER_BATTERY", {Action::Toggle, "ELECTRICAL MASTER BATTERY"}},
        {"TOGGLE_ALTERNATOR1", {Action::Toggle, "GENERAL ENG MASTER ALTERNATOR:1"}},
        {"TOGGLE_ALTERNATOR2", {Action::Toggle, "GENERAL ENG MASTER ALTERNATOR:2"}},
        {"TOGGLE_ALTERNATOR3", {Action::Toggle, "GENERAL ENG MASTER ALTERNATOR:3"}},
        {"TOGGLE_ALTERNATOR4", {Action::Toggle, "GENERAL ENG MASTER ALTERNATOR:4"}},
        {"AVIONICS_MASTER_SET", {Action::SetBool, "AVIONICS MASTER SWITCH"}},
        {"TOGGLE_ELECT_FUEL_PUMP1", {Action::Toggle, "GENERAL ENG FUEL PUMP SWITCH:1"}},
        {"TOGGLE_ELECT_FUEL_PUMP2", {Action::Toggle, "GENERAL ENG FUEL PUMP SWITCH:2"}},
        {"TOGGLE_ELECT_FUEL_PUMP3", {Action::Toggle, "GENERAL ENG FUEL PUMP SWITCH:3"}},
        {"TOGGLE_ELECT_FUEL_PUMP4", {Action::Toggle, "GENERAL ENG FUEL PUMP SWITCH:4"}},
        {"ANTI_ICE_SET", {Action::SetBool, "PANEL ANTI ICE SWITCH"}},
        {"PITOT_HEAT_TOGGLE", {Action::Toggle, "PITOT HEAT"}},
        {"COWLFLAP1_SET", {Action::CowlFlap, "RECIP ENG COWL FLAP POSITION:1"}},
        {"COWLFLAP2_SET", {Action::CowlFlap, "RECIP ENG COWL FLAP POSITION:2"}},
        {"COWLFLAP3_SET", {Action::CowlFlap, "RECIP ENG COWL FLAP POSITION:3"}},
        {"COWLFLAP4_SET", {Action::CowlFlap, "RECIP ENG COWL FLAP POSITION:4"}},
        {"PANEL_LIGHTS_TOGGLE", {Action::Toggle, "LIGHT PANEL"}},
        {"TOGGLE_BEACON_LIGHTS", {Action::Toggle, "LIGHT BEACON"}},
        {"TOGGLE_NAV_LIGHTS", {Action::Toggle, "LIGHT NAV"}},
        {"STROBES_TOGGLE", {Action::Toggle, "LIGHT STROBE"}},
        {"TOGGLE_TAXI_LIGHTS", {Action::Toggle, "LIGHT TAXI"}},
        {"LANDING_LIGHTS_TOGGLE", {Action::Toggle, "LIGHT LANDING"}},
        {"MAGNETO1_SET", {Action::Magneto, "MAGNETO SWITCH:1"}},
        {"MAGNETO2_SET", {Action::Magneto, "MAGNETO SWITCH:2"}},
        {"MAGNETO3_SET", {Action::Magneto, "MAGNETO SWITCH:3"}},
        {"MAGNETO4_SET", {Action::Magneto, "MAGNETO SWITCH:4"}},
        {"GEAR_UP", {Action::GearUp, nullptr}},
        {"GEAR_DOWN", {Action::GearDown, nullptr}},
    };
    return table;
}

}  // namespace

// An unknown name returns an empty vector; the emulator relies on this to tell that no systems
// event matched.
std::vector<VariableChange> ApplySystemsEvent(const std::string& event, uint32_t data, Variables& variables) {
    std::vector<VariableChange> changes;
    const auto found = Events().find(event);
    if (found == Events().end()) return changes;
    const EventEffect& e = found->second;
    switch (e.action) {
        case Action::Toggle:
            // Any nonzero value counts as on and becomes 0; 0, or a variable that was never set,
            // becomes 1.
            WriteVariable(variables, e.variable, ReadVariable(variables, e.variable) != 0 ? 0.0 : 1.0, changes);
            break;
        case Action::SetBool:
            // Any nonzero data, for example 2, switches on as 1.
            WriteVariable(variables, e.variable, data != 0 ? 1.0 : 0.0, changes);
            break;
        case Action::CowlFlap:
            // Data above 16383 is clamped first, so 40000 gives 100, 16383 gives 100 and 0 gives
            // 0.
            WriteVariable(variables, e.variable, std::min(static_cast<double>(data), kCowlFlapsFull) * 100.0 / kCowlFlapsFull,
                  changes);
            break;
        case Action::Magneto:
            // Data 7 is stored as 4 (start); values 0 to 4 pass through unchanged.
            WriteVariable(variables, e.variable, std::min<double>(data, kMagnetoStart), changes);
            break;
        case Action::GearUp:
        case Action::GearDown:
            // A fixed gear has no handle to move.
            if (ReadVariable(variables, kGearRetractable) != 0) {
                // Only the handle changes here; the legs and the total stay where they are until
                // AdvanceGear runs.
                WriteVariable(variables, kGearHandle, e.action == Action::GearDown ? 1.0 : 0.0, changes);
            }
            break;
    }
    return changes;
}

// Returns no changes once every leg has reached the handle's position, because WriteVariable
// records nothing for an unchanged value.
std::vector<VariableChange> AdvanceGear(Variables& variables) {
    std::vector<VariableChange> changes;
    // A fixed gear keeps whatever positions its legs were given.
    if (ReadVariable(variables, kGearRetractable) == 0) return changes;
    const double target = ReadVariable(variables, kGearHandle) != 0 ? 1.0 : 0.0;
    // Whole steps of the travel, so a leg reaches its end in whole frames.
    const double travel = std::floor(ReadVariable(variables, kGearTravel));
    // A travel of 4 gives steps of 0.25 and a travel of 3 gives steps of 1/3; 0 or 0.5 floor to 0
    // and fall back to kGearTravelFrames.
    const double step = 1.0 / (travel >= 1 ? travel : kGearTravelFrames);
    double total = 0;
    for (const char* leg : kGearLegs) {
        const double at = ReadVariable(variables, leg);
        // The step never overshoots: a leg at 0.9 moving down by 0.25 stops at 1, and a leg
        // already at the target stays there.
        double moved = at < target ? std::min(at + step, target) : std::max(at - step, target);
        // Steps of a travel not a power of two add up with rounding: the last one lands on the end.
        if (std::abs(target - moved) < step / 2) moved = target;
        WriteVariable(variables, leg, moved, changes);
        total += moved;
    }
    // The whole gear as the annunciator reads it: 0 up, 1 down, in between while any leg travels.
    if (!changes.empty()) WriteVariable(variables, kGearTotalExtended, total / std::size(kGearLegs), changes);
    return changes;
}

}  // namespace emulator
