/*
 * Builds the starting annunciator values as a fresh map on each call. They describe one piston
 * engine with normal oil and fuel readings and no fire, gear fully extended, and 40 of 52 gallons
 * split evenly between the wing tanks, with no center tank.
 */
#include "emulator/simulator/aircraft_annunciators.h"

namespace emulator {

Variables AnnunciatorsAtStart() {
    // AircraftAtStart merges this into its own map. Merge keeps a key already present there, so
    // these values count only for names that AircraftAtStart does not list itself.
    return Variables{
        {"NUMBER OF ENGINES", 1},
        {"ENGINE TYPE", 0},
        {"GENERAL ENG OIL PRESSURE:1", 60},
        {"GENERAL ENG OIL TEMPERATURE:1", 85},
        {"GENERAL ENG FUEL PRESSURE:1", 22},
        {"ENG ON FIRE:1", 0},
        {"GEAR TOTAL PCT EXTENDED", 1},
        {"CANOPY OPEN", 0},
        {"SUCTION PRESSURE", 5},
        {"BRAKE PARKING INDICATOR", 0},
        {"PITOT HEAT", 0},
        {"STALL WARNING", 0},
        {"LIGHT BEACON", 1},
        {"LIGHT STROBE", 0},
        {"LIGHT LANDING", 0},
        {"GPS DRIVES NAV1", 0},
        {"AUTOPILOT AVAILABLE", 1},
        {"FUEL LEFT CAPACITY", 26},
        {"FUEL LEFT QUANTITY", 20},
        {"FUEL RIGHT CAPACITY", 26},
        {"FUEL RIGHT QUANTITY", 20},
        {"FUEL TOTAL CAPACITY", 52},
        {"FUEL TOTAL QUANTITY", 40},
        {"FUEL TANK CENTER CAPACITY", 0},
        {"FUEL TANK CENTER QUANTITY", 0},
        {"FUEL CROSS FEED", 0},
    };
}

}  // namespace emulator
