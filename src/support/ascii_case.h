// Case-insensitive comparison that folds only the ASCII letters A-Z, as every name
// and option of the add-on is compared. Works for narrow and wide text alike.
#pragma once

#include <string_view>

template <typename Char>
constexpr Char FoldAsciiCase(Char c) {
    return (c >= Char('A') && c <= Char('Z')) ? Char(c - Char('A') + Char('a')) : c;
}

template <typename Char>
constexpr bool EqualsIgnoreAsciiCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAsciiCase(a[i]) != FoldAsciiCase(b[i])) return false;
    }
    return true;
}

template <typename Char>
constexpr int CompareIgnoreAsciiCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const auto x = FoldAsciiCase(a[i]);
        const auto y = FoldAsciiCase(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// Ordering for std::map keys that must treat "adf1_whole_inc" and "ADF1_WHOLE_INC" as one key.
struct AsciiCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return CompareIgnoreAsciiCase(a, b) < 0; }
    bool operator()(std::wstring_view a, std::wstring_view b) const { return CompareIgnoreAsciiCase(a, b) < 0; }
};
