/*
 * Resolves the user's shell folders and the running program's path, and builds the simulator
 * install records from them. DiscoverSimulatorInstalls passes the local and roaming data folders
 * to BuildSimulatorInstalls and marks each record by whether its folders exist.
 */
#include "support/simulator_folders.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

namespace {

bool FolderExists(const std::wstring& path) { return PathFileExistsW(path.c_str()) != FALSE; }

}  // namespace

std::wstring GetKnownFolder(int csidl) {
    wchar_t buffer[1024] = {};
    // Any status other than S_OK, S_FALSE included, counts as failure.
    if (SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK) return std::wstring();
    return buffer;
}

std::wstring GetProgramPath() {
    wchar_t buffer[4096] = {};
    // The returned length excludes the terminating NUL, so the string holds exactly the path's
    // characters.
    const DWORD length = GetModuleFileNameW(nullptr, buffer, 4096);
    if (length == 0) return std::wstring();
    return std::wstring(buffer, length);
}

std::wstring GetApplicationName() {
    const std::wstring programPath = GetProgramPath();
    if (programPath.empty()) return L"Nuvik Flight Simulator Plugin";
    // For a program at "C:\Apps\tool.exe" the title is "tool".
    return GetFileTitle(programPath);
}

bool DiscoverSimulatorInstalls(std::vector<SimulatorInstall>& list) {
    const std::wstring documents = GetKnownFolder(CSIDL_PERSONAL);  // required, though not used further
    const std::wstring roaming = GetKnownFolder(CSIDL_APPDATA);
    const std::wstring local = GetKnownFolder(CSIDL_LOCAL_APPDATA);
    // All three folders must resolve; otherwise the list is left as it was.
    if (documents.empty() || roaming.empty() || local.empty()) return false;

    for (SimulatorInstall& record : BuildSimulatorInstalls(local, roaming)) {
        // A record with no ini path, such as the 2024 edition's, is judged by its exe.xml folder
        // alone.
        record.foldersExist = (record.iniPath.empty() || FolderExists(GetDirectoryPart(record.iniPath, false))) &&
                              FolderExists(GetDirectoryPart(record.exeXmlPath, false));
        // Records are appended, so entries already in the list stay ahead of them.
        list.push_back(record);
    }
    return true;
}
