// The angle normalisation of "dnor" and "rnor": subtract the period while the value is above it,
// then add it while the value is below zero, all in float arithmetic, so the upper bound is
// inclusive (720 comes out as 360) and large values carry the rounding of every step.
#pragma once

// The result of those two loops, found in a few steps per binary exponent instead of one step
// per period. A value the loops would never finish with (an infinity, or one so large that
// adding or subtracting the period leaves it unchanged) gives its exact remainder in 0...period
// instead: NaN for an infinity.
float WrapAngle(float value, float period);
