// -i and -u: the add-on's entry in the simulator's exe.xml and its simconnect.ini, per record.
#include <windows.h>

#include <cerrno>
#include <direct.h>

#include "installer/plugin_installer.h"

namespace {

struct FileHandle {
    HANDLE handle;
    ~FileHandle() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
    const FileHandle file{CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.handle, &size) || size.QuadPart > 64 * 1024 * 1024) return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    return bytes.empty() ||
           (ReadFile(file.handle, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
            read == bytes.size());
}

// Writes the bytes to a new file in the target's folder and only then puts it in the target's
// place, so a failed write never leaves the target emptied or cut short.
bool WriteFileWhole(const std::wstring& path, const std::string& bytes, bool replaceExisting) {
    wchar_t temporary[MAX_PATH + 1] = {};
    if (!GetTempFileNameW(GetDirectoryPart(path, false).c_str(), L"nfx", 0, temporary)) return false;
    bool written = false;
    {
        const FileHandle file{CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr)};
        DWORD count = 0;
        written = file.handle != INVALID_HANDLE_VALUE &&
                  (bytes.empty() || (WriteFile(file.handle, bytes.data(), static_cast<DWORD>(bytes.size()), &count,
                                               nullptr) &&
                                     count == bytes.size())) &&
                  FlushFileBuffers(file.handle);
    }
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replaceExisting ? MOVEFILE_REPLACE_EXISTING : 0);
    if (written && MoveFileExW(temporary, path.c_str(), flags)) return true;
    DeleteFileW(temporary);
    return false;
}

bool WriteText(const std::wstring& path, const std::wstring& text, bool replaceExisting) {
    std::string bytes;
    return WriteTextModeBytes(text, bytes) && WriteFileWhole(path, bytes, replaceExisting);
}

// Creates the file's folder, one level only; a folder that is already there is fine.
bool EnsureFolderOf(const std::wstring& path) {
    const std::wstring folder = GetDirectoryPart(path, false);
    if (folder.empty()) return false;
    return _wmkdir(folder.c_str()) == 0 || errno == EEXIST;
}

// One byte per character, and no "&" or "<": written as they are, they would end the element's
// text and leave a file the simulator cannot read, with every add-on registered in it.
bool CanWriteInExeXml(const std::wstring& text) {
    std::string bytes;
    return text.find_first_of(L"&<") == std::wstring::npos && WriteTextModeBytes(text, bytes);
}

}  // namespace

void CPluginInstaller::ShowRecordMessage(const SimulatorInstall& record, const std::wstring& text, UINT type) const {
    if (!m_options.silent) MessageBoxW(nullptr, text.c_str(), record.name.c_str(), type);
}

bool CPluginInstaller::ReadExeXml(const std::wstring& path, ExeXmlDocument& document) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return false;
    document = ParseExeXml(ReadTextModePieces(bytes));
    return true;
}

bool CPluginInstaller::WriteExeXml(const std::wstring& path, const ExeXmlDocument& document) {
    std::string bytes;
    if (!WriteTextModeBytes(FormatExeXml(document), bytes)) return false;
    // The rewrite keeps only the lines it knows: the file as it was stays beside it, once per command.
    if (FileExists(path) && m_savedExeXml.insert(path).second) {
        if (!CopyFileW(path.c_str(), (path + L".bak").c_str(), FALSE)) {
            m_savedExeXml.erase(path);
            return false;
        }
    }
    return WriteFileWhole(path, bytes, true);
}

bool CPluginInstaller::IsRegistered(const SimulatorInstall& record) const {
    ExeXmlDocument document;
    if (!FileExists(record.exeXmlPath) || !ReadExeXml(record.exeXmlPath, document)) return false;
    for (const LaunchAddonEntry& entry : document.entries) {
        if (IsProgramEntry(entry, m_programPath)) return true;
    }
    return false;
}

bool CPluginInstaller::EnsureIniFile(const std::wstring& iniPath) {
    if (!EnsureFolderOf(iniPath)) return false;
    if (FileExists(iniPath)) return true;
    return WriteText(iniPath, kSimConnectIniText, false);
}

bool CPluginInstaller::EnsureExeXmlFolder(const std::wstring& exeXmlPath) { return EnsureFolderOf(exeXmlPath); }

