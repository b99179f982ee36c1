/*
 * The emulated radio stack: the aircraft's starting values and the handling of COM, NAV, ADF and
 * transponder client events. Frequencies are stored as doubles in MHz or kHz. Each tuning event
 * converts the standby value to an integer channel count through its band, steps that integer and
 * converts back, so repeated steps stay on the band's grid. A static table maps each event name to
 * an action and a radio, and ApplyRadioEvent dispatches on that action and reports the changes
 * that WriteVariable gathered.
 */
#include "emulator/simulator/aircraft_radios.h"

#include "emulator/simulator/aircraft_annunciators.h"

#include <cmath>
#include <cstdint>

namespace emulator {

namespace {

// Frequencies are tuned as whole channel units (kHz for COM and NAV, tenths of kHz for ADF), so
// no number of steps makes them drift off their channels.
struct Band {
    double hzPerNaturalUnit;  // 1e6: held in MHz (COM, NAV); 1e3: held in kHz (ADF)
    int64_t perNaturalUnit;   // channel units in one MHz or one kHz
    int64_t whole;            // channel units the whole-number knob steps
    int64_t step;             // channel units the fraction knob steps
    int64_t low;              // lowest channel
    int64_t high;             // highest channel: the last fraction step of the highest whole number
};
// COM runs from 118.000 to 136.975 MHz in 25 kHz steps, and NAV from 108.00 to 117.95 MHz in 50
// kHz steps. ADF counts tenths of kHz, from 190.0 to 1799.9 kHz in 0.1 kHz steps, with 1 kHz per
// whole-number step.
constexpr Band kComBand{1e6, 1000, 1000, 25, 118000, 136975};
constexpr Band kNavBand{1e6, 1000, 1000, 50, 108000, 117950};
constexpr Band kAdfBand{1e3, 10, 10, 1, 1900, 17999};

// Tuning changes only the standby variable; a swap exchanges it with the active one.
struct Radio {
    const char* active;
    const char* standby;
    const Band* band;
};
constexpr Radio kCom1{"COM ACTIVE FREQUENCY:1", "COM STANDBY FREQUENCY:1", &kComBand};
constexpr Radio kCom2{"COM ACTIVE FREQUENCY:2", "COM STANDBY FREQUENCY:2", &kComBand};
constexpr Radio kNav1{"NAV ACTIVE FREQUENCY:1", "NAV STANDBY FREQUENCY:1", &kNavBand};
constexpr Radio kNav2{"NAV ACTIVE FREQUENCY:2", "NAV STANDBY FREQUENCY:2", &kNavBand};
constexpr Radio kAdf1{"ADF ACTIVE FREQUENCY:1", "ADF STANDBY FREQUENCY:1", &kAdfBand};
// FrequencyHzPerNaturalUnit walks this list to recognise frequency variables.
constexpr const Radio* kRadios[] = {&kCom1, &kCom2, &kNav1, &kNav2, &kAdf1};
constexpr const char* kTransponder = "TRANSPONDER CODE:1";

constexpr const char* kAdfSound = "ADF SOUND:1";

// The plain Whole and Fract actions wrap within their own knob, while the Carry forms step through
// the whole band as one sequence. Swap, Digit and IdentToggle are not tunings.
enum class Action { WholeInc, WholeDec, FractInc, FractDec, FractIncCarry, FractDecCarry, Swap, Digit, IdentToggle };

struct EventEffect {
    Action action;
    const Radio* radio;  // null for the transponder and the ident
    int digit = 0;       // transponder: 0 units ... 3 thousands
    int direction = 0;   // transponder: +1 or -1
};

// Built once by a lambda that runs on the first call. The four tuned radios each get the same six
// tuning events plus their own swap name. ADF1 gets whole and tenths events but no carry events.
const std::map<std::string, EventEffect, AsciiCaseLess>& Events() {
    static const auto events = [] {
        std::map<std::string, EventEffect, AsciiCaseLess> table;
        struct Tuned {
            const char* prefix;
            const char* swap;
            const Radio* radio;
        };
        for (const Tuned& tuned : {Tuned{"COM_RADIO", "COM_STBY_RADIO_SWAP", &kCom1},
                                   Tuned{"COM2_RADIO", "COM2_RADIO_SWAP", &kCom2},
                                   Tuned{"NAV1_RADIO", "NAV1_RADIO_SWAP", &kNav1},
                                   Tuned{"NAV2_RADIO", "NAV2_RADIO_SWAP", &kNav2}}) {
            const std::string prefix = tuned.prefix;
            table.emplace(prefix + "_WHOLE_INC", EventEffect{Action::WholeInc, tuned.radio});
            table.emplace(prefix + "_WHOLE_DEC", EventEffect{Action::WholeDec, tuned.radio});
            table.emplace(prefix + "_FRACT_INC", EventEffect{Action::FractInc, tuned.radio});
            table.emplace(prefix + "_FRACT_DEC", EventEffect{Action::FractDec, tuned.radio});
            table.emplace(prefix + "_FRACT_INC_CARRY", EventEffect{Action::FractIncCarry, tuned.radio});
            table.emplace(prefix + "_FRACT_DEC_CARRY", EventEffect{Action::FractDecCarry, tuned.radio});
            table.emplace(tuned.swap, EventEffect{Action::Swap, tuned.radio});
        }
        table.emplace("ADF1_WHOLE_INC", EventEffect{Action::WholeInc, &kAdf1});
        table.emplace("ADF1_WHOLE_DEC", EventEffect{Action::WholeDec, &kAdf1});
        table.emplace("ADF1_RADIO_TENTHS_INC", EventEffect{Action::FractInc, &kAdf1});
        table.emplace("ADF1_RADIO_TENTHS_DEC", EventEffect{Action::FractDec, &kAdf1});
        table.emplace("ADF1_RADIO_SWAP", EventEffect{Action::Swap, &kAdf1});
        table.emplace("RADIO_ADF_IDENT_TOGGLE", EventEffect{Action::IdentToggle, nullptr});
        // Event names carry the digit's place value, while the digit counts from 0 at the units.
        // XPNDR_100_INC therefore steps digit 2.
        const char* const places[] = {"1", "10", "100", "1000"};
        for (int digit = 0; digit < 4; ++digit) {
            const std::string name = std::string("XPNDR_") + places[digit];
            table.emplace(name + "_INC", EventEffect{Action::Digit, nullptr, digit, +1});
            table.emplace(name + "_DEC", EventEffect{Action::Digit, nullptr, digit, -1});
        }
        return table;
    }();
    return events;
}

// Clamps to the band and rounds to the nearest unit, then snaps the fraction down onto the step
// grid. Example for COM: 118.49 MHz gives 118490, its fraction 490 leaves 490 % 25 = 15, and the
// channel becomes 118475.
int64_t ToChannel(const Band& band, double value) {
    const double units = value * static_cast<double>(band.perNaturalUnit);
    int64_t channel = band.low;
    if (units >= static_cast<double>(band.high)) {
        channel = band.high;
    } else if (units > static_cast<double>(band.low)) {
        channel = std::llround(units);
    }
    // Taking the remainder within the whole number first anchors the step grid at each whole
    // number.
    return channel - (channel % band.whole) % band.step;
}

// 118475 / 1000 gives 118.475 as a double that may not be exact. That is why ToChannel rounds
// before snapping.
double FromChannel(const Band& band, int64_t channel) {
    return static_cast<double>(channel) / static_cast<double>(band.perNaturalUnit);
}

int64_t Tune(const Band& band, int64_t channel, Action action) {
    const int64_t whole = channel / band.whole;
    const int64_t fraction = channel % band.whole;
    const int64_t lowWhole = band.low / band.whole;
    const int64_t highWhole = band.high / band.whole;
    const int64_t lastFraction = band.whole - band.step;
    switch (action) {
        case Action::WholeInc:
            // The whole-number knob wraps between the band's lowest and highest whole numbers and
            // keeps the fraction: COM 136.975 stepped up gives 118.975.
            return (whole == highWhole ? lowWhole : whole + 1) * band.whole + fraction;
        case Action::WholeDec:
            return (whole == lowWhole ? highWhole : whole - 1) * band.whole + fraction;
        case Action::FractInc:
            // The fraction knob wraps without carrying into the whole number: COM 118.975 stepped
            // up gives 118.000. For NAV the last fraction is 1000 - 50 = 950.
            return whole * band.whole + (fraction == lastFraction ? 0 : fraction + band.step);
        case Action::FractDec:
            return whole * band.whole + (fraction == 0 ? lastFraction : fraction - band.step);
        case Action::FractIncCarry:
            // Steps across whole numbers: COM 118.975 stepped up gives 119.000, and 136.975 wraps
            // to 118.000. This relies on ToChannel having left the channel on the step grid.
            return channel == band.high ? band.low : channel + band.step;
        case Action::FractDecCarry:
            return channel == band.low ? band.high : channel - band.step;
        // ApplyRadioEvent handles Swap, Digit and IdentToggle before calling Tune, so this branch
        // leaves the channel unchanged.
        default:
            return channel;
    }
}

// One transponder digit steps 0-7 and wraps; the other digits stay as they are.
double StepTransponderDigit(double code, int digit, int direction) {
    // A code outside 0 to 9999 is treated as 0 before stepping. For example, 1200 with digit 0
    // stepped down gives 1207, since (0 + 8 - 1) % 8 is 7.
    const int64_t value = code >= 0 && code <= 9999 ? std::llround(code) : 0;
    int64_t place = 1;
    for (int i = 0; i < digit; ++i) place *= 10;
    int64_t current = (value / place) % 10;
    // A digit of 8 or 9, which a scenario could set, steps as if it were 7.
    if (current > 7) current = 7;
    const int64_t next = (current + 8 + direction) % 8;
    // The subtraction removes the stored digit rather than the clamped one, so a 9 is fully
    // replaced: 1290 with XPNDR_10_INC gives 1200.
    return static_cast<double>(value - ((value / place) % 10) * place + next * place);
}

}  // namespace

// Radio, electrical and gear starting values, with the annunciators' values then merged in. Merge
// keeps a key already present, so on any overlap the value listed here wins.
Variables AircraftAtStart() {
    Variables variables{
        {"COM ACTIVE FREQUENCY:1", 118.0},
        {"COM STANDBY FREQUENCY:1", 118.5},
        {"COM ACTIVE FREQUENCY:2", 121.9},
        {"COM STANDBY FREQUENCY:2", 122.8},
        {"NAV ACTIVE FREQUENCY:1", 110.5},
        {"NAV STANDBY FREQUENCY:1", 113.9},
        {"NAV ACTIVE FREQUENCY:2", 111.7},
        {"NAV STANDBY FREQUENCY:2", 116.8},
        {"ADF ACTIVE FREQUENCY:1", 345.0},
        {"ADF STANDBY FREQUENCY:1", 890.0},
        {"ADF RADIAL:1", 212},
        {"NAV DME:1", 12.4},
        {"NAV DMESPEED:1", 0},
        {"NAV DME:2", 31.7},
        {"NAV DMESPEED:2", 0},
        {kTransponder, 1200},
        {"AVIONICS MASTER SWITCH", 1},
        {"CIRCUIT AVIONICS ON", 1},
        {"ELECTRICAL MASTER BATTERY", 1},
        {"GENERAL ENG MASTER ALTERNATOR:1", 1},
        {"COM STATUS:1", 0},
        {"COM STATUS:2", 0},
        {"NAV STATUS:1", 0},
        {"NAV STATUS:2", 0},
        {"ADF STATUS:1", 0},
        {"PARTIAL PANEL ELECTRICAL", 0},
        {"PARTIAL PANEL TRANSPONDER", 0},
        {"PARTIAL PANEL AVIONICS", 0},
        {"IS GEAR RETRACTABLE", 1},
        {"GEAR HANDLE POSITION", 1},
        {"GEAR CENTER POSITION", 1},
        {"GEAR LEFT POSITION", 1},
        {"GEAR RIGHT POSITION", 1},
    };
    variables.merge(AnnunciatorsAtStart());
    return variables;
}

// Dispatches on the entry's action. The ident toggles the ADF sound, a transponder digit step
// rewrites the whole code, and a swap writes both frequencies. Every other action retunes only the
// standby frequency. An unknown name returns an empty list.
std::vector<VariableChange> ApplyRadioEvent(const std::string& event, Variables& variables) {
    std::vector<VariableChange> changes;
    const auto found = Events().find(event);
    if (found == Events().end()) return changes;
    const EventEffect& effect = found->second;
    if (effect.action == Action::IdentToggle) {
        WriteVariable(variables, kAdfSound, ReadVariable(variables, kAdfSound) != 0 ? 0.0 : 1.0, changes);
    } else if (effect.action == Action::Digit) {
        const double code = ReadVariable(variables, kTransponder);
        WriteVariable(variables, kTransponder, StepTransponderDigit(code, effect.digit, effect.direction), changes);
    } else if (effect.action == Action::Swap) {
        // Both values are read before either is written, so the second write does not pick up the
        // first.
        const double active = ReadVariable(variables, effect.radio->active);
        const double standby = ReadVariable(variables, effect.radio->standby);
        WriteVariable(variables, effect.radio->active, standby, changes);
        WriteVariable(variables, effect.radio->standby, active, changes);
    } else {
        const Band& band = *effect.radio->band;
        // The standby is first snapped into the band. A scenario-set COM value of 100.0 becomes
        // channel 118000, so FractInc gives 118.025.
        const int64_t channel = ToChannel(band, ReadVariable(variables, effect.radio->standby));
        WriteVariable(variables, effect.radio->standby, FromChannel(band, Tune(band, channel, effect.action)), changes);
    }
    return changes;
}

// Returns the factor from a frequency variable's stored unit to hertz: 1e6 for COM and NAV, 1e3
// for ADF. Active and standby names both match, without regard to ASCII case. Any other variable
// gives 0.
double FrequencyHzPerNaturalUnit(const std::string& variable) {
    for (const Radio* radio : kRadios) {
        if (EqualsIgnoreAsciiCase<char>(variable, radio->active) ||
            EqualsIgnoreAsciiCase<char>(variable, radio->standby)) {
            return radio->band->hzPerNaturalUnit;
        }
    }
    return 0;
}

}  // namespace emulator
