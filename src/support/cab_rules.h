// Error codes and texts of the cabinet extractor, and the check that keeps a cabinet's
// entries inside the folder they are extracted to.
#pragma once

#include <string_view>

// Codes 0-11 are the cabinet library's own; the others are the extractor's.
enum CabErrorCode : int {
    kCabErrorNone = 0,
    kCabErrorWriteFailed = 8,
    kCabErrorLoadLibrary = 1000,
    kCabErrorInvalidParameters = 1001,
    kCabErrorUnicodeCabinetName = 1002,
    kCabErrorUnicodeNeedsNt = 1003,
    kCabErrorOpenResource = 1004,
    kCabErrorPathTooLong = 1005,
    kCabErrorEntryOutsideTarget = 1006,
};

const wchar_t* CabErrorText(int code);

// False for an entry name that would leave the target folder or name another root: a ".."
// component (or any component of dots and blanks that the system folds to it), a leading
// separator, a drive or stream colon anywhere, an embedded NUL. Both separators count.
bool IsEntryInsideTarget(std::wstring_view entryName);
