/*
 * Finds the snapshot folder in NUVIK_SNAPSHOT_DIR, builds paths inside it, and writes a file to
 * "<name>.part" before renaming it over the target, so a reader sees either the previous file or
 * the complete new one.
 */
#include "emulator/snapshot/snapshot_file.h"

#include <windows.h>

namespace emulator {

std::wstring SnapshotFolder() {
    wchar_t buffer[32768];
    const DWORD length = GetEnvironmentVariableW(L"NUVIK_SNAPSHOT_DIR", buffer, 32768);
    // 32768 is the largest environment value Windows allows. A return at or above the buffer size
    // is the size the value would need, so the value is treated like an unset variable.
    return length == 0 || length >= 32768 ? std::wstring() : std::wstring(buffer, length);
}

std::wstring SnapshotPath(const std::wstring& folder, const std::string& name) {
    // File names are ours and plain ASCII.
    std::wstring path = folder;
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
    return path + std::wstring(name.begin(), name.end());
}

bool WriteSnapshotFile(const std::wstring& folder, const std::string& name, const std::string& content) {
    const std::wstring target = SnapshotPath(folder, name);
    const std::wstring temporary = target + L".part";
    // Share mode 0 keeps others out of the part file while it is written, and CREATE_ALWAYS
    // truncates a leftover one.
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool whole = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
                       written == content.size();
    CloseHandle(file);
    // On a short write or a failed rename the part file is deleted, and any earlier target stays
    // as it was.
    if (!whole || !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace emulator
