// How exe.xml's bytes stand for characters, as the file's declaration says, and the program
// path in that form. The line reader holds every byte as the character of the same value, so a
// text "in the file's form" is its bytes in the declared encoding, one character per byte:
// written back one byte per character it gives exactly those bytes, and it compares with what
// the reader found in the file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class ExeXmlEncoding {
    Utf8,
    Windows1252,
    Latin1,  // ISO-8859-1
    Other,   // any other name, or a declaration the reader cannot make out
};

struct ExeXmlDeclaredEncoding {
    ExeXmlEncoding encoding = ExeXmlEncoding::Utf8;
    std::wstring name;  // as the file says it (a byte order mark names UTF-8 or UTF-16), "UTF-8" when unsaid
};

// From the byte order mark, else the encoding pseudo-attribute of an XML declaration at the very
// start of the file; a file that declares no encoding is UTF-8.
ExeXmlDeclaredEncoding FindDeclaredEncoding(std::string_view bytes);

// The text in the file's form for the encoding; nothing when the encoding cannot hold one of its
// characters. Of an encoding we do not know we write only ASCII, which those that exe.xml can
// sensibly carry hold unchanged.
std::optional<std::wstring> EncodeForExeXml(std::wstring_view text, ExeXmlEncoding encoding);

// The label a new file's declaration gives the encoding.
const wchar_t* ExeXmlEncodingLabel(ExeXmlEncoding encoding);
