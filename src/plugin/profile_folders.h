// Where aircraft profiles live: the user's folder, whose files win, and the folder shipped beside
// the program. Each path ends in a separator.
#pragma once

#include <string>
#include <vector>

struct ProfileFolders {
    std::wstring user;     // %LOCALAPPDATA%\<program name>\Profiles\ (empty when it cannot be named)
    std::wstring shipped;  // Profiles\ beside the program
};

// The folders of this program. The user's folder is created when missing, so that a user can save
// into it, and it can be watched, from the first run on.
ProfileFolders DefaultProfileFolders();

// The names (without folder) of the *.xml files in the folder; none when it does not exist.
std::vector<std::wstring> ListProfileFileNames(const std::wstring& folder);
