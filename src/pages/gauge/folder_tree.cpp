#include "pages/gauge/folder_tree.h"

#include "host/trace_log.h"
#include "pages/gauge/gauge_package_rules.h"

namespace {

struct OwnedHandle {
    HANDLE handle;
    ~OwnedHandle() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

struct OwnedFind {
    HANDLE handle;
    ~OwnedFind() {
        if (handle != INVALID_HANDLE_VALUE) FindClose(handle);
    }
};

// The attributes a program may set; the others (folder, reparse point ...) are the system's.
constexpr DWORD kSettableAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                      FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE |
                                      FILE_ATTRIBUTE_TEMPORARY;

DWORD WithoutReadOnly(DWORD attributes) {
    const DWORD kept = attributes & kSettableAttributes;
    return kept ? kept : FILE_ATTRIBUTE_NORMAL;
}

// Deletes a junction or symbolic link through a handle to the link itself. The system is asked
// not to follow it, and the handle is checked to really be a reparse point before it is used:
// Wine 8 has no junctions of its own (CreateSymbolicLinkW does nothing, FSCTL_SET_REPARSE_POINT
// fails with ERROR_NOT_SUPPORTED, "mklink /J" fails). It shows a Unix symbolic link to a folder
// as a reparse point, yet opens and deletes what the link points at even when told not to
// follow it: removing such a link by name would delete an empty target folder, or a target
// file, outside the tree. There the link stays and the removal fails.
bool RemoveLinkItself(const std::wstring& path) {
    const OwnedHandle link{CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)};
    if (link.handle == INVALID_HANDLE_VALUE) return false;
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(link.handle, FileAttributeTagInfo, &tag, sizeof tag)) return false;
    if (!(tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    if (tag.FileAttributes & FILE_ATTRIBUTE_READONLY) {
        FILE_BASIC_INFO basic{};  // zero times are left as they are
        basic.FileAttributes = WithoutReadOnly(tag.FileAttributes);
        if (!SetFileInformationByHandle(link.handle, FileBasicInfo, &basic, sizeof basic)) return false;
    }
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(link.handle, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

// The path the system resolves an open file or folder to; empty when it cannot tell.
std::wstring FinalPathOf(HANDLE handle) {
    wchar_t buffer[1024];
    const DWORD length = GetFinalPathNameByHandleW(handle, buffer, 1024, FILE_NAME_NORMALIZED);
    return length == 0 || length >= 1024 ? std::wstring() : std::wstring(buffer, length);
}

// Deletes a file through a handle that is checked to be the entry listed in the folder. Wine
// lists a Unix symbolic link to a file as a plain file and deletes its target when asked to
// delete it; its handle, though, resolves to the target's path, which is not the folder's.
// Cabinet extraction keeps read-only attributes, and the system refuses to delete a read-only
// file: the attribute goes first.
bool DeleteFileInside(const std::wstring& path, const std::wstring& expectedFinalPath, DWORD attributes) {
    const OwnedHandle file{CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_OPEN_REPARSE_POINT, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) return false;
    const std::wstring finalPath = FinalPathOf(file.handle);
    if (finalPath.empty() || CompareStringOrdinal(finalPath.c_str(), -1, expectedFinalPath.c_str(), -1, TRUE) !=
                                 CSTR_EQUAL) {
        return false;
    }
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        FILE_BASIC_INFO basic{};  // zero times are left as they are
        basic.FileAttributes = WithoutReadOnly(attributes);
        if (!SetFileInformationByHandle(file.handle, FileBasicInfo, &basic, sizeof basic)) return false;
    }
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(file.handle, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

// Links are removed as themselves, files through their checked handle, folders emptied first;
// a read-only folder loses the attribute, which would keep it from being removed.
bool RemoveEntry(const std::wstring& folderFinalPath, const std::wstring& folder, const WIN32_FIND_DATAW& entry) {
    const std::wstring path = folder + L"\\" + entry.cFileName;
    const DWORD attributes = entry.dwFileAttributes;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return RemoveLinkItself(path);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return DeleteFileInside(path, folderFinalPath + L"\\" + entry.cFileName, attributes);
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) && !SetFileAttributesW(path.c_str(), WithoutReadOnly(attributes))) {
        return false;
    }
    return DeleteFolderTree(path);
}

// Everything listed in the folder; true too when it cannot be listed (removing the folder then
// tells whether it was empty).
bool RemoveContents(const std::wstring& folder, const std::wstring& pattern) {
    WIN32_FIND_DATAW entry;
    const OwnedFind listing{FindFirstFileW(pattern.c_str(), &entry)};
    if (listing.handle == INVALID_HANDLE_VALUE) return true;
    std::wstring finalPath;  // of this folder, where each of its files must resolve to
    {
        const OwnedHandle self{CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
        if (self.handle != INVALID_HANDLE_VALUE) finalPath = FinalPathOf(self.handle);
    }
    if (finalPath.empty()) return false;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        if (!RemoveEntry(finalPath, folder, entry)) return false;
    } while (FindNextFileW(listing.handle, &entry));
    return true;
}

}  // namespace

bool FitsClassicPathLimit(const std::wstring& path) {
    if (path.size() <= kMaxGaugePathChars) return true;
    TraceMessage(L"Path longer than 260 characters refused: %s\n", path.c_str());
    return false;
}

bool DeleteFolderTree(const std::wstring& folder) {
    const std::wstring pattern = folder + L"\\*.*";
    if (!FitsClassicPathLimit(pattern)) return false;
    const DWORD own = GetFileAttributesW(folder.c_str());
    if (own != INVALID_FILE_ATTRIBUTES && (own & FILE_ATTRIBUTE_REPARSE_POINT)) return RemoveLinkItself(folder);
    if (!RemoveContents(folder, pattern)) return false;
    return RemoveDirectoryW(folder.c_str()) != FALSE;
}

DWORD CreateParentFolders(const std::wstring& path) {
    if (!FitsClassicPathLimit(path)) return ERROR_FILENAME_EXCED_RANGE;
    for (const size_t length : ParentFolderPrefixes(path)) {
        const std::wstring prefix = path.substr(0, length);
        if (GetFileAttributesW(prefix.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        if (!CreateDirectoryW(prefix.c_str(), nullptr)) return GetLastError();
    }
    return ERROR_SUCCESS;
}
