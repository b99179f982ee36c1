// Where the system's XML parser found exe.xml broken, told in words a user can act on. Other
// add-ons' installers leave such files behind; the user has to repair them by hand.
#pragma once

#include <string>
#include <string_view>

struct ExeXmlParseError {
    int line = 0;         // 1-based; 0 when the parser gave no position
    int column = 0;       // 1-based; 0 when it gave none
    std::wstring reason;  // the parser's own words
};

// The parser's reason in plain words; its own words, on one line, when they are not ones we know.
std::wstring PlainExeXmlParseReason(std::wstring_view parserReason);

// "exe.xml, line 13, column 3: the end tag does not match its start tag"
std::wstring DescribeExeXmlParseError(const ExeXmlParseError& error);

// The sentence the installer's and the status report's messages add for a broken exe.xml.
std::wstring BrokenExeXmlNote(const ExeXmlParseError& error);
