/*
 * Parses the command line, finds the simulator installs, then runs the first command set, in the
 * order install, uninstall, run, quit, status, help. Only the run command, with no other instance
 * running, returns true, which tells the caller to go on as the add-on. A named manual-reset quit
 * event serves as the single-instance marker: creating it first means no instance runs, and the
 * quit command sets it.
 */
#include "installer/plugin_installer.h"

#include <vector>

#include "host/quit_event.h"
#include "installer/command_line.h"
#include "support/simulator_folders.h"

const wchar_t* const HelpText =
    L"-i | --install :\nInstall plugin to application SimConnect files. Use --force to force ini file creation even "
    L"if the folders do not exist. \n\n-r | --run :\nRun plugin. Use --force to keep the plugin alive waiting for "
    L"SimConnect to start.\n\n-u | --uninstall :\nUninstall plugin from apllication SimConnect files.\n\n-p | "
    L"--plugin :\nShows all plugin information.\n\n-q | --quit :\nCloses any running instances.\n\n--help :\nThis "
    L"text.\n\n-s | --silent :\nDo not produce any outout.\n\n-f | --force :\nForce an action to happen.\n\n-c | "
    L"--config N :\nWith --run, connect through section N of SimConnect.cfg beside the program (a simulator on "
    L"another PC).\n";

CPluginInstaller::CPluginInstaller() = default;

void CPluginInstaller::ShowMessage(const std::wstring& text, UINT type) const {
    MessageBoxW(nullptr, text.c_str(), m_applicationName.c_str(), type);
}

bool CPluginInstaller::IsInstanceRunning(HANDLE* instanceHandle) {
    // Manual reset, initially unset. ERROR_ALREADY_EXISTS means another process holds the event,
    // so our extra handle is closed at once. If creation fails, event is null, the result is false
    // and a requested handle receives null.
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, kQuitEventName);
    if (event && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(event);
        return true;
    }
    if (instanceHandle) {
        *instanceHandle = event;
    } else if (event) {
        CloseHandle(event);
    }
    return false;
}

bool CPluginInstaller::Execute(HANDLE* instanceHandle) {
    m_options = ParseCommandLine();

    std::vector<SimulatorInstall> installs;
    // This box uses a fixed caption because m_applicationName is only filled in further down.
    if (!DiscoverSimulatorInstalls(installs)) {
        if (!m_options.silent) {
            MessageBoxW(nullptr, L"Unable to resolve system paths", L"Korvane Flight Plugin Installer",
                        MB_ICONWARNING);
        }
        return false;
    }

    // ShowMessage captions its boxes with m_applicationName, so it cannot be used before this
    // point.
    m_programPath = GetProgramPath();
    m_applicationName = GetApplicationName();

    if (!m_options.arguments.empty() && m_options.argumentCount < 2) {
        ShowMessage(L"No arguments use --help for argument list", MB_ICONWARNING);
        return false;
    }
    if (m_options.unknownIndex > 0) {
        if (!m_options.silent) {
            // unknownIndex indexes arguments to name the argument that was not understood.
            ShowMessage(L"Invalid argument: " + m_options.arguments[static_cast<size_t>(m_options.unknownIndex)],
                        MB_ICONWARNING);
        }
        return false;
    }

    // Each command other than run reports and returns false, so the process ends after that one
    // command.
    if (m_options.install) {
        Install(installs);
        return false;
    }
    if (m_options.uninstall) {
        Uninstall(installs);
        return false;
    }
    if (m_options.run) {
        HANDLE event = nullptr;
        if (IsInstanceRunning(&event)) {
            if (!m_options.silent) {
                ShowMessage(L"There is already an instance of this plugin running.", MB_ICONINFORMATION);
            }
            return false;
        }
        // The event stays open for as long as the caller keeps it, and while it is open later
        // starts find it and refuse to run.
        if (instanceHandle) *instanceHandle = event;
        return true;
    }
    if (m_options.quit) {
        if (IsInstanceRunning(nullptr)) {
            // IsInstanceRunning closed its own handle, so this opens the running instance's event
            // again by name before setting it.
            HANDLE event = CreateEventW(nullptr, TRUE, FALSE, kQuitEventName);
            if (event) {
                SetEvent(event);
                CloseHandle(event);
            }
            if (!m_options.silent) ShowMessage(L"Sent quit event.", MB_OK);
        } else if (!m_options.silent) {
            ShowMessage(L"No instances running.", MB_OK);
        }
        return false;
    }
    if (m_options.plugin) {
        ShowStatus(installs);
        return false;
    }
    if (m_options.help) {
        ShowMessage(HelpText, MB_ICONINFORMATION);
        return false;
    }
    return false;  // only modifiers: nothing to do
}
