/*
 * Reads a knob's acceleration text into entries sorted by interval, and turns timed detents into
 * step counts. ParseKnobAcceleration splits the text on commas, checks each entry's shape and
 * bounds, and rejects repeated intervals. KnobAccelerator::Detent depends on that descending
 * order: it stops at the first entry the interval is not below.
 */
#include "profiles/knob_acceleration.h"

#include <algorithm>

#include "support/ascii_case.h"

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

std::wstring_view Trim(std::wstring_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Decimal digits only, at most the bound: no sign, no fraction, no blank inside.
std::optional<uint32_t> Whole(std::wstring_view text, uint32_t largest) {
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        value = value * 10 + uint64_t(c - L'0');
        // Tested after each digit, so a long run of digits fails before value can overflow:
        // "10001" against 10000 fails at its last digit.
        if (value > largest) return std::nullopt;
    }
    return uint32_t(value);
}

std::wstring Quoted(std::wstring_view text) { return L"\"" + std::wstring(text) + L"\""; }

}  // namespace

std::optional<KnobAcceleration> ParseKnobAcceleration(std::wstring_view text, std::wstring& problem) {
    KnobAcceleration acceleration;
    // Blank text gets its own message; without this test the loop below would report an empty
    // entry.
    if (Trim(text).empty()) {
        problem = L"is empty; write entries such as 150ms:1,60ms:5,30ms:10";
        return std::nullopt;
    }
    size_t start = 0;
    // The <= lets a trailing comma yield a final empty entry, which then fails the form check, so
    // "150ms:1," is rejected. When no comma remains, comma is the text size and start passes it,
    // ending the loop.
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(L',', start), text.size());
        const std::wstring_view entry = Trim(text.substr(start, comma - start));
        start = comma + 1;
        const size_t colon = entry.find(L':');
        // The part before the colon must end in "ms" in either ASCII case: "60MS:5" passes and
        // "60:5" does not.
        const std::wstring_view interval = Trim(entry.substr(0, std::min(colon, entry.size())));
        if (colon == std::wstring_view::npos || interval.size() < 2 ||
            !EqualsIgnoreAsciiCase(interval.substr(interval.size() - 2), std::wstring_view(L"ms"))) {
            problem = L"entry " + Quoted(entry) + L" is not of the form 60ms:5";
            return std::nullopt;
        }
        // The number is trimmed apart from its "ms", so "60 ms" reads as 60.
        const auto ms = Whole(Trim(interval.substr(0, interval.size() - 2)), kAccelerationLongestMs);
        const auto step = Whole(Trim(entry.substr(colon + 1)), kAccelerationLargestStep);
        // Whole accepts 0, so 0 is refused here; out-of-bound or non-digit text has already given
        // nothing.
        if (!ms || *ms == 0) {
            problem = L"entry " + Quoted(entry) + L" wants an interval of 1 to " +
                      std::to_wstring(kAccelerationLongestMs) + L" ms";
            return std::nullopt;
        }
        if (!step || *step == 0) {
            problem = L"entry " + Quoted(entry) + L" wants a step of 1 to " + std::to_wstring(kAccelerationLargestStep);
            return std::nullopt;
        }
        for (const AccelerationStep& earlier : acceleration.steps) {
            if (earlier.closerThanMs == *ms) {
                problem = L"gives " + std::to_wstring(*ms) + L"ms twice";
                return std::nullopt;
            }
        }
        acceleration.steps.push_back({*ms, *step});
    }
    // Descending by interval: "30ms:10,150ms:1,60ms:5" becomes 150, 60, 30.
    std::sort(acceleration.steps.begin(), acceleration.steps.end(),
              [](const AccelerationStep& a, const AccelerationStep& b) { return a.closerThanMs > b.closerThanMs; });
    return acceleration;
}

uint32_t KnobAccelerator::Detent(uint32_t tick, bool increase) {
    // Compared against the previous detent before the state below is overwritten.
    const bool sameWay = m_seen && increase == m_lastIncrease;
    // Unsigned, so a wrapped tick still gives the elapsed time: last 0xFFFFFFF0 and tick 0x10 give
    // 32.
    const uint32_t interval = tick - m_lastTick;
    m_seen = true;
    m_lastTick = tick;
    m_lastIncrease = increase;
    if (!sameWay) return 1;
    uint32_t step = 1;
    // With 150/60/30 entries and an interval of 45: 45 < 150 gives 1, 45 < 60 gives 5, and 45 is
    // not below 30, so the result is 5. An empty list gives 1.
    for (const AccelerationStep& entry : m_acceleration.steps) {  // the longest interval first
        if (interval >= entry.closerThanMs) break;
        step = entry.step;
    }
    return step;
}
