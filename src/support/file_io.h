// Whole-file reads and writes. A file is replaced only once its new
// content is written whole beside it, so a failed write never leaves it emptied or cut short.
#pragma once

#include <string>

bool FileExists(const std::wstring& path);
bool ReadWholeFile(const std::wstring& path, std::string& bytes);

// Writes the bytes to a new temporary file in the target's folder; its path, or empty.
std::wstring WriteTemporaryBeside(const std::wstring& target, const std::string& bytes);
// Moves the temporary file into the target's place (over an existing target only when asked);
// on failure the temporary file is deleted.
bool PutInPlace(const std::wstring& temporary, const std::wstring& target, bool replaceExisting);
bool WriteFileWhole(const std::wstring& path, const std::string& bytes, bool replaceExisting);
