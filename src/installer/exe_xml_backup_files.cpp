/*
 * Does the file work for exe.xml backups beside the file; the naming and selection rules come from
 * exe_xml_backups. WriteExeXmlBackup takes a starting number from NextBackupSequence over the
 * folder listing. It then creates the file with CREATE_NEW, moving to the next number when the
 * name is already taken. PruneExeXmlBackups lists the same pattern and deletes what
 * BackupsToDelete picks. Passing the path the write returned to the prune exempts that backup.
 */
#include "installer/exe_xml_backup_files.h"

#include <windows.h>

#include <vector>

#include "installer/exe_xml_backups.h"
#include "support/path_rules.h"

namespace {

std::wstring FileNamePart(const std::wstring& path) { return path.substr(GetDirectoryPart(path, true).size()); }

// The names of the folder's files that match the pattern (a name with wildcards).
std::vector<std::wstring> FileNames(const std::wstring& folder, const std::wstring& pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found = {};
    // The wildcard also matches names such as exe.xml.mine.bak; those are filtered out later by
    // IsBackupFileName.
    const HANDLE search = FindFirstFileW((folder + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

}  // namespace

std::wstring WriteExeXmlBackup(const std::wstring& exeXmlPath, const std::string& bytes) {
    SYSTEMTIME now = {};
    GetSystemTime(&now);
    const BackupTime utc{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
    const std::wstring folder = GetDirectoryPart(exeXmlPath, true);
    const std::wstring fileName = FileNamePart(exeXmlPath);
    // A rewrite earlier in the same second has the lower numbers; this one sorts after all of them.
    const unsigned first = NextBackupSequence(fileName, FileNames(folder, fileName + L".*.bak"), utc);
    for (unsigned sequence = first; sequence < kBackupSequenceLimit; ++sequence) {
        const std::wstring backup = folder + BackupFileName(fileName, utc, sequence);
        const HANDLE file = CreateFileW(backup.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                        nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            // Another writer took this name between the listing and the creation, so the next
            // number is tried; any other failure gives up.
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return L"";
        }
        DWORD count = 0;
        // A short write counts as failure, and the flush puts the bytes on disk before the path is
        // returned.
        const bool written =
            WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr) && count == bytes.size() &&
            FlushFileBuffers(file);
        CloseHandle(file);
        if (written) return backup;
        // A partial copy is removed so that it is not later counted or kept as a backup.
        DeleteFileW(backup.c_str());
        return L"";
    }
    // Reached when the second's numbers 000 to 999 are all used.
    return L"";
}

void PruneExeXmlBackups(const std::wstring& exeXmlPath, const std::wstring& justWrittenPath) {
    const std::wstring folder = GetDirectoryPart(exeXmlPath, true);
    const std::wstring fileName = FileNamePart(exeXmlPath);
    std::vector<std::wstring> names = FileNames(folder, fileName + L".*.bak");
    if (names.empty()) return;
    // An empty name exempts no backup from deletion.
    const std::wstring justWritten = justWrittenPath.empty() ? L"" : FileNamePart(justWrittenPath);
    for (const std::wstring& name : BackupsToDelete(fileName, std::move(names), kBackupsKept, justWritten)) {
        DeleteFileW((folder + name).c_str());
    }
}
