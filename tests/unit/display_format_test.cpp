#include "profiles/display_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// A display as text: a digit, ' ' for blank, '-' for the minus, '.' after a position with the point.
std::string Shown(const DisplayCells& cells) {
    std::string text;
    for (const DisplayCell& cell : cells) {
        switch (cell.kind) {
            case DisplayCell::Kind::Blank: text += ' '; break;
            case DisplayCell::Kind::Minus: text += '-'; break;
            case DisplayCell::Kind::Digit: text += char('0' + cell.digit); break;
        }
        if (cell.point) text += '.';
    }
    return text;
}

std::string Show(const wchar_t* pattern, double value) {
    std::wstring problem;
    const auto format = ParseDisplayFormat(pattern, true, problem);
    EXPECT_TRUE(format.has_value()) << std::string(problem.begin(), problem.end());
    return format ? Shown(FormatDisplayValue(*format, value)) : "";
}

}  // namespace

TEST(DisplayFormat, ValuesShowAsThePatternSays) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const wchar_t* pattern;
        double value;
        const char* shown;
    } cases[] = {
        {L"###.##", 118.3, "118.30"},   // a frequency: the float's error is rounded away
        {L"###.##", 0.5, "  0.50"},     // blanks stop at the units digit
        {L"####0", 7, "    7"},
        {L"####0", 0, "    0"},
        {L"0000", 7, " 0007"},          // four positions, right-aligned
        {L"##0", 359.6, "  360"},       // rounded half away from zero
        {L"##0", 360.5, "  361"},
        {L"##0", 1234, "  234"},        // digits beyond the first position are dropped
        {L"-###0", -700, "- 700"},
        {L"-###0", 700, "  700"},
        {L"-###0", -0.2, "    0"},      // rounds to zero: no minus
        {L"###0", -700, "  700"},       // no sign position: the magnitude
        {L"#_#.#", 12.3, " 1 2.3"},     // a blank position keeps its place
        {L"#0#0#", 5, " 0005"},         // a '0' shows its zero and ends the leading blanks
        {L"####0", nan, "     "},
        {L"####0", std::numeric_limits<double>::infinity(), "     "},
        {L"####0", 123456789012.0, "89012"},  // large values keep to their lowest digits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Show(c.pattern, c.value), c.shown) << std::string(c.pattern, c.pattern + std::wcslen(c.pattern))
                                                     << " " << c.value;
    }
    EXPECT_EQ(Show(kDefaultDisplayPattern, 42.4), "   42");
}

TEST(DisplayFormat, PatternsThatCannotBeShownAreRefused) {
    for (const wchar_t* pattern : {L"", L"######", L"#.#.#", L".##", L"_.##", L"--##", L"#x#", L"___", L"-", L"# #"}) {
        std::wstring problem;
        EXPECT_FALSE(ParseDisplayFormat(pattern, true, problem).has_value())
            << std::string(pattern, pattern + std::wcslen(pattern));
        EXPECT_FALSE(problem.empty());
    }
    std::wstring problem;
    EXPECT_FALSE(ParseDisplayFormat(L"-###", false, problem).has_value());  // the radio panel shows no minus
    EXPECT_TRUE(ParseDisplayFormat(L"-###", true, problem).has_value());
}
