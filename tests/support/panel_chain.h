// The harness of the panel chain tests: the whole add-on runs on the test's thread against the
// emulated simulator and the virtual panels, while a script drives both from another thread and
// reads back what the devices were sent.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "emulator/simulator/simconnect_emulator_table.h"
#include "panels/panel_class.h"
#include "plugin/nuvik_flight_plugin.h"

inline emulator::EmulatedSimulator& Sim() { return TheEmulatedSimulator(); }

// How many lines of the simulator's transcript hold the text.
inline size_t TranscriptCount(const std::string& part) { return Sim().CountTranscriptLines(part); }

// The add-on with its panels, its aircraft profiles and window open to the test, and a hook that
// runs on the add-on's thread right after it has initialised, before its loop starts.
class PanelChainPlugin : public NuvikFlightPlugin {
public:
    using NuvikFlightPlugin::m_backlitPanel;
    using NuvikFlightPlugin::m_bindings;
    using NuvikFlightPlugin::m_multiPanel;
    using NuvikFlightPlugin::m_profileFolders;
    using NuvikFlightPlugin::m_radioPanel;
    using NuvikFlightPlugin::m_switchPanel;
    using NuvikFlightPlugin::m_titleDefineId;
    std::function<void()> afterInitialize = [] {};
    bool OnInitialize() override;
    HWND Window() const { return m_hWnd; }
};

// Runs the add-on on this thread while the script runs on another, and has the simulator quit
// when the script is done. The script starts once the panel given has asked for its data: the
// panels ask as the simulation starts, which the add-on's thread handles only once its loop
// runs, and a frame run before that would bring them nothing.
void RunWith(PanelChainPlugin& plugin, const CPanelClass& askingPanel, const std::function<void()>& script);

// A feature report as the test reads it (digits, lamps).
using ReportText = std::string (*)(const std::vector<uint8_t>& report);

// Every feature report written to the virtual device so far, read as text.
std::vector<std::string> ReportTexts(const std::wstring& path, ReportText text);
// The last of them, or "(nothing)" while none was written.
std::string LastReportText(const std::wstring& path, ReportText text);
// Waits until the last report written to the device reads as expected.
bool ComesToShow(const std::wstring& path, ReportText text, const std::string& expected);

// Where the backlit panels read their lamp programming: the folder, and the file in it.
std::wstring ProgrammingFolder();
std::wstring ProgrammingFile();
// Writes the lamp programming the backlit panels read, its folder made if need be.
void WriteProgramming(const char* xml);

// An aircraft profile's file for the aircraft titled so, with the body's panel sections.
inline std::string ProfileText(const std::string& title, const std::string& body = "") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Profile>\n  <Match Title=\"" + title + "\"/>\n" + body +
           "</Profile>\n";
}

// A clock that moves a second on every reading, so that a knob filter never drops a step.
uint32_t SlowClock();

// The threads this process runs now.
DWORD ThreadCount();
