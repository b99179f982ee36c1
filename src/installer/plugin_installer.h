// CPluginInstaller: every start of the program goes through Execute, which runs at most one
// command of the command line and tells whether this process is to run as the add-on.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "installer/command_options.h"
#include "support/path_rules.h"

extern const wchar_t* const HelpText;

class CPluginInstaller {
public:
    CPluginInstaller();

    // True only for the run command while no other instance runs; instanceHandle then holds the
    // quit event this process created as the single-instance marker (the caller closes it).
    bool Execute(HANDLE* instanceHandle);

    // Creates the quit event by name; true when it already existed (another instance runs).
    // Hands the new event to the caller when asked, otherwise closes it.
    static bool IsInstanceRunning(HANDLE* instanceHandle);

    // -i and -u: per record (in discovery order), reported in boxes captioned with its name.
    void Install(std::vector<SimulatorInstall>& list);
    void Uninstall(std::vector<SimulatorInstall>& list);
    // -p: one box with the add-on's, the display library's and each record's state, and where a
    // record's exe.xml is broken.
    void ShowStatus(const std::vector<SimulatorInstall>& list);

    // The program has an entry in the record's exe.xml (false when it cannot be read).
    bool IsRegistered(const SimulatorInstall& record) const;
    bool EnsureIniFile(const std::wstring& iniPath);
    bool EnsureExeXmlFolder(const std::wstring& exeXmlPath);
    // Both rewrite exe.xml only when the system's XML parser finds every other add-on's entry
    // in the result as it was; otherwise the file stays as it is and m_lastError says why.
    bool RegisterInExeXml(const SimulatorInstall& record);
    bool UnregisterFromExeXml(const SimulatorInstall& record);

private:
    void ShowMessage(const std::wstring& text, UINT type) const;
    void ShowRecordMessage(const SimulatorInstall& record, const std::wstring& text, UINT type) const;

    std::wstring m_programPath;
    std::wstring m_applicationName;
    std::wstring m_lastError = L"No error";
    CommandLineOptions m_options;
    bool m_exeXmlFailed = false;  // the last UnregisterFromExeXml failed on the file itself
};
