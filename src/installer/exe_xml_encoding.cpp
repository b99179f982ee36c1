/*
 * Works out which encoding exe.xml's bytes are declared in, and turns wide text into that
 * encoding's one-character-per-byte form. FindDeclaredEncoding checks for a byte order mark first,
 * then the encoding pseudo-attribute of a leading XML declaration, and falls back to UTF-8 when
 * neither is there. The declared name is matched against a case-insensitive table. EncodeForExeXml
 * sends UTF-8 to a surrogate-aware encoder, Windows-1252 to a table lookup, Latin-1 to values
 * below 0x100 and any other encoding to ASCII. ExeXmlEncodingLabel gives the label a new file
 * declares.
 */
#include "installer/exe_xml_encoding.h"

#include "support/ascii_case.h"

namespace {

// The names an encoding is declared by, letter case aside.
struct EncodingName {
    std::string_view name;
    ExeXmlEncoding encoding;
};
// Searched in order and the first case-insensitive match wins; the caller keeps the file's own
// spelling, not the entry's.
constexpr EncodingName kEncodingNames[] = {
    {"UTF-8", ExeXmlEncoding::Utf8},
    {"UTF8", ExeXmlEncoding::Utf8},
    {"Windows-1252", ExeXmlEncoding::Windows1252},
    {"cp1252", ExeXmlEncoding::Windows1252},
    {"ISO-8859-1", ExeXmlEncoding::Latin1},
    {"ISO_8859-1", ExeXmlEncoding::Latin1},
    {"ISO8859-1", ExeXmlEncoding::Latin1},
    {"latin1", ExeXmlEncoding::Latin1},
};

// Windows-1252 bytes 0x80 to 0x9F; zero where the code page leaves the byte undefined. Every other
// byte stands for the character of the same value.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Maps each byte to the wide character of the same value, 0 to 255, with no decoding, so "cp1252"
// becomes L"cp1252".
std::wstring Widen(std::string_view text) {
    std::wstring wide;
    for (char c : text) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return wide;
}

// The value of the encoding pseudo-attribute of the declaration that starts the text; nothing
// when there is no declaration or it names no encoding, and `malformed` when it cannot be read.
std::optional<std::string_view> DeclaredEncodingName(std::string_view text, bool* malformed) {
    constexpr std::string_view kOpen = "<?xml";
    // The declaration counts only at byte 0 and only when whitespace follows "<?xml", so
    // "<?xml-stylesheet" or a leading blank line means no declaration.
    if (text.substr(0, kOpen.size()) != kOpen || text.size() == kOpen.size() || !IsXmlSpace(text[kOpen.size()])) {
        return std::nullopt;
    }
    size_t at = kOpen.size();
    // Reads name="value" pairs until "?>"; a missing name, "=", opening quote or closing quote
    // ends the loop as malformed, and so does text that ends before "?>", because the name is then
    // empty.
    while (true) {
        while (at < text.size() && IsXmlSpace(text[at])) ++at;
        if (text.substr(at, 2) == "?>") return std::nullopt;
        const size_t nameStart = at;
        while (at < text.size() && ((text[at] >= 'a' && text[at] <= 'z') || (text[at] >= 'A' && text[at] <= 'Z'))) ++at;
        const std::string_view name = text.substr(nameStart, at - nameStart);
        while (at < text.size() && IsXmlSpace(text[at])) ++at;
        if (name.empty() || at >= text.size() || text[at] != '=') break;
        ++at;
        while (at < text.size() && IsXmlSpace(text[at])) ++at;
        if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) break;
        // The closing quote must match the opening one; the value is taken raw, untrimmed, so
        // encoding=" cp1252" later matches no known name.
        const size_t valueEnd = text.find(text[at], at + 1);
        if (valueEnd == std::string_view::npos) break;
        // Attributes other than encoding, such as version, are skipped unchecked.
        if (name == "encoding") return text.substr(at + 1, valueEnd - at - 1);
        at = valueEnd + 1;
    }
    *malformed = true;
    return std::nullopt;
}

