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
    // A file of the build (Omnidisp.dll of the display emulator, say) beside the program.
    void CopyBuiltFile(const std::wstring& name) const;
    // The program starts in this sub-folder of the test's folder (made here) instead of its own.
    void SetWorkingSubfolder(const std::wstring& name);
    // The display emulator's record of this program's run (NUVIK_DISPLAY_RECORD).
    std::wstring DisplayRecordPath() const { return m_folder + L"\\display-record.txt"; }
    std::string DisplayRecord() const;
    bool WaitForDisplayRecord(const std::string& text, DWORD timeoutMs) const;

    // The panel provider's record of this run (NUVIK_PANEL_RECORD), and the folder the stand-ins
    // write their snapshots into (NUVIK_SNAPSHOT_DIR).
    std::wstring PanelRecordPath() const { return m_folder + L"\\panel-record.txt"; }
    std::string PanelRecord() const;
    bool WaitForPanelRecord(const std::string& text, DWORD timeoutMs) const;
    std::wstring SnapshotFolder() const { return m_folder + L"\\snapshots"; }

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
    std::wstring m_workingFolder;  // the test's folder when empty
    HANDLE m_process = nullptr;
    DWORD m_processId = 0;
};

// "Suite.Test" of the running test, for the names of its folders.
std::wstring TestName();

// Starts the program from the build folder (no copy, no simulator library) and waits for it.
DWORD RunBuiltProgram(const std::wstring& arguments, DWORD timeoutMs);
