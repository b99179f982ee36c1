/*
 * Decides whether a unit name written in a script is one the simulator accepts. The accepted
 * spellings sit in one constant table. On first use, SortedUnits copies them, folded to lower
 * case, into a sorted static array. IsSimulatorUnit trims blanks from the query and folds it the
 * same way before a binary search. Matching therefore ignores ASCII letter case and blanks at
 * either end, but not inner spacing: "Feet per second" matches, while "feet  per second" with two
 * spaces does not.
 */
#include "profiles/simulator_units.h"

#include <algorithm>
#include <array>
#include <string>

#include "support/ascii_case.h"

namespace {

// Every spelling the simulator's documentation lists, grouped as it groups them. The short and
// plural forms are separate entries there too, so they are here.
constexpr std::wstring_view kUnits[] = {
    // distance
    L"meter", L"meters", L"m", L"centimeter", L"centimeters", L"cm", L"kilometer", L"kilometers", L"km",
    L"millimeter", L"millimeters", L"mm", L"mile", L"miles", L"decimile", L"decimiles", L"nautical mile",
    L"nautical miles", L"nmile", L"nmiles", L"decinmile", L"decinmiles", L"foot", L"feet", L"ft", L"inch",
    L"inches", L"in", L"yard", L"yards", L"meter scaler 256", L"meters scaler 256", L"meters latitude",
    // area
    L"square inch", L"square inches", L"sq in", L"in2", L"square feet", L"square foot", L"sq ft", L"ft2",
    L"square yard", L"square yards", L"sq yd", L"yd2", L"square meter", L"square meters", L"sq m", L"m2",
    L"square centimeter", L"square centimeters", L"sq cm", L"cm2", L"square kilometer", L"square kilometers",
    L"sq km", L"km2", L"square mile", L"square miles", L"sq mi", L"square millimeter", L"square millimeters",
    L"sq mm", L"mm2",
    // volume
    L"cubic inch", L"cubic inches", L"cu in", L"in3", L"cubic foot", L"cubic feet", L"cu ft", L"ft3",
    L"cubic yard", L"cubic yards", L"cu yd", L"yd3", L"cubic mile", L"cubic miles", L"cu mi", L"cubic millimeter",
    L"cubic millimeters", L"cu mm", L"mm3", L"cubic centimeter", L"cubic centimeters", L"cu cm", L"cm3",
    L"cubic meter", L"cubic meters", L"cu m", L"m3", L"cubic kilometer", L"cubic kilometers", L"cu km", L"km3",
    L"liter", L"liters", L"gallon", L"gallons", L"quart", L"quarts",
    // temperature
    L"kelvin", L"rankine", L"farenheit", L"fahrenheit", L"celsius", L"celsius scaler 16k", L"celsius scaler 256",
    L"celsius scaler 1/256",
    // angle
    L"radian", L"radians", L"round", L"rounds", L"degree", L"degrees", L"degree latitude", L"degrees latitude",
    L"degree longitude", L"degrees longitude", L"grad", L"grads", L"per radian", L"per degree",
    // angular speed and acceleration
    L"radian per second", L"radians per second", L"revolution per minute", L"revolutions per minute", L"rpm",
    L"rpms", L"minute per round", L"minutes per round", L"nice minute per round", L"nice minutes per round",
    L"degree per second", L"degrees per second", L"degree per second squared", L"degrees per second squared",
    L"radian per second squared", L"radians per second squared",
    // speed
    L"meter/second", L"meters/second", L"meter per second", L"meters per second", L"m/s", L"meter per minute",
    L"meters per minute", L"meters per second scaler 256", L"feet/second", L"foot/second", L"feet per second",
    L"foot per second", L"ft/s", L"feet/minute", L"foot/minute", L"feet per minute", L"foot per minute",
    L"ft/min", L"kph", L"kilometers/hour", L"kilometer/hour", L"kilometers per hour", L"kilometer per hour",
    L"km/h", L"mph", L"miles per hour", L"mile per hour", L"knot", L"knots", L"kt", L"kts", L"knot scaler 128",
    L"knots scaler 128", L"mach", L"machs", L"mach 3d2 over 64k",
    // acceleration
    L"meter per second squared", L"meters per second squared", L"gforce", L"g force", L"feet per second squared",
    L"foot per second squared",
    // time
    L"second", L"seconds", L"sec", L"secs", L"minute", L"minutes", L"min", L"hour", L"hours", L"day", L"days",
    L"hour over 10", L"hours over 10", L"year", L"years", L"per second", L"per minute", L"per hour",
    // power
    L"watt", L"watts", L"ft lb per second",
    // flow
    L"meter cubed per second", L"meters cubed per second", L"gallon per hour", L"gallons per hour", L"gph",
    L"liter per hour", L"liters per hour", L"pound per hour", L"pounds per hour", L"kilogram per second",
    L"kilograms per second",
    // weight
    L"kilogram", L"kilograms", L"kg", L"slug", L"slugs", L"geepound", L"geepounds", L"pound", L"pounds", L"lbs",
    L"lb", L"pounds scaler 256",
    // electricity and frequency
    L"volt", L"volts", L"kilovolt", L"kilovolts", L"millivolt", L"millivolts", L"amp", L"amps", L"ampere",
    L"amperes", L"ohm", L"ohms", L"hertz", L"hz", L"kilohertz", L"khz", L"megahertz", L"mhz", L"frequency bcd16",
    L"frequency bcd32", L"frequency adf bcd32", L"bcd16", L"bcd32", L"bco16",
    // density
    L"kilogram per cubic meter", L"kilograms per cubic meter", L"slug per cubic feet", L"slugs per cubic feet",
    L"slug per cubic foot", L"slugs per cubic foot", L"pound per gallon", L"pounds per gallon", L"lbs per gallon",
    // pressure
    L"pascal", L"pascals", L"pa", L"kilopascal", L"kilopascals", L"kpa", L"newton per square meter",
    L"newtons per square meter", L"kilogram force per square centimeter", L"kgfsqcm", L"millimeter of mercury",
    L"millimeters of mercury", L"mmhg", L"centimeter of mercury", L"centimeters of mercury", L"cmhg",
    L"inch of mercury", L"inches of mercury", L"inhg", L"inhg 64 over 64k", L"atmosphere", L"atmospheres",
    L"atm", L"psi", L"pound-force per square inch", L"pound per square inch", L"pounds per square inch",
    L"psi scaler 16k", L"psi fuel pressure", L"psf", L"pound-force per square foot", L"pound per square foot",
    L"pounds per square foot", L"psf scaler 16k", L"bar", L"bars", L"millibar", L"millibars", L"mbar", L"mbars",
    L"millibars scaler 16", L"hectopascal", L"hectopascals", L"boost cmhg", L"boost inhg", L"boost psi",
    // torque and moment of inertia
    L"newton meter", L"newton meters", L"nm", L"foot-kilogram", L"foot-kilograms", L"foot kilogram",
    L"foot kilograms", L"foot pound", L"foot-pound", L"foot pounds", L"foot-pounds", L"lbf-feet",
    L"kilogram meter", L"kilogram meters", L"poundal feet", L"slug feet squared", L"slugs feet squared",
    L"kilogram meter squared", L"kilograms meter squared",
    // numbers, states and fractions
    L"number", L"numbers", L"scaler", L"bool", L"boolean", L"enum", L"flags", L"mask", L"position",
    L"position 16k", L"position 32k", L"position 128", L"part", L"half", L"third", L"percent", L"percentage",
    L"percent over 100", L"percent scaler 16k", L"percent scaler 32k", L"percent scaler 2pow23", L"ratio",
    L"times", L"bel", L"bels", L"decibel", L"decibels", L"more_than_a_half", L"keyframe", L"keyframes",
    L"string",
};

// Folded to lower case and sorted once, so a look-up is a binary search.
const std::array<std::wstring, std::size(kUnits)>& SortedUnits() {
    // A function-local static built by a lambda that runs at once. It is initialised once, on the
    // first call, and the language makes that initialisation thread-safe; later calls return the
    // same array.
    static const auto sorted = [] {
        // The array's size comes from kUnits at compile time, so a spelling added to the table
        // needs no other change here.
        std::array<std::wstring, std::size(kUnits)> units;
        for (size_t i = 0; i < units.size(); ++i) {
            units[i] = std::wstring(kUnits[i]);
            // Folding the table with the same FoldAsciiCase as the query keeps both sides in one
            // form, even if an entry is written with capitals.
            for (wchar_t& c : units[i]) c = FoldAsciiCase(c);
        }
        // std::sort orders the strings by code unit, the same operator< that std::binary_search
        // uses below, which the search requires. A spelling listed twice would simply appear twice
        // in the array.
        std::sort(units.begin(), units.end());
        return units;
    }();
    return sorted;
}

// Only space, tab, CR and LF count as blank; any other whitespace stays in place and makes the
// unit unknown.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

}  // namespace

bool IsSimulatorUnit(std::wstring_view unit) {
    while (!unit.empty() && IsBlank(unit.front())) unit.remove_prefix(1);
    while (!unit.empty() && IsBlank(unit.back())) unit.remove_suffix(1);
    std::wstring folded(unit);
    for (wchar_t& c : folded) c = FoldAsciiCase(c);
    const auto& units = SortedUnits();
    // Reports only whether the unit is present, not where it is.
    return std::binary_search(units.begin(), units.end(), folded);
}
