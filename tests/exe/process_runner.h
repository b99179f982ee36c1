// Starts the real NuvikFlightSimX.exe from a folder of its own and watches it.
#pragma once

#include <windows.h>

#include <string>

class ProgramUnderTest {
public:
    // A fresh folder for the test, holding a copy of the executable, and the emulator's
    // SimConnect.dll when asked.
    ProgramUnderTest(const std::wstring& testName, bool withSimulatorLibrary);
    ~ProgramUnderTest();
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

    const std::wstring& Folder() const { return m_folder; }
    std::wstring TranscriptPath() const { return m_folder + L"\\transcript.txt"; }
    void WriteScenario(const std::string& text) const;
    void WriteFile(const std::wstring& name, const std::string& bytes) const;

    // Starts the program with the arguments; the emulator reads the scenario (when written) and
    // writes the transcript in the test's folder.
    DWORD Start(const std::wstring& arguments);
    // Exit code, or STILL_ACTIVE when the process did not end in time.
    DWORD WaitForExit(DWORD timeoutMs);
    DWORD ProcessId() const { return m_processId; }
    std::string Transcript() const;
    // Waits until the transcript holds the text.
    bool WaitForTranscript(const std::string& text, DWORD timeoutMs) const;

private:
    std::wstring m_folder;
    HANDLE m_process = nullptr;
    DWORD m_processId = 0;
};

// "Suite.Test" of the running test, for the names of its folders.
std::wstring TestName();

// Starts the program from the build folder (no copy, no simulator library) and waits for it.
DWORD RunBuiltProgram(const std::wstring& arguments, DWORD timeoutMs);
