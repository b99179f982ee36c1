/*
 * Expands a gauge string in one left-to-right pass, copying plain characters while the current
 * branch shows. At each "%(", PastClosingParenthesis finds the end of the expression; what follows
 * then decides between a condition and a value. A value goes through ReadFormat and FormatValue,
 * and Digits writes the number itself. Open conditions are kept on a stack of OpenCondition, which
 * "%{else}" and "%{end}" pop or flip. ForEachGaugeStringExpression reuses the same parenthesis
 * scan to list every expression without evaluating any.
 */
#include "gauge/gauge_string.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// The defaults are what a value without a "%!Wt!" shows: %g-style, with no flags and no width.
struct NumberFormat {
    bool left = false;   // "-"
    bool plus = false;   // "+"
    bool space = false;  // " "
    bool zero = false;   // "0"
    size_t width = 0;
    int decimals = 6;
    wchar_t type = L'g';  // 's', 'd', 'f', or 'g' when the string gives no format
};

// No decimals beyond this: a float has no more digits to show.
constexpr int kMaxDecimals = 20;

bool StartsAt(std::wstring_view text, size_t at, std::wstring_view word) {
    // A position past the end leaves nothing to match, so the test is false for any word that is
    // not empty.
    return text.size() - std::min(at, text.size()) >= word.size() && text.substr(at, word.size()) == word;
}

// Where the expression opened by the "(" at open ends: just past its closing ")", or npos. A '…'
// string directly in the expression may hold parentheses; inside a reference "(A:…)" an
// apostrophe is part of the name.
size_t PastClosingParenthesis(std::wstring_view text, size_t open) {
    // open points at the "(", so the first character raises the depth to 1.
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        const wchar_t c = text[i];
        // Quotes count only at depth 1: inside "(A:…)" the depth is 2, and an apostrophe there is
        // part of the name.
        if (c == L'\'' && depth == 1) {
            const size_t end = text.find(L'\'', i + 1);
            // An unclosed quote makes the whole expression unclosed, so its "%(" shows as written.
            if (end == std::wstring_view::npos) return std::wstring_view::npos;
            i = end;
        } else if (c == L'(') {
            ++depth;
        } else if (c == L')' && --depth == 0) {
            return i + 1;
        }
    }
    return std::wstring_view::npos;
}

// The "%!Wt!" at the position, and where it ends; nothing when there is none.
std::optional<NumberFormat> ReadFormat(std::wstring_view text, size_t at, size_t& end) {
    if (!StartsAt(text, at, L"%!")) return std::nullopt;
    NumberFormat format;
    size_t i = at + 2;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'-') {
            format.left = true;
        } else if (c == L'+') {
            format.plus = true;
        } else if (c == L' ') {
            format.space = true;
        } else if (c == L'0') {
            format.zero = true;
        } else {
            break;
        }
    }
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        // The width is capped at kGaugeStringMaxLength: "%!999d!" pads to 256 at most.
        format.width = std::min(format.width * 10 + size_t(text[i] - L'0'), kGaugeStringMaxLength);
    }
    if (i < text.size() && text[i] == L'.') {
        // A "." with no digits after it means 0 decimals.
        format.decimals = 0;
        for (++i; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
            format.decimals = std::min(format.decimals * 10 + int(text[i] - L'0'), kMaxDecimals);
        }
    }
    // The type character must be followed by "!"; otherwise there is no format, and the text after
    // ")" shows as written.
    if (i + 1 >= text.size() || text[i + 1] != L'!') return std::nullopt;
    if (text[i] != L's' && text[i] != L'd' && text[i] != L'f') return std::nullopt;
    format.type = text[i];
    end = i + 2;
    return format;
}

// The digits of the value's magnitude in the format, without a sign.
std::string Digits(double magnitude, const NumberFormat& format) {
    char buffer[128];
    std::to_chars_result written{};
    if (format.type == L'd') {
        // Within int64 at both ends; beyond that a gauge shows the limit.
        const double rounded = std::min(std::round(magnitude), 9.2e18);
        written = std::to_chars(buffer, buffer + sizeof buffer, static_cast<uint64_t>(rounded));
    } else if (format.type == L'f') {
        written = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, format.decimals);
    } else {
        written = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::general, 6);
    }
    // A failed conversion shows no digits.
    return written.ec == std::errc() ? std::string(buffer, written.ptr) : std::string();
}