bool CPluginInstaller::RegisterInExeXml(const SimulatorInstall& record) {
    const std::wstring& path = record.exeXmlPath;
    // A path exe.xml cannot hold would register another program, or break the file.
    if (!CanWriteInExeXml(m_programPath)) {
        m_lastError = L"The program path has characters that exe.xml cannot hold: " + m_programPath;
        return false;
    }
    if (!FileExists(path)) {
        if (WriteText(path, NewExeXmlText(record.name, m_programPath), false)) return true;
        m_lastError = L"Cannot edit or find: " + path;
        return false;
    }
    ExeXmlDocument document;
    if (!ReadExeXml(path, document)) {
        m_lastError = L"Cannot edit or find: " + path;
        return false;
    }
    AddProgramEntry(document, record.name, m_programPath);
    if (WriteExeXml(path, document)) return true;
    m_lastError = L"Cannot edit or find: " + path;
    return false;
}

bool CPluginInstaller::UnregisterFromExeXml(const SimulatorInstall& record) {
    const std::wstring& path = record.exeXmlPath;
    m_exeXmlFailed = false;
    if (!FileExists(path)) return false;
    ExeXmlDocument document;
    if (!ReadExeXml(path, document)) {
        m_lastError = L"Cannot edit or find: " + path;
        m_exeXmlFailed = true;
        return false;
    }
    const bool removed = RemoveProgramEntry(document, m_programPath);
    if (WriteExeXml(path, document)) return removed;
    // With nothing taken out, the file as it stands is as good as its rewrite.
    if (removed) {
        m_lastError = L"Cannot edit or find: " + path;
        m_exeXmlFailed = true;
    }
    return false;
}

void CPluginInstaller::Install(std::vector<SimulatorInstall>& list) {
    OutputDebugStringW(L"FlightSim -install\n");
    for (SimulatorInstall& record : list) {
        if (!record.foldersExist && !m_options.force) {
            ShowRecordMessage(record,
                              L"Install unsuccessful\nCannot find the application folders for setup files.\n\n"
                              L"File: simconnect.ini\nFolder: " +
                                  GetDirectoryPart(record.iniPath, false) + L"\n\nFile: exe.xml\nFolder: " +
                                  GetDirectoryPart(record.exeXmlPath, false) + L"\n",
                              MB_ICONINFORMATION);
            continue;
        }
        record.registeredAfter = false;
        if (!EnsureIniFile(record.iniPath)) {
            m_lastError = L"Cannot edit or find: " + record.iniPath;
        } else if (!EnsureExeXmlFolder(record.exeXmlPath)) {
            m_lastError = L"Cannot edit or find: " + record.exeXmlPath;
        } else {
            record.registeredBefore = IsRegistered(record);
            record.registeredAfter = RegisterInExeXml(record);
        }
        if (!record.registeredAfter) {
            ShowRecordMessage(record, L"Install unsuccessful\n" + m_lastError, MB_ICONWARNING);
        } else {
            ShowRecordMessage(record, record.registeredBefore ? L"Already installed" : L"Install successful",
                              MB_ICONINFORMATION);
        }
    }
}

void CPluginInstaller::Uninstall(std::vector<SimulatorInstall>& list) {
    OutputDebugStringW(L"NuvikFlightSimX -uninstall\n");
    // An exe.xml that could not be read, or not rewritten without the entry: the record was not
    // uninstalled, and its box says so rather than nothing or "not installed".
    std::vector<std::wstring> failures(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        SimulatorInstall& record = list[i];
        record.registeredBefore = record.registeredAfter = IsRegistered(record);
        if (UnregisterFromExeXml(record)) {
            record.registeredAfter = false;
        } else if (m_exeXmlFailed) {
            failures[i] = m_lastError;
        }
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const SimulatorInstall& record = list[i];
        if (!failures[i].empty()) {
            ShowRecordMessage(record, L"Uninstall unsuccessful\n" + failures[i], MB_ICONWARNING);
        } else if (!record.registeredAfter) {
            ShowRecordMessage(record, record.registeredBefore ? L"Uninstall successful" : L"Plugin was not installed",
                              MB_ICONINFORMATION);
        }
    }
}
