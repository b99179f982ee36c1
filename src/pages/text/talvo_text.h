// What the six text pages of the joystick's three-line display share as pure rules: their
// lines, the cursor markers, printf-exact number text and the degree rules of the bearing,
// course and heading values.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The three lines as a page renders them. A line may be longer than the 16 characters the
// device shows (the transponder title has 17); it is cut only when it is sent.
using TalvoLines = std::array<std::wstring, 3>;

inline constexpr size_t kTalvoShownCharacters = 16;

// Cursor markers: around what Select acts on, beside what Up and Down move away from, and
// beside a value that Up and Down change.
inline constexpr wchar_t kNoMark = L' ';
inline constexpr wchar_t kSelectOpen = L'[';
inline constexpr wchar_t kSelectClose = L']';
inline constexpr wchar_t kMoveBefore = L'>';
inline constexpr wchar_t kMoveAfter = L'<';
inline constexpr wchar_t kEditBefore = L'\u00BB';
inline constexpr wchar_t kEditAfter = L'\u00AB';
inline constexpr wchar_t kDegreeSign = L'\u00B0';

// The mark when the selection is the state, the edit mark when it is the edit state, else a blank.
wchar_t Mark(int32_t selection, int32_t state, wchar_t mark, int32_t editState = -1, wchar_t editMark = kNoMark);

// What the C library's printf writes for the format and its arguments (ASCII only), widened.
std::wstring PrintfText(const char* format, ...);

// A BCD digit as "%d" writes it: a nibble above 9 gives two characters.
std::wstring DigitText(int32_t digit);

// An angle brought into 0...360 as "while above 360 subtract 360; while below 0 add 360" does,
// 360 itself staying 360. Up to 2^55 in magnitude every step of those loops is exact, so the
// remainder taken at once is their result, bit for bit (a negative value's last addition rounds
// the same way). Beyond that the loops would round on every step and run for 10^14 steps or for
// ever: the exact remainder stands in. Empty for an infinity or NaN, where the loops never end.
std::optional<double> NormalizeDegrees(double degrees);

// Radians as whole degrees in 0...360 (x 180 / 3.1415926535, normalised, truncated toward
// zero); empty when the degrees are not finite.
std::optional<int32_t> WholeDegreesFromRadians(double radians);
