/*
 * Turns a display pattern into slots and points, and turns a number into the five cells a panel
 * shows through such a format. ParseDisplayFormat walks the pattern once, stops at the first fault
 * with a one-line problem, and places accepted positions right-aligned. FormatDisplayValue reads
 * only slots, points and decimals from the result, never the pattern text.
 */
#include "profiles/display_format.h"

#include <cmath>
#include <vector>

std::optional<DisplayFormat> ParseDisplayFormat(std::wstring_view pattern, bool withSign, std::wstring& problem) {
    using Slot = DisplayFormat::Slot;
    // Parallel lists with one entry per position; a point sets the flag of the position before it
    // instead of adding one.
    std::vector<Slot> slots;
    std::vector<bool> points;
    bool sawPoint = false, sawSign = false, sawDigit = false;
    int decimals = 0;
    for (const wchar_t c : pattern) {
        if (c == L'.') {
            if (sawPoint) {
                problem = L"has more than one point";
                return std::nullopt;
            }
            // A point must follow a digit slot: ".5" and "-." fail, while "0." is accepted with no
            // decimals.
            if (slots.empty() || (slots.back() != Slot::Digit && slots.back() != Slot::DigitOrBlank)) {
                problem = L"has a point that follows no digit";
                return std::nullopt;
            }
            sawPoint = true;
            points.back() = true;
            continue;
        }
        Slot slot;
        if (c == L'0') {
            slot = Slot::Digit;
        } else if (c == L'#') {
            slot = Slot::DigitOrBlank;
        } else if (c == L'_') {
            slot = Slot::Blank;
        } else if (c == L'-') {
            if (!withSign) {
                problem = L"has a sign, which this display cannot show";
                return std::nullopt;
            }
            if (sawSign) {
                problem = L"has more than one sign";
                return std::nullopt;
            }
            sawSign = true;
            slot = Slot::Sign;
        } else {
            problem = L"holds '" + std::wstring(1, c) + L"'; a format is made of 0 # . - _";
            return std::nullopt;
        }
        // Tested after the character is classified, so a sixth character that is not allowed
        // reports the character rather than the length.
        if (slots.size() == kDisplayPositions) {
            problem = L"has more than " + std::to_wstring(kDisplayPositions) + L" positions";
            return std::nullopt;
        }
        const bool digit = slot == Slot::Digit || slot == Slot::DigitOrBlank;
        sawDigit = sawDigit || digit;
        // Only digit slots after the point count: "#.0_" has 1 decimal.
        if (sawPoint && digit) ++decimals;
        slots.push_back(slot);
        points.push_back(false);
    }
    if (!sawDigit) {
        problem = L"shows no digit";
        return std::nullopt;
    }
    DisplayFormat format;
    format.pattern = std::wstring(pattern);
    format.decimals = decimals;
    // Right-aligns: "0.0" has 2 slots, so offset 3 puts them at positions 3 and 4, and positions 0
    // to 2 keep the value-initialised Blank slot and no point.
    const size_t offset = kDisplayPositions - slots.size();
    for (size_t i = 0; i < slots.size(); ++i) {
        format.slots[offset + i] = slots[i];
        format.points[offset + i] = points[i];
    }
    return format;
}

namespace {

bool IsDigitSlot(DisplayFormat::Slot slot) {
    return slot == DisplayFormat::Slot::Digit || slot == DisplayFormat::Slot::DigitOrBlank;
}

}  // namespace

DisplayCells FormatDisplayValue(const DisplayFormat& format, double value) {
    using Slot = DisplayFormat::Slot;
    DisplayCells cells{};
    // Infinity or NaN leaves every cell Blank with no point lit.
    if (!std::isfinite(value)) return cells;
    // The value as a whole number of its last shown digit's units. Five positions show at most the
    // lowest five digits, so the number is taken modulo 10^18, which a 64-bit integer holds.
    const double scaled = std::round(std::fabs(value) * std::pow(10.0, format.decimals));
    // A value that rounds to zero shows no minus: -0.004 with one decimal scales to 0.
    const bool negative = value < 0 && scaled > 0;
    uint64_t rest = uint64_t(std::fmod(scaled, 1e18));
    std::array<uint8_t, kDisplayPositions> digits{};
    // Digits are dealt right to left into digit slots only, so "###.##" with 11830 gets 1,1,8,3,0;
    // digits above the leftmost digit slot are dropped.
    for (size_t i = kDisplayPositions; i-- > 0;) {
        if (!IsDigitSlot(format.slots[i])) continue;
        digits[i] = uint8_t(rest % 10);
        rest /= 10;
    }
    // The units digit: the digit slot the point follows, or else the last digit slot. A '#' left of
    // it is blank while it and every digit slot before it hold zero.
    size_t units = 0;
    // "###.##" stops at index 2, where the point is; "####0" has no point, so units ends at the
    // last digit slot, 4.
    for (size_t i = 0; i < kDisplayPositions; ++i) {
        if (!IsDigitSlot(format.slots[i])) continue;
        units = i;
        if (format.points[i]) break;
    }
    bool leading = true;
    for (size_t i = 0; i < kDisplayPositions; ++i) {
        DisplayCell& cell = cells[i];
        cell.point = format.points[i];
        if (format.slots[i] == Slot::Sign) {
            cell.kind = negative ? DisplayCell::Kind::Minus : DisplayCell::Kind::Blank;
        } else if (IsDigitSlot(format.slots[i])) {
            // Once false it stays false, so a zero between shown digits is shown. "####0" with 7
            // leaves positions 0 to 3 blank and shows 7 at 4; a '0' slot ends the blank run. Blank
            // and sign slots leave the run unchanged.
            leading = leading && digits[i] == 0 && format.slots[i] == Slot::DigitOrBlank && i < units;
            if (!leading) {
                cell.kind = DisplayCell::Kind::Digit;
                cell.digit = digits[i];
            }
        }
    }
    return cells;
}
