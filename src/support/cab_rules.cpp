/*
 * Gives the text for each extraction error code and decides which names taken from a cabinet may
 * be used as paths. IsEntryInsideTarget splits an entry name at both kinds of slash. It accepts
 * the name only if it is relative, holds no colon or NUL, and has no component that climbs to the
 * parent or names a device. IsPlainCabinetName runs the same component test on a name that may
 * hold no separator at all.
 */
#include "support/cab_rules.h"

#include "support/ascii_case.h"

const wchar_t* CabErrorText(int code) {
    switch (code) {
    // Codes 0 through 11 are the cabinet library's own FDIERROR values. The named constants are
    // the extractor's own failures.
    case 0: return L"Success";
    case 1: return L"Cabinet file (or part of splitted CAB) not found";
    case 2: return L"Not a cabinet";
    case 3: return L"Unknown cabinet version";
    case 4: return L"Corrupt cabinet";
    case 5: return L"Memory allocation failed";
    case 6: return L"Unknown compression type";
    case 7: return L"Failure decompressing data";
    case 8: return L"Failure writing to target file";
    case 9: return L"Cabinets in set have different RESERVE sizes";
    case 10: return L"Cabinet returned on fdintNEXT_CABINET is incorrect";
    case 11: return L"User aborted";
    case kCabErrorLoadLibrary: return L"Could not load Cabinet.dll";
    case kCabErrorInvalidParameters: return L"Invalid parameters";
    case kCabErrorUnicodeCabinetName: return L"The filename of the CAB file must NEVER contain Unicode characters!";
    case kCabErrorUnicodeNeedsNt: return L"Extracting Unicode paths requires Windows NT, 2000, XP or higher.";
    case kCabErrorOpenResource: return L"The specified resource could not be opened.";
    case kCabErrorPathTooLong:
        return L"The path is too long. (Max 250 Ansii characters or approx 100 Unicode characters).";
    case kCabErrorEntryOutsideTarget:
        return L"The CAB file contains a file whose path leads outside the target folder.";
    case kCabErrorCabinetSetLoops:
        return L"The cabinet set loops: a cabinet names one that was already extracted as the next in the set.";
    case kCabErrorNextCabinetNotPlain:
        return L"A cabinet names the next cabinet of its set with a path or a device name, not a plain file name.";
    default: return L"Unknown error";
    }
}

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// "..", "...", ".. " and the like: the system trims trailing dots and blanks from a
// component, so each of them can climb to the parent.
bool ClimbsToParent(std::wstring_view component) {
    // Only dots and blanks are allowed here. A single dot, or blanks alone, do not climb, so "."
    // passes, while ". ." counts two dots and climbs.
    int dots = 0;
    for (const wchar_t c : component) {
        if (c == L'.') {
            ++dots;
        } else if (c != L' ') {
            return false;
        }
    }
    return dots >= 2;
}

// The system opens these devices in every folder, whatever follows the name's first dot and
// whatever blanks end it: "nul", "NUL.txt" and "Com1 .log" all name a device, not a file.
// Blanks before the name are dropped too, to be on the safe side of the system's folding.
constexpr std::wstring_view kDeviceNames[] = {
    L"CON",  L"PRN",  L"AUX",  L"NUL",  L"CONIN$", L"CONOUT$",
    L"COM0", L"COM1", L"COM2", L"COM3", L"COM4",   L"COM5",    L"COM6", L"COM7", L"COM8", L"COM9",
    L"COM\u00B9", L"COM\u00B2", L"COM\u00B3",
    L"LPT0", L"LPT1", L"LPT2", L"LPT3", L"LPT4",   L"LPT5",    L"LPT6", L"LPT7", L"LPT8", L"LPT9",
    L"LPT\u00B9", L"LPT\u00B2", L"LPT\u00B3",
};

bool IsDeviceName(std::wstring_view component) {
    // The base is the text before the first dot, with blanks trimmed from both ends, so "Com1
    // .log" gives "Com1", which matches. The superscript names match only exactly, since folding
    // changes A-Z alone.
    std::wstring_view base = component.substr(0, component.find(L'.'));
    while (!base.empty() && base.back() == L' ') base.remove_suffix(1);
    while (!base.empty() && base.front() == L' ') base.remove_prefix(1);
    for (const std::wstring_view device : kDeviceNames) {
        if (EqualsIgnoreAsciiCase(base, device)) return true;
    }
    return false;
}

bool IsHarmlessComponent(std::wstring_view component) {
    return !ClimbsToParent(component) && !IsDeviceName(component);
}

}  // namespace

bool IsEntryInsideTarget(std::wstring_view entryName) {
    // A name that is empty or starts with a separator is rooted and cannot lie below the target.
    if (entryName.empty() || IsSeparator(entryName.front())) return false;
    size_t start = 0;
    // The loop runs one step past the end so that the last component is checked too. An empty
    // component, from doubled or trailing separators, passes.
    for (size_t i = 0; i <= entryName.size(); ++i) {
        if (i < entryName.size()) {
            const wchar_t c = entryName[i];
            // A colon could name a drive or a stream, and a NUL would cut the path short for the
            // system calls.
            if (c == L':' || c == L'\0') return false;
            if (!IsSeparator(c)) continue;
        }
        if (!IsHarmlessComponent(entryName.substr(start, i - start))) return false;
        start = i + 1;
    }
    return true;
}

bool IsPlainCabinetName(std::wstring_view cabinetName) {
    // With no separator, colon or NUL, the name stays in the first cabinet's folder when the two
    // are joined.
    if (cabinetName.empty()) return false;
    for (const wchar_t c : cabinetName) {
        if (IsSeparator(c) || c == L':' || c == L'\0') return false;
    }
    return IsHarmlessComponent(cabinetName);
}
