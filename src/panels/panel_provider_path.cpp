/*
 * Accepts a provider path only as a drive path or a UNC path, judged by its first three or four
 * characters.
 */
#include "panels/panel_provider_path.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

}  // namespace

bool IsFullLibraryPath(const std::wstring& path) {
    if (path.size() >= 4 && IsDriveLetter(path[0]) && path[1] == L':' && IsSeparator(path[2])) {
        // A bare "C:\" is too short for this branch and then fails the UNC test below.
        return !IsSeparator(path[3]);
    }
    // "\\server\..." needs a server name after the two separators.
    return path.size() >= 3 && IsSeparator(path[0]) && IsSeparator(path[1]) && !IsSeparator(path[2]);
}
