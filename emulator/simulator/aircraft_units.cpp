#include "emulator/simulator/aircraft_units.h"

#include "emulator/simulator/aircraft_radios.h"

#include <cmath>
#include <cstdint>

namespace emulator {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The variables held in degrees, which a definition may ask for in radians.
constexpr const char* kBearings[] = {"AUTOPILOT HEADING LOCK DIR", "NAV OBS:1", "NAV OBS:2", "ADF RADIAL:1"};

bool IsBearing(const std::string& variable) {
    for (const char* bearing : kBearings) {
        if (EqualsIgnoreAsciiCase<char>(variable, bearing)) return true;
    }
    return false;
}

// Whole units of the given size in a value, never negative, and small enough for any record.
int64_t WholeUnits(double value, double perUnit) {
    const double units = std::floor(value * perUnit + 1e-6);
    if (!(units > 0)) return 0;
    return units > 1e12 ? static_cast<int64_t>(1e12) : static_cast<int64_t>(units);
}

// The lowest `digits` decimal digits of a number, one per nibble.
int64_t Bcd(int64_t number, int digits) {
    int64_t bcd = 0;
    for (int i = 0; i < digits; ++i) {
        bcd |= (number % 10) << (4 * i);
        number /= 10;
    }
    return bcd;
}

}  // namespace

double ValueInUnits(const std::string& variable, double value, const std::string& units) {
    const auto is = [&units](const char* name) { return EqualsIgnoreAsciiCase<char>(units, name); };
    const double natural = FrequencyHzPerNaturalUnit(variable);
    if (is("Frequency BCD16")) {
        // The four digits after the leading 1 of 1ab.cd MHz; the last kHz digit is not carried.
        return static_cast<double>(Bcd(WholeUnits(value, (natural ? natural : 1e6) / 1e4), 4));
    }
    if (is("Frequency ADF BCD32")) {
        // Thousands, hundreds, tens and units of kHz and the tenths, in the top five nibbles.
        return static_cast<double>(Bcd(WholeUnits(value, (natural ? natural : 1e3) / 1e2), 5) << 12);
    }
    if (is("BCO16")) return static_cast<double>(Bcd(WholeUnits(value, 1), 4));
    if (natural) {
        // Through whole Hz, so that 118.025 MHz asked for in MHz is the very value that was set.
        const double hz = std::round(value * natural);
        if (is("MHz")) return hz / 1e6;
        if (is("kHz")) return hz / 1e3;
        if (is("Hz")) return hz;
    }
    if (IsBearing(variable) && (is("radians") || is("radian"))) return value * kPi / 180.0;
    return value;
}

}  // namespace emulator
