/*
 * Quotes text as an XPath literal: apostrophes when it has none, double quotes when it has no
 * double quote, otherwise a concat() call.
 */
#include "support/xpath_literal.h"

std::wstring XPathStringLiteral(const std::wstring& text) {
    if (text.find(L'\'') == std::wstring::npos) return L"'" + text + L"'";
    if (text.find(L'"') == std::wstring::npos) return L"\"" + text + L"\"";
    // Runs without an apostrophe go in apostrophes; each apostrophe goes alone in double quotes.
    std::wstring result = L"concat(";
    size_t start = 0;
    bool first = true;
    // For a'"b the loop emits 'a', then "'", then '"b', giving concat('a', "'", '"b'); empty runs,
    // such as before a leading apostrophe, add nothing.
    while (start <= text.size()) {
        const size_t quote = text.find(L'\'', start);
        const size_t end = quote == std::wstring::npos ? text.size() : quote;
        if (end > start) {
            if (!first) result += L", ";
            result += L"'" + text.substr(start, end - start) + L"'";
            first = false;
        }
        if (quote == std::wstring::npos) break;
        if (!first) result += L", ";
        result += L"\"'\"";
        first = false;
        start = quote + 1;
    }
    return result + L")";
}
