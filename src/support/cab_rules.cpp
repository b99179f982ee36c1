#include "support/cab_rules.h"

const wchar_t* CabErrorText(int code) {
    switch (code) {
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
    default: return L"Unknown error";
    }
}

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// "..", "...", ".. " and the like: the system trims trailing dots and blanks from a
// component, so each of them can climb to the parent.
bool ClimbsToParent(std::wstring_view component) {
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

}  // namespace

bool IsEntryInsideTarget(std::wstring_view entryName) {
    if (entryName.empty() || IsSeparator(entryName.front())) return false;
    size_t start = 0;
    for (size_t i = 0; i <= entryName.size(); ++i) {
        if (i < entryName.size()) {
            const wchar_t c = entryName[i];
            if (c == L':' || c == L'\0') return false;
            if (!IsSeparator(c)) continue;
        }
        if (ClimbsToParent(entryName.substr(start, i - start))) return false;
        start = i + 1;
    }
    return true;
}
