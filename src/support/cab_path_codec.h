// The narrow form in which the cabinet extractor carries wide paths through the cabinet
// library, whose interface takes narrow strings only. Code units below 0x100 stay one byte
// each; "<" becomes "<>"; a run of units of 0x100 and above becomes "<", the run's 16-bit
// units packed into 6-bit groups of a base64 alphabet, and ">".
#pragma once

#include <string>
#include <string_view>

// Code units are taken as 16 bits (UTF-16 on Windows).
std::string EncodePath(std::wstring_view path);
std::wstring DecodePath(std::string_view encoded);

// A path holding "<" needs the wide file calls.
inline bool IsUnicodeEncoded(std::string_view encoded) { return encoded.find('<') != std::string_view::npos; }