std::wstring FormatValue(float value, const NumberFormat& format) {
    double number = value;
    // NaN under d shows 0, as an integer cannot hold it.
    if (format.type == L'd' && std::isnan(number)) number = 0;
    // A negative value that rounds to 0 under d shows "0", not "-0".
    const bool negative = std::signbit(number) && !(format.type == L'd' && std::round(number) == 0);
    std::wstring sign;
    if (negative) {
        sign = L"-";
    } else if (format.type != L's' && format.plus) {
        sign = L"+";
    } else if (format.type != L's' && format.space) {
        sign = L" ";
    }
    const std::string digits = std::isnan(number) ? std::string("nan") : Digits(std::fabs(number), format);
    std::wstring shown(digits.begin(), digits.end());
    const size_t length = sign.size() + shown.size();
    // Padding fills up to the width. -3 under "%!6d!" is "-3" plus 4 spaces before it; with the 0
    // flag it is "-00003".
    const size_t padding = format.width > length ? format.width - length : 0;
    if (format.left) return sign + shown + std::wstring(padding, L' ');
    // Zeros go between the sign and the digits, and only for d.
    if (format.zero && format.type == L'd') return sign + std::wstring(padding, L'0') + shown;
    return std::wstring(padding, L' ') + sign + shown;
}

// One open "%{if}": whether the text around it shows, the condition, and whether its "%{else}"
// has been passed.
struct OpenCondition {
    bool outerShown;
    bool value;
    bool inElse;
};

}  // namespace

std::wstring FormatGaugeString(std::wstring_view text, const GaugeStringEvaluator& evaluate) {
    std::wstring shown;
    std::vector<OpenCondition> conditions;
    bool showing = true;
    size_t i = 0;
    // Stops copying once 256 characters are shown.
    while (i < text.size() && shown.size() < kGaugeStringMaxLength) {
        if (StartsAt(text, i, L"%(")) {
            const size_t close = PastClosingParenthesis(text, i + 1);
            if (close != std::wstring_view::npos) {
                // The expression is the text between "%(" and its closing ")", without either.
                const std::wstring_view expression = text.substr(i + 2, close - 1 - (i + 2));
                if (StartsAt(text, close, L"%{if}")) {
                    // A condition inside a hidden branch is not evaluated and counts as false, so
                    // nothing under it shows.
                    const bool value = showing && evaluate(expression) != 0.0f;
                    conditions.push_back({showing, value, false});
                    showing = value;
                    // Skips the ")" and the five characters of "%{if}".
                    i = close + 5;
                    continue;
                }
                size_t end = close;
                // Without a format, end stays at close, and the default %g-style format applies.
                const NumberFormat format = ReadFormat(text, close, end).value_or(NumberFormat{});
                if (showing) shown += FormatValue(evaluate(expression), format);
                i = end;
                continue;
            }
        } else if (!conditions.empty() && !conditions.back().inElse && StartsAt(text, i, L"%{else}")) {
            conditions.back().inElse = true;
            // The else branch shows only when the text around the condition shows and the
            // condition was false.
            showing = conditions.back().outerShown && !conditions.back().value;
            i += 7;
            continue;
        } else if (!conditions.empty() && StartsAt(text, i, L"%{end}")) {
            showing = conditions.back().outerShown;
            conditions.pop_back();
            i += 6;
            continue;
        }
        // An unclosed "%(" falls through to here, so its "%" is copied as a plain character.
        if (showing) shown += text[i];
        ++i;
    }
    // A single value can carry the text past the limit, so it is cut back here.
    if (shown.size() > kGaugeStringMaxLength) shown.resize(kGaugeStringMaxLength);
    return shown;
}

void ForEachGaugeStringExpression(std::wstring_view text, const std::function<void(std::wstring_view)>& visit) {
    for (size_t i = text.find(L"%("); i != std::wstring_view::npos; i = text.find(L"%(", i)) {
        const size_t close = PastClosingParenthesis(text, i + 1);
        if (close == std::wstring_view::npos) {
            // Skips this "%(" and searches on for a later one.
            ++i;
            continue;
        }
        visit(text.substr(i + 2, close - 1 - (i + 2)));
        // The search resumes after the ")", so a "%(" inside an expression is never visited on its
        // own.
        i = close;
    }
}
