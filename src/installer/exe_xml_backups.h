// Names of the dated copies kept of exe.xml before each rewrite, and which of them go. A name is
// the file's name, the time of the rewrite (UTC) and a number that tells apart two rewrites of
// the same second: "exe.xml.20240501T134507Z-000.bak". Names sort as the rewrites happened.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct BackupTime {
    int year, month, day, hour, minute, second;
};

inline constexpr unsigned kBackupSequenceLimit = 1000;  // numbers 000 to 999 within one second
inline constexpr size_t kBackupsKept = 5;

// sequence: below kBackupSequenceLimit.
std::wstring BackupFileName(std::wstring_view fileName, const BackupTime& utc, unsigned sequence);

// The number a new backup of that second takes: one above the highest of that second's backups
// among the names in the folder, 0 when there is none. Not the lowest free one: a backup pruned
// earlier in the same second frees a low number, and a newer backup taking it would sort before
// older ones, so the pruning would delete it and keep the old. kBackupSequenceLimit when the
// second's numbers are used up.
unsigned NextBackupSequence(std::wstring_view fileName, const std::vector<std::wstring>& names, const BackupTime& utc);

// Exactly the form BackupFileName makes for that file's name: someone's own copies (exe.xml.bak,
// exe.xml.mine.bak) are never taken for ours.
bool IsBackupFileName(std::wstring_view fileName, std::wstring_view candidate);

// Of the names in a folder, our backups to delete so that `keep` stay, oldest first. The one
// this run just wrote (justWritten, empty when none) always stays, whatever the others' dates:
// after a clock that was once ahead, older backups carry later names, and by name alone the
// copy of what this rewrite dropped would go at once. Of the others the newest stay.
std::vector<std::wstring> BackupsToDelete(std::wstring_view fileName, std::vector<std::wstring> names, size_t keep,
                                          std::wstring_view justWritten);
