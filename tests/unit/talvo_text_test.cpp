// What the text pages share: printf-exact numbers, the degree rules and the cursor tables.
#include "pages/text/talvo_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pages/text/talvo_cursor.h"

namespace {

// The loops the degree rule stands for, for values they finish with quickly.
double DegreeLoops(double degrees) {
    while (degrees > 360) degrees -= 360;
    while (degrees < 0) degrees += 360;
    return degrees;
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(TalvoText, NumbersAreWrittenAsPrintfWritesThem) {
    EXPECT_EQ(PrintfText("%06.2lf", 270.0), L"270.00");
    EXPECT_EQ(PrintfText("%06.2lf", 5.5), L"005.50");
    EXPECT_EQ(PrintfText("%06.2lf", 359.996), L"360.00");
    EXPECT_EQ(PrintfText("%#06.1lf", 5.0), L"0005.0");
    EXPECT_EQ(PrintfText("%#06.1lf", 1234.56), L"1234.6");
    EXPECT_EQ(PrintfText("%#06.1lf", 123456.0), L"123456.0");  // wider than the field
    EXPECT_EQ(PrintfText("%06d", 35000), L"035000");
    EXPECT_EQ(PrintfText("%06d", -500), L"-00500");
    EXPECT_EQ(PrintfText("%05d", -1500), L"-1500");
    EXPECT_EQ(PrintfText("%05d", 700), L"00700");
    EXPECT_EQ(PrintfText("%03d", 5), L"005");
    EXPECT_EQ(DigitText(12), L"12");  // a BCD nibble above 9
}

TEST(TalvoText, DegreesEndWhereTheLoopsEnd) {
    const double values[] = {0.0,   90.0,   360.0,    360.0000000000001, 720.0,  725.5,   -90.0,  -360.0,
                             -720.0, -0.0001, -1e-300, 1e-300,            -1e6 - 0.37, 123456.789, 359.9999999999999,
                             -359.9999999999999, 1e5 + 1e-9};
    for (const double value : values) {
        const std::optional<double> normalized = NormalizeDegrees(value);
        ASSERT_TRUE(normalized.has_value()) << value;
        EXPECT_EQ(*normalized, DegreeLoops(value)) << value;
    }
    EXPECT_EQ(NormalizeDegrees(-1e-300), 360.0);  // the last addition rounds up to 360
}

TEST(TalvoText, DegreesOfValuesTheLoopsNeverFinishWith) {
    EXPECT_FALSE(NormalizeDegrees(kInfinity).has_value());
    EXPECT_FALSE(NormalizeDegrees(-kInfinity).has_value());
    EXPECT_FALSE(NormalizeDegrees(kNaN).has_value());
    // Far beyond where the loops' steps stop being exact: the exact remainder, with a multiple
    // of 360 giving 360 when positive and 0 when negative, as everywhere else.
    EXPECT_EQ(NormalizeDegrees(1.234e300), 168.0);
    EXPECT_EQ(NormalizeDegrees(-1.234e300), 192.0);
    EXPECT_EQ(NormalizeDegrees(1e300), 360.0);
    EXPECT_EQ(NormalizeDegrees(-1e300), 0.0);
}

TEST(TalvoText, WholeDegreesFromRadians) {
    struct Case {
        double radians;
        std::optional<int32_t> degrees;
    };
    const Case cases[] = {
        {2 * 3.1415926535 + 0.1, 5},
        {0.0, 0},
        {-0.0001, 359},
        {3.1415926535, 180},
        {2 * 3.1415926535, 360},   // 360 stays 360
        {-2 * 3.1415926535, 0},
        {1e308, std::nullopt},     // x 180 overflows to infinity
        {kInfinity, std::nullopt},
        {kNaN, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(WholeDegreesFromRadians(c.radians), c.degrees) << c.radians;
    // Huge but finite degrees end too, within the range.
    const std::optional<int32_t> huge = WholeDegreesFromRadians(1e300);
    ASSERT_TRUE(huge.has_value());
    EXPECT_GE(*huge, 0);
    EXPECT_LE(*huge, 360);
}

TEST(TalvoText, MarksFollowTheSelection) {
    EXPECT_EQ(Mark(1, 1, L'>', 6, L'\u00BB'), L'>');
    EXPECT_EQ(Mark(6, 1, L'>', 6, L'\u00BB'), L'\u00BB');
    EXPECT_EQ(Mark(2, 1, L'>', 6, L'\u00BB'), L' ');
    EXPECT_EQ(Mark(-1, 0, L'['), L' ');  // no edit state: -1 never marks
}

TEST(TalvoCursor, ButtonsAreTakenSelectUpDownEachSeeingTheStateBefore) {
    constexpr CursorRow table[] = {
        {GoTo(1), Send(7), GoTo(0)},
        {GoTo(0), Send(8), Send(9)},
    };
    struct Case {
        int32_t selection;
        uint32_t buttons;
        CursorResult expected;
    };
    const Case cases[] = {
        {0, kTalvoSelect, {1, {}}},
        {0, kTalvoUp, {0, {7}}},
        {0, kTalvoSelect | kTalvoUp, {1, {8}}},
        {0, kTalvoSelect | kTalvoUp | kTalvoDown, {1, {8, 9}}},
        {0, 0x8 | 0x10 | 0x400, {0, {}}},   // other soft buttons are ignored
        {0, 0, {0, {}}},
        {5, kTalvoSelect | kTalvoUp, {5, {}}},  // a state outside the table stays
        {-1, kTalvoSelect, {-1, {}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PressButtons(table, c.selection, c.buttons), c.expected) << c.selection << " " << c.buttons;
    }
}
