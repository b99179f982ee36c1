/*
 * Makes and removes per-test folders and reads and writes whole files as bytes. The constructor
 * names a folder after the label, the process id and a per-process count, then empties and creates
 * it. The destructor clears each entry's attributes before deleting the tree.
 */
#include "tests/support/temp_folder.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

CTempFolder::CTempFolder(const std::wstring& label) {
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    static int counter = 0;
    // Two folders with the same label differ by the count, and runs in different processes differ
    // by the id: label L"cfg" in process 4120 gives nuvik-cfg-4120-1, then nuvik-cfg-4120-2.
    m_path = std::wstring(temp) + L"nuvik-" + label + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
             std::to_wstring(++counter);
    // Anything left under the same name is cleared before the folder is created.
    fs::remove_all(m_path);
    fs::create_directories(m_path);
}

CTempFolder::~CTempFolder() {
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(m_path, error)) {
        // A read-only entry would otherwise keep remove_all from deleting it.
        SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(m_path, error);
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(fs::path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string ReadFileBytes(const std::wstring& path) {
    std::ifstream in(fs::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::wstring WindowsPathOf(const char* unixPath) {
    std::wstring path = L"Z:";
    // For example, /tmp/b becomes Z:\tmp\b.
    for (const char* c = unixPath; *c; ++c) path += (*c == '/') ? L'\\' : static_cast<wchar_t>(*c);
    return path;
}
