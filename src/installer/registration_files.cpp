// -i and -u: the add-on's entry in the simulator's exe.xml and its simconnect.ini, per record.
#include <windows.h>

#include <cerrno>
#include <direct.h>

#include "installer/exe_xml.h"
#include "installer/exe_xml_backup_files.h"
#include "installer/exe_xml_parse_error.h"
#include "installer/exe_xml_rewrite.h"
#include "installer/exe_xml_system_parser.h"
#include "support/file_io.h"
#include "installer/plugin_installer.h"

namespace {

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

// Puts the new content in place; the content it replaces (unless there was none) is kept in a
// dated backup first, and only the newest backups stay.
bool ReplaceExeXml(const std::wstring& path, const std::string& before, const std::string& after, bool exists) {
    const std::wstring temporary = WriteTemporaryBeside(path, after);
    if (temporary.empty()) return false;
    std::wstring backup;
    if (!before.empty()) {
        backup = WriteExeXmlBackup(path, before);
        if (backup.empty()) {
            DeleteFileW(temporary.c_str());
            return false;
        }
    }
    if (!PutInPlace(temporary, path, exists)) {
        // Nothing was replaced: a backup of the file as it still stands would only push out an
        // older one.
        if (!backup.empty()) DeleteFileW(backup.c_str());
        return false;
    }
    PruneExeXmlBackups(path, backup);
    return true;
}

std::wstring RewriteFailure(const ExeXmlRewrite& rewrite, const std::wstring& path, const std::wstring& programPath) {
    switch (rewrite.outcome) {
        case ExeXmlOutcome::PathNotEncodable:
            return L"The file's encoding, " + rewrite.encodingName + L", cannot hold the program path " + programPath +
                   L". The file was left as it was: " + path;
        case ExeXmlOutcome::NotXml:
            return L"The file is not valid XML, and editing it could lose other add-ons' entries. It was left as it "
                   L"was: " + path + L"\n" + BrokenExeXmlNote(rewrite.parseError);
        case ExeXmlOutcome::RewriteNotWellFormed:
        case ExeXmlOutcome::LayoutRefused:
            return L"The file is laid out in a way the installer cannot edit without losing other add-ons' entries. "
                   L"It was left as it was: " + path;
        case ExeXmlOutcome::Rewritten:
        case ExeXmlOutcome::Unchanged:
        case ExeXmlOutcome::NothingToRemove:
            break;
    }
    return L"Cannot edit or find: " + path;  // the checked rewrite could not be written
}

}  // namespace

void CPluginInstaller::ShowRecordMessage(const SimulatorInstall& record, const std::wstring& text, UINT type) const {
    if (!m_options.silent) MessageBoxW(nullptr, text.c_str(), record.name.c_str(), type);
}

bool CPluginInstaller::IsRegistered(const SimulatorInstall& record) const {
    std::string bytes;
    return FileExists(record.exeXmlPath) && ReadWholeFile(record.exeXmlPath, bytes) &&
           HoldsProgramEntry(bytes, m_programPath);
}

bool CPluginInstaller::EnsureIniFile(const std::wstring& iniPath) {
    if (!EnsureFolderOf(iniPath)) return false;
    if (FileExists(iniPath)) return true;
    return WriteText(iniPath, kSimConnectIniText, false);
}

bool CPluginInstaller::EnsureExeXmlFolder(const std::wstring& exeXmlPath) { return EnsureFolderOf(exeXmlPath); }

bool CPluginInstaller::RegisterInExeXml(const SimulatorInstall& record) {
    const std::wstring& path = record.exeXmlPath;
    // Written as they are, "&" and "<" would end the element's text and leave a file the
    // simulator cannot read, with every add-on registered in it.
    if (m_programPath.find_first_of(L"&<") != std::wstring::npos) {
        m_lastError = L"The program path has characters that exe.xml cannot hold: " + m_programPath;
        return false;
    }
    const bool exists = FileExists(path);
    std::string before;  // an empty file is taken as a missing one
    if (exists && !ReadWholeFile(path, before)) {
        m_lastError = L"Cannot edit or find: " + path;
        return false;
    }
    const ExeXmlRewrite rewrite =
        RewriteExeXml(before, ExeXmlRequest{ExeXmlChange::Install, record.name, m_programPath}, ParseExeXmlWithSystem);
    if (rewrite.outcome == ExeXmlOutcome::Unchanged) return true;
    if (rewrite.outcome == ExeXmlOutcome::Rewritten && ReplaceExeXml(path, before, rewrite.bytes, exists)) return true;
    m_lastError = RewriteFailure(rewrite, path, m_programPath);
    return false;
}

bool CPluginInstaller::UnregisterFromExeXml(const SimulatorInstall& record) {
    const std::wstring& path = record.exeXmlPath;
    m_exeXmlFailed = false;
    if (!FileExists(path)) return false;
    std::string before;
    if (!ReadWholeFile(path, before)) {
        m_lastError = L"Cannot edit or find: " + path;
        m_exeXmlFailed = true;
        return false;
    }
    const ExeXmlRewrite rewrite =
        RewriteExeXml(before, ExeXmlRequest{ExeXmlChange::Uninstall, record.name, m_programPath}, ParseExeXmlWithSystem);
    // With nothing to take out the file is left alone: no rewrite, no backup.
    if (rewrite.outcome == ExeXmlOutcome::NothingToRemove) return false;
    if (rewrite.outcome == ExeXmlOutcome::Rewritten && ReplaceExeXml(path, before, rewrite.bytes, true)) return true;
    m_lastError = RewriteFailure(rewrite, path, m_programPath);
    m_exeXmlFailed = true;
    return false;
}

void CPluginInstaller::Install(std::vector<SimulatorInstall>& list) {
    OutputDebugStringW(L"FlightSim -install\n");
    for (SimulatorInstall& record : list) {
        if (!record.foldersExist && !m_options.force) {
            std::wstring text = L"Install unsuccessful\nCannot find the application folders for setup files.\n";
            if (!record.iniPath.empty()) {
                text += L"\nFile: simconnect.ini\nFolder: " + GetDirectoryPart(record.iniPath, false) + L"\n";
            }
            text += L"\nFile: exe.xml\nFolder: " + GetDirectoryPart(record.exeXmlPath, false) + L"\n";
            ShowRecordMessage(record, text, MB_ICONINFORMATION);
            continue;
        }
        record.registeredAfter = false;
        if (!record.iniPath.empty() && !EnsureIniFile(record.iniPath)) {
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
