// Text rules behind a gauge page's gauge file: which root folder the "RootFolder" attribute
// names, how the temporary folder of an unpacked cabinet is named, which parent folders of a
// path get created, and whether a file named inside a package stays inside it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The classic path limit: longer paths are refused, never cut.
constexpr size_t kMaxGaugePathChars = 260;

enum class GaugeRootKind { Absolute, Fsx, Relative };

// "Absolute" and "Fsx" in any ASCII letter case; anything else, or no value, is Relative.
GaugeRootKind ClassifyRootFolder(const std::wstring* value);

// The simulator's setup path as stored, without one trailing backslash.
std::wstring TrimSetupPath(std::wstring setupPath);

// The program's folder: its full path cut at the last backslash; empty without one.
std::wstring ProgramFolderOf(const std::wstring& programPath);

struct GuidFields {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};

// The temporary folder (ending in a backslash) followed by the GUID in braces, upper case.
std::wstring FormatTempFolderName(const std::wstring& tempPath, const GuidFields& guid);

// Lengths of the prefixes of a path that are folders to create, shortest first: every prefix
// ending before a backslash, except the first component (a drive, or the server of a network
// path) and the last one (the file or folder the path names itself).
std::vector<size_t> ParentFolderPrefixes(std::wstring_view path);

// False for a name that leaves the folder it is relative to: a leading separator (rooted or
// network path), a colon anywhere (a drive or a stream), an embedded NUL, or ".." components
// climbing above the start. Both separators count; components of dots and blanks fold to what
// the system makes of them. An empty name stays inside (it names the folder itself).
bool IsFileInsidePackage(std::wstring_view file);
