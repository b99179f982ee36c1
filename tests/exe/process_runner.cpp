/*
 * Copies the built executable into a folder for each test, starts it there under Wine and reads
 * back the files that the program and its emulators write while it runs. Start sets environment
 * variables in the test's own process, and the child inherits them because Launch passes no
 * environment block of its own. Those variables send the scenario, transcript, display record,
 * panel record and snapshots to paths inside that folder. Only one process handle is kept: each
 * Start closes the previous one, and WaitForExit and the destructor act on the newest run only.
 * The Wait helpers poll files every 50 ms against a GetTickCount64 deadline.
 */
#include "tests/exe/process_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The build folder as Wine shows a Unix folder: drive Z: and backslashes.
std::wstring BuildFolder() {
    std::wstring path = L"Z:";
    // Each byte of the build path is widened on its own and every '/' becomes a backslash, so
    // "/tmp/b" becomes "Z:\tmp\b".
    for (const char* c = NUVIK_BUILD_DIR; *c; ++c) path += (*c == '/') ? L'\\' : static_cast<wchar_t>(*c);
    return path;
}

std::wstring ProgramFile() { return BuildFolder() + L"\\NuvikFlightSimX.exe"; }

HANDLE Launch(const std::wstring& program, const std::wstring& arguments, const std::wstring& folder, DWORD* id) {
    // The program path is quoted so that a folder with spaces, or with " & co" in its name, stays
    // one argument.
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    // Wine now and then fails to start a program on a loaded machine, before any of it runs:
    // a start that failed is tried again, and one that never succeeds says why.
    DWORD error = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // commandLine.data() gives a writable buffer, which CreateProcessW needs because it may
        // modify the command line it is given.
        if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
            // Clearing the error lets a success that follows a failed attempt count as a success.
            error = 0;
            break;
        }
        error = GetLastError();
        Sleep(200);
    }
    // After three failures the test gets a non-fatal failure and a null handle, and WaitFor turns
    // that null handle into (DWORD)-2.
    if (error != 0) {
        ADD_FAILURE() << "cannot start the program (error " << error << "): " << std::string(program.begin(), program.end());
        return nullptr;
    }
    // Only the process handle is needed for waiting, so the thread handle is closed at once.
    CloseHandle(info.hThread);
    *id = info.dwProcessId;
    return info.hProcess;
}

DWORD WaitFor(HANDLE process, DWORD timeoutMs) {
    if (!process) return static_cast<DWORD>(-2);
    // A timeout of 0 makes this a poll, and any result other than signalled is reported as still
    // running.
    if (WaitForSingleObject(process, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return code;
}

std::string FileText(const std::wstring& path) {
    std::ifstream file(fs::path(path), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool WaitForText(const std::wstring& path, const std::string& text, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    // The whole file is read again on every poll, and a file that does not exist yet reads as
    // empty, so a wait can begin before the program has created it.
    while (FileText(path).find(text) == std::string::npos) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(50);
    }
    return true;
}

}  // namespace

ProgramUnderTest::ProgramUnderTest(const std::wstring& testName, bool withSimulatorLibrary) {
    // Each program of a test gets a folder of its own: an earlier one may still be running.
    static int instance = 0;
    m_folder = BuildFolder() + L"\\exe-tests\\" + testName + L"." + std::to_wstring(++instance);
    std::error_code error;
    // Leftovers from an earlier run of the test binary are removed quietly. copy_file below throws
    // if its target already exists, so the folder must start empty.
    fs::remove_all(m_folder, error);
    fs::create_directories(m_folder);
    fs::copy_file(ProgramFile(), m_folder + L"\\NuvikFlightSimX.exe");
    if (withSimulatorLibrary) fs::copy_file(BuildFolder() + L"\\SimConnect.dll", m_folder + L"\\SimConnect.dll");
}

ProgramUnderTest::~ProgramUnderTest() {
    if (m_process) {
        // Only a process that is still running is killed, with code 99, and the destructor waits
        // up to 5 s for it to go.
        if (WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT) {
            TerminateProcess(m_process, 99);
            WaitForSingleObject(m_process, 5000);
        }
        CloseHandle(m_process);
    }
}

void ProgramUnderTest::WriteFile(const std::wstring& name, const std::string& bytes) const {
    std::ofstream file(fs::path(m_folder + L"\\" + name), std::ios::binary);
    file << bytes;
}

void ProgramUnderTest::CopyBuiltFile(const std::wstring& name) const {
    fs::copy_file(BuildFolder() + L"\\" + name, m_folder + L"\\" + name);
}

void ProgramUnderTest::SetWorkingSubfolder(const std::wstring& name) {
    m_workingFolder = m_folder + L"\\" + name;
    fs::create_directories(m_workingFolder);
}

void ProgramUnderTest::WriteScenario(const std::string& text) const { WriteFile(L"scenario.txt", text); }

DWORD ProgramUnderTest::Start(const std::wstring& arguments) {
    const std::wstring scenario = m_folder + L"\\scenario.txt";
    // Passing nullptr deletes the variable, so a scenario set for an earlier program in the same
    // test process does not carry over to a program that has none.
    SetEnvironmentVariableW(L"NUVIK_SIM_SCENARIO", fs::exists(scenario) ? scenario.c_str() : nullptr);
    SetEnvironmentVariableW(L"NUVIK_SIM_TRANSCRIPT", TranscriptPath().c_str());
    SetEnvironmentVariableW(L"NUVIK_DISPLAY_RECORD", DisplayRecordPath().c_str());
    SetEnvironmentVariableW(L"NUVIK_PANEL_RECORD", PanelRecordPath().c_str());
    fs::create_directories(SnapshotFolder());
    SetEnvironmentVariableW(L"NUVIK_SNAPSHOT_DIR", SnapshotFolder().c_str());
    if (m_process) CloseHandle(m_process);  // the run before: only the newest is waited for
    m_process = Launch(m_folder + L"\\NuvikFlightSimX.exe", arguments,
                       m_workingFolder.empty() ? m_folder : m_workingFolder, &m_processId);
    return m_processId;
}

DWORD ProgramUnderTest::WaitForExit(DWORD timeoutMs) { return WaitFor(m_process, timeoutMs); }

std::string ProgramUnderTest::Transcript() const { return FileText(TranscriptPath()); }

bool ProgramUnderTest::WaitForTranscript(const std::string& text, DWORD timeoutMs) const {
    return WaitForText(TranscriptPath(), text, timeoutMs);
}

std::string ProgramUnderTest::DisplayRecord() const { return FileText(DisplayRecordPath()); }

bool ProgramUnderTest::WaitForDisplayRecord(const std::string& text, DWORD timeoutMs) const {
    return WaitForText(DisplayRecordPath(), text, timeoutMs);
}

std::string ProgramUnderTest::PanelRecord() const { return FileText(PanelRecordPath()); }

bool ProgramUnderTest::WaitForPanelRecord(const std::string& text, DWORD timeoutMs) const {
    return WaitForText(PanelRecordPath(), text, timeoutMs);
}

DWORD RunBuiltProgram(const std::wstring& arguments, DWORD timeoutMs) {
    DWORD id = 0;
    // An empty folder becomes nullptr in Launch, so the program inherits the test process's
    // current folder.
    HANDLE process = Launch(ProgramFile(), arguments, L"", &id);
    const DWORD code = WaitFor(process, timeoutMs);
    if (process) CloseHandle(process);
    return code;
}

std::wstring TestName() {
    // current_test_info is only set while a test runs, so TestName must be called from inside a
    // test.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(info->test_suite_name()) + "." + info->name();
    return std::wstring(name.begin(), name.end());
}
