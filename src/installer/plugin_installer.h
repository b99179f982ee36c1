// CPluginInstaller: every start of the program goes through Execute, which runs at most one
// command of the command line and tells whether this process is to run as the add-on.
#pragma once

#include <windows.h>

#include <string>

#include "installer/command_options.h"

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

private:
    void ShowMessage(const std::wstring& text, UINT type) const;

    std::wstring m_programPath;
    std::wstring m_applicationName;
    std::wstring m_lastError = L"No error";
    CommandLineOptions m_options;
};