// Each UTF-8 byte goes out as one wide character; for example U+00E9 becomes 0xC3 (0xC0|3) then
// 0xA9 (0x80|0x29).
void AppendUtf8(std::wstring& out, char32_t c) {
    auto byte = [&](unsigned value) { out += static_cast<wchar_t>(value & 0xFF); };
    if (c < 0x80) {
        byte(c);
    } else if (c < 0x800) {
        byte(0xC0 | (c >> 6));
        byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        byte(0xE0 | (c >> 12));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    } else {
        byte(0xF0 | (c >> 18));
        byte(0x80 | ((c >> 12) & 0x3F));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    }
}

std::optional<std::wstring> EncodeUtf8(std::wstring_view text) {
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        // Where wchar_t is 16 bits a character beyond the first plane comes as a surrogate pair.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            const char32_t low = static_cast<char32_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // For example 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600, taking two input characters.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return std::nullopt;  // half a pair has no UTF-8
        AppendUtf8(out, c);
    }
    return out;
}

std::optional<wchar_t> Windows1252Byte(char32_t c) {
    // Values below 0x80 and from 0xA0 to 0xFF are their own byte; any other value is found only
    // through the table, whose index i gives byte 0x80 + i.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<wchar_t>(c);
    for (size_t i = 0; i < std::size(kWindows1252High); ++i) {
        if (kWindows1252High[i] != 0 && kWindows1252High[i] == c) return static_cast<wchar_t>(0x80 + i);
    }
    return std::nullopt;
}

}  // namespace

ExeXmlDeclaredEncoding FindDeclaredEncoding(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return {ExeXmlEncoding::Utf8, L"UTF-8"};
    // Either UTF-16 byte order mark gives Other, so only ASCII is written into such a file.
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") return {ExeXmlEncoding::Other, L"UTF-16"};
    bool malformed = false;
    const std::optional<std::string_view> name = DeclaredEncodingName(bytes, &malformed);
    // An unreadable declaration also gives Other, limiting what can be written to ASCII.
    if (malformed) return {ExeXmlEncoding::Other, L"(unreadable declaration)"};
    if (!name) return {ExeXmlEncoding::Utf8, L"UTF-8"};
    for (const EncodingName& known : kEncodingNames) {
        if (EqualsIgnoreAsciiCase<char>(*name, known.name)) return {known.encoding, Widen(*name)};
    }
    return {ExeXmlEncoding::Other, Widen(*name)};
}

// Outside UTF-8, one wide character maps to at most one byte; a single character that cannot be
// mapped makes the whole result nothing, with no partial text.
std::optional<std::wstring> EncodeForExeXml(std::wstring_view text, ExeXmlEncoding encoding) {
    if (encoding == ExeXmlEncoding::Utf8) return EncodeUtf8(text);
    std::wstring out;
    for (const wchar_t character : text) {
        const char32_t c = static_cast<char32_t>(character);
        std::optional<wchar_t> byte;
        if (encoding == ExeXmlEncoding::Windows1252) {
            byte = Windows1252Byte(c);
        } else if (c < (encoding == ExeXmlEncoding::Latin1 ? 0x100u : 0x80u)) {
            byte = static_cast<wchar_t>(c);
        }
        if (!byte) return std::nullopt;
        out += *byte;
    }
    return out;
}

const wchar_t* ExeXmlEncodingLabel(ExeXmlEncoding encoding) {
    switch (encoding) {
        case ExeXmlEncoding::Utf8: return L"UTF-8";
        case ExeXmlEncoding::Windows1252: return L"Windows-1252";
        case ExeXmlEncoding::Latin1: return L"ISO-8859-1";
        case ExeXmlEncoding::Other: break;
    }
    // Other has no label of its own and gets an empty string.
    return L"";
}
