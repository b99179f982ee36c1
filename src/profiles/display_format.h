// How a profile shows a number on a panel's five-digit display: a pattern of up to five positions,
// read left to right, right-aligned on the display (positions the pattern leaves out are blank).
//   0   a digit, shown even as a leading zero
//   #   a digit, blank while it is a leading zero (a zero left of the first other digit, and
//       left of the units digit)
//   .   the decimal point, lit on the digit before it; takes no position of its own
//   -   the sign: a minus while the value is below zero, else blank
//   _   a position always blank
// "###.##" shows 118.3 as "118.30"; "-###0" shows -700 as "- 700"; "0000" shows 7 as "0007".
// The value is rounded to the last digit the pattern shows (half away from zero); digits beyond the
// first position are dropped, as the panels' own displays drop them. A value that is not a finite
// number shows blank.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr size_t kDisplayPositions = 5;

// One position of a display as a panel shows it, whatever codes the panel's report uses.
struct DisplayCell {
    enum class Kind : uint8_t { Blank, Digit, Minus } kind = Kind::Blank;
    uint8_t digit = 0;   // 0-9, for a digit
    bool point = false;  // the decimal point after this position
    bool operator==(const DisplayCell&) const = default;
};
using DisplayCells = std::array<DisplayCell, kDisplayPositions>;

struct DisplayFormat {
    std::wstring pattern;  // as written, to show in messages
    // The positions, right-aligned: the slots the pattern leaves free on the left are blank.
    enum class Slot : uint8_t { Blank, Digit, DigitOrBlank, Sign };
    std::array<Slot, kDisplayPositions> slots{};
    std::array<bool, kDisplayPositions> points{};
    int decimals = 0;  // digit slots right of the point
    bool operator==(const DisplayFormat&) const = default;
};

// What a display shows when its profile gives a value and no format: a whole number.
inline constexpr const wchar_t* kDefaultDisplayPattern = L"####0";

// The pattern read; nothing, and the reason in problem (one line), when it holds another
// character, more than five positions, no digit, more than one point or sign, or a point that
// follows no digit. withSign: whether the display can show a minus (the radio panel's cannot).
std::optional<DisplayFormat> ParseDisplayFormat(std::wstring_view pattern, bool withSign, std::wstring& problem);

DisplayCells FormatDisplayValue(const DisplayFormat& format, double value);
