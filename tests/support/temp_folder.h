// A fresh folder under the user's temporary folder for one test, removed with everything in
// it (read-only files too) when the test ends.
#pragma once

#include <string>

#include "support/file_io.h"  // FileExists

class CTempFolder {
public:
    explicit CTempFolder(const std::wstring& label);
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::wstring& Path() const { return m_path; }  // no trailing backslash
    std::wstring operator/(const std::wstring& name) const { return m_path + L"\\" + name; }

private:
    std::wstring m_path;
};

// Writes the bytes to the file, creating or replacing it; false on failure.
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
// The file's bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::wstring& path);
// A Unix folder of the build as the Windows side sees it (drive Z:, backslashes).
std::wstring WindowsPathOf(const char* unixPath);
