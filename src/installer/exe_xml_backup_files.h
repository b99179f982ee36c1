// The dated copies of exe.xml's earlier content beside it (names: installer/exe_xml_backups.h).
#pragma once

#include <string>

// Writes the bytes to a new backup of the file, named after the current time (UTC); never over
// an existing one. Its path, or empty when none could be written.
std::wstring WriteExeXmlBackup(const std::wstring& exeXmlPath, const std::string& bytes);

// Deletes our backups of the file so that kBackupsKept stay: the one just written (its path, or
// empty when none was) and the newest of the others; nothing else in the folder.
void PruneExeXmlBackups(const std::wstring& exeXmlPath, const std::wstring& justWrittenPath);
