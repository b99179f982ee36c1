/*
 * Reads whole files into byte strings and writes them through a temporary file in the target's own
 * folder, which is flushed to disk and then moved over the target. FileHandle closes each handle
 * as its scope ends, so every early return releases the file. WriteFileWhole runs
 * WriteTemporaryBeside and then PutInPlace, which deletes the temporary file when the move fails.
 */
#include "support/file_io.h"

#include <windows.h>

#include "support/path_rules.h"

namespace {

// Holds a CreateFileW result and closes it on scope exit, unless it is the failure value
// INVALID_HANDLE_VALUE.
struct FileHandle {
    HANDLE handle;
    ~FileHandle() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

}  // namespace

// True for any existing entry, a folder included, because only the attribute lookup is tested.
bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
    const FileHandle file{CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    // Files over 64 MB (67,108,864 bytes) are refused before the buffer is sized, which also keeps
    // the size within the single DWORD read below.
    if (!GetFileSizeEx(file.handle, &size) || size.QuadPart > 64 * 1024 * 1024) return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    // An empty file needs no ReadFile call; otherwise one read must return every byte, and a short
    // read counts as failure.
    return bytes.empty() ||
           (ReadFile(file.handle, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
            read == bytes.size());
}

std::wstring WriteTemporaryBeside(const std::wstring& target, const std::string& bytes) {
    wchar_t temporary[MAX_PATH + 1] = {};
    // GetTempFileNameW with a zero unique number creates the temporary file in the target's
    // folder, so the later move stays inside that folder.
    if (!GetTempFileNameW(GetDirectoryPart(target, false).c_str(), L"nfx", 0, temporary)) return L"";
    bool written = false;
    {
        // Sharing mode 0 with CREATE_ALWAYS reopens and truncates the file just created; the inner
        // block closes the handle before the file is returned or deleted.
        const FileHandle file{CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr)};
        DWORD count = 0;
        // The write counts only when the open, a complete write (skipped for no bytes) and the
        // flush all succeed.
        written = file.handle != INVALID_HANDLE_VALUE &&
                  (bytes.empty() || (WriteFile(file.handle, bytes.data(), static_cast<DWORD>(bytes.size()), &count,
                                               nullptr) &&
                                     count == bytes.size())) &&
                  FlushFileBuffers(file.handle);
    }
    if (written) return temporary;
    DeleteFileW(temporary);
    return L"";
}

bool PutInPlace(const std::wstring& temporary, const std::wstring& target, bool replaceExisting) {
    // Without MOVEFILE_REPLACE_EXISTING, an existing target makes the move fail.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replaceExisting ? MOVEFILE_REPLACE_EXISTING : 0);
    if (MoveFileExW(temporary.c_str(), target.c_str(), flags)) return true;
    DeleteFileW(temporary.c_str());
    return false;
}

bool WriteFileWhole(const std::wstring& path, const std::string& bytes, bool replaceExisting) {
    const std::wstring temporary = WriteTemporaryBeside(path, bytes);
    // An empty path means nothing was written, so PutInPlace is skipped.
    return !temporary.empty() && PutInPlace(temporary, path, replaceExisting);
}
