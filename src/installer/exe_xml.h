// The simulator's exe.xml as this add-on reads and rewrites it: not parsed as XML, but line by
// line, keeping only the lines it knows. Also the text-mode byte rules of both registration
// files. Pure: bytes in, bytes out; the installer does the file I/O.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "installer/exe_xml_encoding.h"

// The Name, Disabled, Path and CommandLine lines of one Launch.Addon element, each with its own
// line feed (several lines when the element spans them), or empty.
struct LaunchAddonEntry {
    std::wstring name;
    std::wstring disabled;
    std::wstring path;
    std::wstring commandLine;
    bool operator==(const LaunchAddonEntry&) const = default;
};

struct ExeXmlDocument {
    std::wstring declaration;   // line(s) holding "<?xml"
    std::wstring documentLine;  // line(s) holding "<SimBase.Document"
    std::wstring descr;
    std::wstring filename;
    std::wstring disabled;      // the document-level Disabled element
    std::wstring manualLoad;
    std::vector<LaunchAddonEntry> entries;
    bool operator==(const ExeXmlDocument&) const = default;
};

// A text-mode read hands over at most this many characters at a time; a longer line arrives in
// pieces, each handled as a line of its own.
inline constexpr size_t kTextModePieceChars = 1023;

// Text-mode reading: CR LF becomes a line feed, each byte the character of the same value, cut
// into pieces that end after a line feed or at kTextModePieceChars characters.
std::vector<std::wstring> ReadTextModePieces(std::string_view bytes);

// Text-mode writing: a line feed becomes CR LF, each character the byte of the same value.
// False when a character above U+00FF cannot be written as one byte (bytes then unspecified).
bool WriteTextModeBytes(std::wstring_view text, std::string& bytes);

struct ExeXmlReadState {
    // An element was still waiting for its closing tag when the file ended: everything after
    // its opening line went into it.
    bool continuationOpenAtEnd = false;
};

ExeXmlDocument ParseExeXml(const std::vector<std::wstring>& pieces, ExeXmlReadState* state = nullptr);

// The rewritten file: the kept header lines, then every entry between tag lines of our own.
std::wstring FormatExeXml(const ExeXmlDocument& document);

// The whole file written when no exe.xml exists yet (or an empty one), the program path in the
// file's form for the encoding its declaration names.
std::wstring NewExeXmlText(const std::wstring& name, const std::wstring& programPath,
                           ExeXmlEncoding encoding = ExeXmlEncoding::Windows1252);
LaunchAddonEntry NewLaunchAddonEntry(const std::wstring& name, const std::wstring& programPath);

// The text of a Path line between its first ">" and the next "<"; the whole line when either
// is missing.
std::wstring GetEntryPathValue(const std::wstring& pathLine);

// The entry's path value equals the (non-empty) program path, ASCII letters folded.
bool IsProgramEntry(const LaunchAddonEntry& entry, const std::wstring& programPath);

// A path value of one of the two older sibling programs: its file name after the last backslash.
bool IsSiblingProgramPath(std::wstring_view pathValue);

// Re-enables the first entry of the program, or appends a new one; then removes the entries of
// the two older sibling programs. True when the program already had an entry.
bool AddProgramEntry(ExeXmlDocument& document, const std::wstring& name, const std::wstring& programPath);

// Removes every entry of the program: the simulator would start it from any one left. True when
// there was one.
bool RemoveProgramEntry(ExeXmlDocument& document, const std::wstring& programPath);

// simconnect.ini as written when it is missing.
extern const wchar_t* const kSimConnectIniText;
