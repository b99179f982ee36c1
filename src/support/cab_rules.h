// Error codes and texts of the cabinet extractor, and the checks on names that come from a
// cabinet file: entries must stay inside the folder they are extracted to, and the cabinet a
// set continues with must sit beside the one that names it.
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
    kCabErrorCabinetSetLoops = 1007,
    kCabErrorNextCabinetNotPlain = 1008,
};

const wchar_t* CabErrorText(int code);

// False for an entry name that would leave the target folder, name another root or open a
// device: a ".." component (or any component of dots and blanks that the system folds to
// it), a leading separator, a drive or stream colon anywhere, an embedded NUL, a component
// that is a reserved device name (CON, NUL, COM1, "lpt1.txt" ...). Both separators count.
bool IsEntryInsideTarget(std::wstring_view entryName);

// True for a bare file name that opens a file beside the cabinet naming it: no separator,
// colon or NUL, not dots alone, not a device name.
bool IsPlainCabinetName(std::wstring_view cabinetName);
