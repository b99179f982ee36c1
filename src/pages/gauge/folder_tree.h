// Creating the parents of a path and removing a whole folder tree, both limited to paths of
// the classic length (260 characters); a longer one is refused and traced.
#pragma once

#include <windows.h>

#include <string>

// Removes the folder with everything in it, sub-folders depth first. Read-only files and
// folders are removed too. A junction or symbolic link inside is removed as the link itself
// and never entered; where the system cannot remove a link without reaching what it points
// at, the link is left and the call fails. Stops at the first entry it cannot remove and
// returns false, what was deleted staying deleted.
bool DeleteFolderTree(const std::wstring& folder);

// Creates every missing folder of the path but its first component (a drive, or the server of
// a network path) and its last. ERROR_SUCCESS, or the system's error code for the
// first folder that could not be created; ERROR_FILENAME_EXCED_RANGE for an over-long path.
DWORD CreateParentFolders(const std::wstring& path);

// False, with a trace line naming the path, when the path is longer than 260 characters.
bool FitsClassicPathLimit(const std::wstring& path);
