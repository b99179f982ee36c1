/*
 * Registers, starts, stops and deletes a test service named "TamoDisplay" through the system's
 * sc.exe, and writes or removes the registry value that names the display library. Every service
 * command goes through RunServiceControl, which waits up to 30 s for sc.exe to end. Start and stop
 * then poll the service manager through CurrentState until the wanted state shows.
 * DeleteDisplayService stops a running service before deleting it, so it can be called whatever
 * state the service is in.
 */
#include "tests/support/display_service.h"

#include <vector>

#include "support/path_rules.h"
#include "support/simulator_folders.h"

namespace {

constexpr const wchar_t* kKey = L"SOFTWARE\\Korvane\\Omnidisp";

std::wstring SystemFolder() {
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return folder;
}

// Runs sc.exe of the system folder by its full path (a bare "sc" would prefer one in the
// current folder) and returns its exit code.
DWORD RunServiceControl(const std::wstring& arguments) {
    const std::wstring program = SystemFolder() + L"\\sc.exe";
    // The program path is quoted so that a system folder holding spaces stays one argument;
    // CreateProcessW may write to the command line, hence a non-const buffer.
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &info)) {
        // A failure to start sc.exe returns the Windows error code in place of an exit code,
        // nonzero either way.
        return GetLastError();
    }
    CloseHandle(info.hThread);
    // Should sc.exe still run after 30 s, GetExitCodeProcess reports STILL_ACTIVE (259), which
    // callers read as a failure.
    WaitForSingleObject(info.hProcess, 30000);
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hProcess);
    return code;
}

DWORD CurrentState() {
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    // 0 is no SERVICE_* state, so a missing manager or service is never taken for stopped
    // (SERVICE_STOPPED is 1) and WaitForState keeps polling.
    if (!manager) return 0;
    SC_HANDLE service = OpenServiceW(manager, L"TamoDisplay", SERVICE_QUERY_STATUS);
    SERVICE_STATUS status = {};
    if (service) {
        QueryServiceStatus(service, &status);
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
    return status.dwCurrentState;
}

bool WaitForState(DWORD state) {
    // 200 polls 50 ms apart: about 10 s in all.
    for (int i = 0; i < 200; ++i) {
        if (CurrentState() == state) return true;
        Sleep(50);
    }
    return false;
}

}  // namespace

std::wstring TestProgramFolder() { return GetDirectoryPart(GetProgramPath(), true); }

bool SetOmnidispRegistryValue(const std::wstring& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const LONG result = RegSetValueExW(key, L"Omnidisp", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

void RemoveOmnidispRegistryKey() { RegDeleteKeyW(HKEY_LOCAL_MACHINE, kKey); }

DWORD RegisterDisplayService() {
    // TestProgramFolder ends in a separator, so the file name is appended directly.
    return RunServiceControl(L"create TamoDisplay binPath= \"" + TestProgramFolder() + L"nuvik_test_service.exe\"");
}

DWORD StartDisplayService() {
    const DWORD code = RunServiceControl(L"start TamoDisplay");
    // 0 only when sc.exe succeeded and the state was reached; sc.exe's own failure code passes
    // through, and a state never reached gives 1.
    return code == 0 && WaitForState(SERVICE_RUNNING) ? 0 : (code ? code : 1);
}

DWORD StopDisplayService() {
    const DWORD code = RunServiceControl(L"stop TamoDisplay");
    return code == 0 && WaitForState(SERVICE_STOPPED) ? 0 : (code ? code : 1);
}

void DeleteDisplayService() {
    if (CurrentState() == SERVICE_RUNNING) StopDisplayService();
    RunServiceControl(L"delete TamoDisplay");
}
