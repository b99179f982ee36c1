/*
 * Shared text helpers for the pages: cursor marks, printf output widened to wide strings, BCD
 * digits, and the angle normalisation behind the degree displays.
 */
#include "pages/text/talvo_text.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

wchar_t Mark(int32_t selection, int32_t state, wchar_t mark, int32_t editState, wchar_t editMark) {
    // The plain state wins if it equals the edit state.
    if (selection == state) return mark;
    if (selection == editState) return editMark;
    return kNoMark;
}

std::wstring PrintfText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    // Measuring consumes a va_list, so a copy is measured and the original is kept for the write.
    va_copy(measure, args);
    const int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // Zero or a negative error count gives an empty string.
    std::vector<char> text(needed > 0 ? static_cast<size_t>(needed) + 1 : 1, '\0');
    if (needed > 0) std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    return std::wstring(text.begin(), text.begin() + (needed > 0 ? needed : 0));
}

std::wstring DigitText(int32_t digit) { return std::to_wstring(digit); }

std::optional<double> NormalizeDegrees(double degrees) {
    if (!std::isfinite(degrees)) return std::nullopt;
    if (degrees > 360.0) {
        const double remainder = std::fmod(degrees, 360.0);  // exact
        // Example: 725 gives 5, and 720 gives 360.
        return remainder == 0.0 ? 360.0 : remainder;         // a multiple of 360 stops at 360
    }
    if (degrees < 0.0) {
        const double remainder = std::fmod(degrees, 360.0);  // exact, in (-360, 0]
        // A multiple of 360 reaches exactly 0; otherwise the last addition rounds as here.
        return remainder == 0.0 ? 0.0 : remainder + 360.0;
    }
    return degrees;  // 0...360, including -0.0, which the loops leave alone
}

std::optional<int32_t> WholeDegreesFromRadians(double radians) {
    const std::optional<double> degrees = NormalizeDegrees(radians * 180 / 3.1415926535);
    if (!degrees) return std::nullopt;
    // Truncates, so 359.9 degrees shows 359.
    return static_cast<int32_t>(*degrees);
}
