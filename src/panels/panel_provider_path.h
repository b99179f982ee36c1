// Which paths the add-on takes as the panel provider's library. Only a full path: a bare name or
// a relative path would be looked for in folders a user can write to.
#pragma once

#include <string>

// True for "X:\..." (or "X:/...") and for a UNC path "\\server\share\...". False for an empty
// text, a bare name, a relative path, a drive-relative "X:name" and a rooted "\name".
bool IsFullLibraryPath(const std::wstring& path);
