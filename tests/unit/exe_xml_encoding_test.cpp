/*
 * Tests how the encoding of exe.xml is found and used. FindDeclaredEncoding reads it from a byte
 * order mark or from an XML declaration at the very start of the bytes. EncodeForExeXml writes
 * text in that encoding, or gives nothing when the encoding cannot hold it. HoldsProgramEntry
 * looks for the program's path only in the form the file's encoding gives it.
 */
#include "installer/exe_xml_encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "installer/exe_xml_rewrite.h"

namespace {

// Bytes as the line reader holds them: one character per byte.
std::wstring Chars(const std::string& bytes) {
    std::wstring text;
    // Going through unsigned char turns bytes from 0x80 up into characters 0x80 to 0xFF instead of
    // sign-extended values.
    for (char c : bytes) text += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return text;
}

}  // namespace

TEST(ExeXmlEncoding, FromTheByteOrderMarkOrTheDeclarationAtTheStart) {
    struct Case {
        std::string bytes;
        ExeXmlEncoding encoding;
        std::wstring name;
    };
    // The name comes back as written, so CP1252 maps to Windows1252 but keeps its own spelling,
    // and without a usable declaration the default is UTF-8. A UTF-8 byte order mark also gives
    // UTF-8, while the UTF-16 one gives Other. An unquoted or unclosed encoding value gives Other
    // with a placeholder name rather than a guess.
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n<a/>", ExeXmlEncoding::Windows1252, L"Windows-1252"},
        {"<?xml version='1.0' encoding='utf-8'?>", ExeXmlEncoding::Utf8, L"utf-8"},
        {"<?xml version=\"1.0\"\r\n  encoding = \"ISO-8859-1\" standalone=\"yes\"?>", ExeXmlEncoding::Latin1,
         L"ISO-8859-1"},
        {"<?xml version=\"1.0\" encoding=\"CP1252\"?>", ExeXmlEncoding::Windows1252, L"CP1252"},
        {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", ExeXmlEncoding::Other, L"Shift_JIS"},
        {"<?xml version=\"1.0\"?>", ExeXmlEncoding::Utf8, L"UTF-8"},
        {"<?xml version=\"encoding\"?>", ExeXmlEncoding::Utf8, L"UTF-8"},  // a value is no pseudo-attribute
        {"<a/>", ExeXmlEncoding::Utf8, L"UTF-8"},
        {"", ExeXmlEncoding::Utf8, L"UTF-8"},
        // Anywhere but at the very start it is no declaration.
        {" <?xml version=\"1.0\" encoding=\"Windows-1252\"?>", ExeXmlEncoding::Utf8, L"UTF-8"},
        {"<?xml-stylesheet encoding=\"Windows-1252\"?>", ExeXmlEncoding::Utf8, L"UTF-8"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>", ExeXmlEncoding::Utf8, L"UTF-8"},
        {std::string("\xFF\xFE<\0?\0x\0", 8), ExeXmlEncoding::Other, L"UTF-16"},
        {"<?xml version=\"1.0\" encoding=Windows-1252?>", ExeXmlEncoding::Other, L"(unreadable declaration)"},
        {"<?xml version=\"1.0\" encoding=\"Windows-1252", ExeXmlEncoding::Other, L"(unreadable declaration)"},
    };
    for (const Case& c : cases) {
        const ExeXmlDeclaredEncoding declared = FindDeclaredEncoding(c.bytes);
        EXPECT_EQ(declared.encoding, c.encoding) << c.bytes;
        EXPECT_EQ(declared.name, c.name) << c.bytes;
    }
}

TEST(ExeXmlEncoding, TextInTheFilesForm) {
    struct Case {
        std::wstring text;
        ExeXmlEncoding encoding;
        std::optional<std::string> bytes;  // nothing: the encoding cannot hold the text
    };
    // A high surrogate with no low one after it, which UTF-8 cannot encode.
    const std::wstring loneSurrogate = std::wstring(L"a") + static_cast<wchar_t>(0xD800) + L"b";
    // Windows1252 and Latin1 both write U+00E9 as the single byte E9, while UTF-8 needs two bytes,
    // and Other takes only ASCII. U+20AC is byte 80 in Windows1252 but is missing from Latin1,
    // where byte 80 is U+0080. Windows1252 therefore refuses U+0080, as it does U+0081.
    const Case cases[] = {
        {L"C:\\Jos\u00E9", ExeXmlEncoding::Utf8, "C:\\Jos\xC3\xA9"},
        {L"C:\\Jos\u00E9", ExeXmlEncoding::Windows1252, "C:\\Jos\xE9"},
        {L"C:\\Jos\u00E9", ExeXmlEncoding::Latin1, "C:\\Jos\xE9"},
        {L"C:\\Jos\u00E9", ExeXmlEncoding::Other, std::nullopt},
        {L"C:\\Plain", ExeXmlEncoding::Other, "C:\\Plain"},
        {L"\u20AC\u0178\u0152", ExeXmlEncoding::Windows1252, "\x80\x9F\x8C"},
        {L"\u20AC", ExeXmlEncoding::Latin1, std::nullopt},
        {L"\u0080", ExeXmlEncoding::Latin1, "\x80"},
        {L"\u0081", ExeXmlEncoding::Windows1252, std::nullopt},  // a byte the code page leaves undefined
        {L"\u0080", ExeXmlEncoding::Windows1252, std::nullopt},
        {L"\u03A9", ExeXmlEncoding::Windows1252, std::nullopt},
        {L"\u03A9\u20AC", ExeXmlEncoding::Utf8, "\xCE\xA9\xE2\x82\xAC"},
        {L"\U0001F600", ExeXmlEncoding::Utf8, "\xF0\x9F\x98\x80"},  // a surrogate pair where wchar_t is 16 bits
        {loneSurrogate, ExeXmlEncoding::Utf8, std::nullopt},
        {L"", ExeXmlEncoding::Windows1252, ""},
    };
    for (const Case& c : cases) {
        const std::optional<std::wstring> encoded = EncodeForExeXml(c.text, c.encoding);
        // The assertion stops the case before *encoded is read when nothing came back. The message
        // prints the encoding as a number and the text's length.
        ASSERT_EQ(encoded.has_value(), c.bytes.has_value()) << static_cast<int>(c.encoding) << " " << c.text.size();
        if (c.bytes) {
            EXPECT_EQ(*encoded, Chars(*c.bytes)) << static_cast<int>(c.encoding);
        }
    }
}

// The line rules find the program's entry only in the file's own form of its path.
TEST(ExeXmlEncoding, TheProgramsEntryIsFoundInTheFilesForm) {
    const std::wstring jose = L"C:\\Users\\Jos\u00E9\\NuvikFlightSimX.exe";
    // Builds a minimal exe.xml with CR LF line ends and the path as raw bytes.
    auto file = [](const std::string& declaration, const std::string& path) {
        return declaration + "\r\n<SimBase.Document>\r\n<Launch.Addon>\r\n<Path>" + path +
               "</Path>\r\n</Launch.Addon>\r\n</SimBase.Document>\r\n";
    };
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const std::string windows1252 = "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>";
    // UTF-8 bytes for é, with the ASCII letters in other case, still match.
    EXPECT_TRUE(HoldsProgramEntry(file(utf8, "c:\\users\\Jos\xC3\xA9\\NUVIKFLIGHTSIMX.EXE"), jose));
    EXPECT_TRUE(HoldsProgramEntry(file(windows1252, "C:\\Users\\Jos\xE9\\NuvikFlightSimX.exe"), jose));
    // The same path in the other encoding's bytes does not match, in either direction.
    EXPECT_FALSE(HoldsProgramEntry(file(utf8, "C:\\Users\\Jos\xE9\\NuvikFlightSimX.exe"), jose));
    EXPECT_FALSE(HoldsProgramEntry(file(windows1252, "C:\\Users\\Jos\xC3\xA9\\NuvikFlightSimX.exe"), jose));
    EXPECT_FALSE(HoldsProgramEntry(file(windows1252, "C:\\Users\\JOS\xC9\\NuvikFlightSimX.exe"), jose));  // ASCII only
    EXPECT_FALSE(HoldsProgramEntry("", jose));
}
