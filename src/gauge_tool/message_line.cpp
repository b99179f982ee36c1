/*
 * Turns text into one printable line: each C0 control, DEL, C1 control and line or paragraph
 * separator becomes a backslash escape in fixed-width uppercase hex, and every other character is
 * copied unchanged.
 */
#include "gauge_tool/message_line.h"

namespace {

void AppendHex(std::wstring& out, unsigned value, int digits) {
    constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    // Emits `digits` nibbles from the most significant down; for example, 0x1B with 2 digits gives
    // "1B", and U+0007 becomes "\x07".
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

}  // namespace

std::wstring EscapeControlCharacters(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (const wchar_t c : text) {
        const auto code = static_cast<unsigned>(c);
        if (c == L'\n') {
            out += L"\\n";
        } else if (c == L'\r') {
            out += L"\\r";
        } else if (c == L'\t') {
            out += L"\\t";
        } else if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
            out += L"\\x";
            AppendHex(out, code, 2);
        } else if (code == 0x2028 || code == 0x2029) {
            out += L"\\u";
            AppendHex(out, code, 4);
        } else {
            out += c;
        }
    }
    return out;
}
