/*
 * Names the two profile folders and lists the profile files in one of them. The user folder is
 * created along the way, parent first, and is left empty when either creation fails. Each path
 * gets a trailing separator, so ListProfileFileNames appends its pattern directly.
 */
#include "plugin/profile_folders.h"

#include <windows.h>
#include <shlobj.h>

#include "support/path_rules.h"
#include "support/simulator_folders.h"

namespace {

constexpr const wchar_t* kProfilesFolderName = L"Profiles";

bool CreateFolder(const std::wstring& path) {
    return CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace

ProfileFolders DefaultProfileFolders() {
    ProfileFolders folders;
    const std::wstring programFolder = GetDirectoryPart(GetProgramPath(), true);
    if (!programFolder.empty()) folders.shipped = programFolder + kProfilesFolderName + L"\\";
    const std::wstring appData = GetKnownFolder(CSIDL_LOCAL_APPDATA);
    if (!appData.empty()) {
        const std::wstring ours = appData + L"\\" + GetApplicationName();
        const std::wstring profiles = ours + L"\\" + kProfilesFolderName;
        // The && stops at the first failure, so the Profiles folder is only tried once its parent
        // exists or was made.
        if (CreateFolder(ours) && CreateFolder(profiles)) folders.user = profiles + L"\\";
    }
    return folders;
}

std::vector<std::wstring> ListProfileFileNames(const std::wstring& folder) {
    std::vector<std::wstring> names;
    if (folder.empty()) return names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"*.xml").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        // The pattern also finds names whose short form ends in .xml ("a.xmlx"): only .xml counts.
        const std::wstring name = found.cFileName;
        // The size test rejects a bare ".xml" and anything shorter; the comparison ignores case,
        // so "A.XML" counts.
        const bool xml = name.size() > 4 &&
                         CompareStringOrdinal(name.c_str() + name.size() - 4, 4, L".xml", 4, TRUE) == CSTR_EQUAL;
        if (xml && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}
