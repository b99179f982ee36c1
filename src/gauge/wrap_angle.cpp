#include "gauge/wrap_angle.h"

#include <cmath>

namespace {

// What "while (value > limit) value -= period;" leaves, with endless set when that loop would
// never end. The shortcut: inside one binary exponent range every float subtraction of the
// period rounds to the same step (on a tie, to the even neighbour, which keeps the parity that
// decided it), so a run of steps there is one multiplication. Each range is left with single
// steps, where the exact difference may fall onto the finer grid below it.
float SubtractWhileAbove(float value, float period, float limit, bool& endless) {
    endless = false;
    while (value > limit) {
        const float once = value - period;
        if (!(once < value)) {
            endless = true;
            return value;
        }
        if (!(once > limit)) return once;
        const float twice = once - period;
        const int exponent = std::ilogb(once);
        const double rangeStart = std::ldexp(1.0, exponent);
        if (twice > limit && twice < once && rangeStart > limit && std::ilogb(twice) == exponent) {
            const double step = double(once) - double(twice);
            // One step fewer than would reach the range's start, so every step of the run
            // subtracts exactly, without reaching the finer grid below.
            const double steps = std::floor((double(twice) - rangeStart) / step) - 1.0;
            value = steps > 0.0 ? float(double(twice) - steps * step) : twice;
            continue;
        }
        value = once;
    }
    return value;
}

float ExactRemainder(float value, float period) {
    const double remainder = std::fmod(double(value), double(period));
    return float(remainder < 0.0 ? remainder + double(period) : remainder);
}

}  // namespace

float WrapAngle(float value, float period) {
    bool endless = false;
    value = SubtractWhileAbove(value, period, period, endless);
    if (endless) return ExactRemainder(value, period);
    if (!(value < 0.0f)) return value;
    // Adding the period to a negative value rounds as subtracting it from the positive one does.
    const float magnitude = SubtractWhileAbove(-value, period, 0.0f, endless);
    if (endless) return ExactRemainder(value, period);
    return 0.0f - magnitude;  // an exact zero comes out positive, as value + period gives it
}
