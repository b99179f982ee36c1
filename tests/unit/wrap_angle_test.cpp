/*
 * Checks that WrapAngle returns the same float bits as the plain subtract and add loops wherever
 * those loops finish. Where the loops would run forever, it checks that WrapAngle returns the
 * exact remainder. Loops is the reference, and Bits compares raw patterns, so a rounding
 * difference or the sign of a zero counts as a mismatch.
 */
#include "gauge/wrap_angle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// The two loops as written, for values they finish with.
float Loops(float x, float period) {
    while (x > period) x -= period;
    while (x < 0.0f) x += period;
    return x;
}

// The float is copied into an integer with memcpy, so results are compared bit for bit rather than
// by ==.
uint32_t Bits(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// The float nearest to 2π, used as the radians period.
constexpr float kTwoPi = 6.2831855f;

}  // namespace

TEST(WrapAngle, GivesWhatTheLoopsGiveBitForBit) {
    // Up to 2^31 for degrees: above 2^27 every step rounds; for radians nearly every step does.
    const float degrees[] = {0.0f, -0.0f, 1e-30f, 359.99f, 360.0f, 360.01f, 720.0f, -360.0f, -720.5f, 1234.567f,
                             -98765.43f, 3.0e7f, 134217728.0f, 134217736.0f, 1.5e8f, 2.5e8f, -3.1e8f, 1.0e9f,
                             2147483520.0f, -2147483520.0f};
    for (float x : degrees) EXPECT_EQ(Bits(WrapAngle(x, 360.0f)), Bits(Loops(x, 360.0f))) << x;
    const float radians[] = {0.0f, kTwoPi, -kTwoPi, 7.0f, -0.5f, 100.1f, -12345.678f, 1.0e6f, 3.3e6f, -8.0e6f};
    for (float x : radians) EXPECT_EQ(Bits(WrapAngle(x, kTwoPi)), Bits(Loops(x, kTwoPi))) << x;

    // And over a spread of magnitudes and mantissas.
    uint32_t seed = 12345;
    for (int i = 0; i < 60; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // This is a linear congruential step. The top 23 bits form the mantissa, seed % 27 picks a
        // power of two from 2^0 to 2^26, and bit 8 picks the sign.
        const float x = std::ldexp(1.0f + float(seed >> 9) / 8388608.0f, int(seed % 27)) * ((seed & 0x100) ? -1 : 1);
        EXPECT_EQ(Bits(WrapAngle(x, 360.0f)), Bits(Loops(x, 360.0f))) << x;
        // With the 2π period the loops need about |x| / 2π steps, so radians are checked only
        // where the loops still finish quickly.
        if (std::fabs(x) < 2e6f) {
            EXPECT_EQ(Bits(WrapAngle(x, kTwoPi)), Bits(Loops(x, kTwoPi))) << x;
        }
    }
}

TEST(WrapAngle, EndlessLoopsGiveTheExactRemainder) {
    // 1e10 is exact as a float, and 1e10 − 360 × 27777777 = 280. The negative value then gives 360
    // − 280 = 80.
    EXPECT_EQ(WrapAngle(1e10f, 360.0f), 280.0f);
    EXPECT_EQ(WrapAngle(-1e10f, 360.0f), 80.0f);
    EXPECT_EQ(WrapAngle(3.0e38f, 360.0f), float(std::fmod(double(3.0e38f), 360.0)));
    // Infinities and NaN give NaN rather than any value in the range.
    EXPECT_TRUE(std::isnan(WrapAngle(std::numeric_limits<float>::infinity(), 360.0f)));
    EXPECT_TRUE(std::isnan(WrapAngle(-std::numeric_limits<float>::infinity(), kTwoPi)));
    EXPECT_TRUE(std::isnan(WrapAngle(std::numeric_limits<float>::quiet_NaN(), 360.0f)));
    // The float spacing at 1e9 is 64, so subtracting 2π leaves x unchanged and the loops would
    // never end. WrapAngle must still land in [0, 2π).
    const float big = WrapAngle(1e9f, kTwoPi);
    EXPECT_GE(big, 0.0f);
    EXPECT_LT(big, kTwoPi);
}
