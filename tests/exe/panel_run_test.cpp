// The real NuvikFlightSimX.exe with the virtual panels behind the panel provider: NuvikPanels.dll
// beside the program, named by the registry value. Panels plugged by the scenario reach the
// add-on as hardware would, their controls send the simulator events, and the displays and lamps
// the add-on writes come back to the panels' record; a snapshot line writes the three stand-ins'
// files. Without the value, or with one the add-on cannot use, the add-on runs on its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/exe/process_runner.h"
#include "tests/support/display_service.h"

namespace fs = std::filesystem;

namespace {

constexpr DWORD kWaitMs = 30000;
constexpr DWORD kExitTimeoutMs = 20000;

constexpr const wchar_t* kPanelsKey = L"SOFTWARE\\Korvane\\Panels";

void SetPanelProvider(const std::wstring& path) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kPanelsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const LONG result = RegSetValueExW(key, L"PanelProvider", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                                       static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    ASSERT_EQ(result, ERROR_SUCCESS);
}

// Only the value goes: the key also holds the panels' USB id overrides.
void RemovePanelProvider() { RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kPanelsKey, L"PanelProvider"); }

std::string FileText(const std::wstring& path) {
    std::ifstream file(fs::path(path), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Waits until the file can be read (a snapshot file appears whole, by a rename; for a moment
// after it, Wine may still hold the renamed file open and refuse a reader), then reads it.
std::string WaitForFile(const std::wstring& path, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    std::string text = FileText(path);
    while (text.empty() && GetTickCount64() < deadline) {
        Sleep(50);
        text = FileText(path);
    }
    return text;
}

class PanelRun : public ::testing::Test {
protected:
    void SetUp() override { program.CopyBuiltFile(L"NuvikPanels.dll"); }
    void TearDown() override {
        RemovePanelProvider();
        ProgramUnderTest quitter(TestName(), false);
        quitter.Start(L"-q -s");
        quitter.WaitForExit(kExitTimeoutMs);
        program.WaitForExit(kExitTimeoutMs);
    }
    std::wstring Beside(const wchar_t* name) const { return program.Folder() + L"\\" + name; }

    ProgramUnderTest program{TestName(), true};
};

}  // namespace

TEST_F(PanelRun, PluggedPanelsDriveTheAircraftAndShowItAndASnapshotHoldsAllThree) {
    RemoveOmnidispRegistryKey();  // the display library beside the program is used
    RegisteredDisplayService service;
    ASSERT_EQ(service.registered, 0u);
    ASSERT_EQ(StartDisplayService(), 0u);
    program.CopyBuiltFile(L"Omnidisp.dll");
    program.WriteFile(L"PluginPages.xml", "<Pages><Talvo><Xpndr/></Talvo></Pages>");
    SetPanelProvider(Beside(L"NuvikPanels.dll"));
    program.WriteScenario(
        "0 run\n"
        "200 simstart\n"
        "0 display text1 plug\n"
        "0 panel radio1 plug\n"
        "1000 panel switch1 plug\n"            // after the start: announced to the add-on's window
        "2000 panel radio1 knob sideways +1\n"  // not understood: skipped, the rest plays
        "3000 panel radio1 knob outer +1\n"    // COM1 standby, whole MHz up
        "3500 panel switch1 set battery on\n"
        "3600 panel switch1 set avionics on\n"
        "3700 panel switch1 set gear up\n"
        "7000 snapshot \"gear up \\ lamps\"\n"
        "7100 panel radio1 unplug\n");
    program.Start(L"-r");

    ASSERT_TRUE(program.WaitForTranscript("(COM_RADIO_WHOLE_INC)", kWaitMs)) << program.Transcript();
    ASSERT_TRUE(program.WaitForTranscript("(GEAR_UP)", kWaitMs)) << program.Transcript();
    // The add-on shows the aircraft on the panels: the new standby frequency, the gear in transit.
    EXPECT_TRUE(program.WaitForPanelRecord("\"118.00 119.50 | 118.00 119.50\"", kWaitMs)) << program.PanelRecord();
    EXPECT_TRUE(program.WaitForPanelRecord("\"GEAR N:red L:red R:red\"", kWaitMs)) << program.PanelRecord();
    const std::string record = program.PanelRecord();
    EXPECT_NE(record.find("] scenario line 6 not understood: 2000 panel radio1 knob sideways +1"), std::string::npos)
        << record;
    EXPECT_NE(record.find("] radio1 plug"), std::string::npos) << record;
    EXPECT_NE(record.find("] switch1 plug"), std::string::npos) << record;
    EXPECT_NE(record.find("] radio1 input 00 81 00 04"), std::string::npos) << record;
    EXPECT_NE(record.find("] switch1 input 00 05 20 04"), std::string::npos) << record;  // gear lever up

    const std::wstring folder = program.SnapshotFolder() + L"\\";
    const std::string sim = WaitForFile(folder + L"snapshot-01-sim.json", kWaitMs);
    EXPECT_EQ(sim.rfind("{\"snapshot\": 1, \"label\": \"gear up \\\\ lamps\", \"atMs\": 7000, "
                       "\"aircraft\": \"Emulated Trainer\", \"events\": [",
                       0),
              0u)
        << sim;
    const size_t knob = sim.find("{\"name\": \"COM_RADIO_WHOLE_INC\", \"data\": 0}");
    const size_t gear = sim.find("{\"name\": \"GEAR_UP\", \"data\": 0}");
    EXPECT_NE(knob, std::string::npos) << sim;
    EXPECT_NE(gear, std::string::npos) << sim;
    EXPECT_LT(knob, gear) << sim;

    const std::string panels = WaitForFile(folder + L"snapshot-01-panels.json", kWaitMs);
    EXPECT_EQ(panels.rfind("{\"snapshot\": 1, \"label\": \"gear up \\\\ lamps\", \"atMs\": 7000, \"panels\": [", 0), 0u)
        << panels;
    // Each panel with the serial it declares; the radio with where its selectors stand.
    EXPECT_NE(panels.find("{\"name\": \"radio1\", \"kind\": \"radio\", \"serial\": \"radio1\", \"plugged\": true, "
                          "\"display\": \"118.00 119.50 | 118.00 119.50\", "
                          "\"selectors\": {\"upper\": \"com1\", \"lower\": \"com1\"}}"),
              std::string::npos)
        << panels;
    EXPECT_NE(panels.find("{\"name\": \"switch1\", \"kind\": \"switch\", \"serial\": \"switch1\", \"plugged\": true, "
                          "\"lamps\": \"GEAR N:"),
              std::string::npos)
        << panels;

    const std::string displays = WaitForFile(folder + L"snapshot-01-displays.json", kWaitMs);
    EXPECT_EQ(displays.rfind("{\"snapshot\": 1, \"label\": \"gear up \\\\ lamps\", \"atMs\": 7000, \"devices\": [", 0),
              0u)
        << displays;
    EXPECT_NE(displays.find("{\"name\": \"text1\", \"kind\": \"text\", \"plugged\": true, \"activePage\": 1, "
                            "\"lines\": [\"   Transponder  \", "),
              std::string::npos)
        << displays;

    // The unplug after the snapshot reaches the add-on, which leaves the panel dark.
    EXPECT_TRUE(program.WaitForPanelRecord("] radio1 unplug", kWaitMs)) << program.PanelRecord();
    EXPECT_EQ(program.WaitForExit(0), STILL_ACTIVE);
}

// A profile in the Profiles folder beside the program serves an aircraft loaded in flight: the
// radio panel's knob sends that aircraft's own event, and its display shows its own variable;
// back in the aircraft before, the knob sends the standard event again.
TEST_F(PanelRun, AShippedProfileServesTheAircraftLoadedInFlight) {
    fs::create_directories(Beside(L"Profiles"));
    program.WriteFile(L"Profiles\\Nuvik-Run-Test.xml",
                      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Profile><Match Title=\"Run Test Liner\"/>"
                      "<RadioPanel><Position Name=\"COM1\" Half=\"Upper\">"
                      "<OuterKnob Increment=\"(>K:Nuvik.RMP1_OUTER_INC)\" Decrement=\"(>K:Nuvik.RMP1_OUTER_DEC)\"/>"
                      "<ActiveDisplay Value=\"(L:Nuvik_RMP1_Active, MHz)\" Format=\"###.##\"/>"
                      "</Position></RadioPanel></Profile>\n");
    SetPanelProvider(Beside(L"NuvikPanels.dll"));
    program.WriteScenario(
        "0 run\n"
        "0 set \"L:Nuvik_RMP1_Active\" 121.5\n"
        "200 simstart\n"
        "0 panel radio1 plug\n"
        "1000 aircraft \"Run Test Liner 200\"\n"
        "3000 panel radio1 knob outer +1\n"
        "4000 aircraft \"Emulated Trainer\"\n"
        "6000 panel radio1 knob outer +1\n");
    program.Start(L"-r");

    ASSERT_TRUE(program.WaitForTranscript("(Nuvik.RMP1_OUTER_INC)", kWaitMs)) << program.Transcript();
    ASSERT_TRUE(program.WaitForTranscript("(COM_RADIO_WHOLE_INC)", kWaitMs)) << program.Transcript();
    EXPECT_EQ(program.Transcript().find("(COM_RADIO_WHOLE_INC)"),
              program.Transcript().find("(COM_RADIO_WHOLE_INC)", program.Transcript().find("(Nuvik.RMP1_OUTER_INC)")))
        << "the standard event before the aircraft's own: " << program.Transcript();
    EXPECT_TRUE(program.WaitForPanelRecord("121.50", kWaitMs)) << program.PanelRecord();
    EXPECT_EQ(program.WaitForExit(0), STILL_ACTIVE);
}

TEST_F(PanelRun, WithoutTheValueTheVirtualPanelsStayUnseen) {
    RemovePanelProvider();
    program.WriteScenario(
        "0 run\n"
        "200 simstart\n"
        "0 panel radio1 plug\n");
    program.Start(L"-r");
    // With no page the four panels take the definition ids 2 to 5; their set-up came first.
    ASSERT_TRUE(program.WaitForTranscript("request 5 define=5", kWaitMs)) << program.Transcript();
    EXPECT_FALSE(fs::exists(program.PanelRecordPath())) << program.PanelRecord();
    EXPECT_EQ(program.WaitForExit(0), STILL_ACTIVE);
}

// A value the add-on cannot use is traced (see the integration tests) and the system's HID is
// used: the add-on runs on and the virtual panels are never reached.
TEST_F(PanelRun, AMissingLibraryOrOneWithoutTheEntryPointLeavesTheAddOnRunning) {
    for (const wchar_t* library : {L"NoSuchProvider.dll", L"SimConnect.dll"}) {
        SCOPED_TRACE(std::string(library, library + wcslen(library)));
        ProgramUnderTest run(TestName(), true);
        run.CopyBuiltFile(L"NuvikPanels.dll");
        SetPanelProvider(run.Folder() + L"\\" + library);
        run.WriteScenario(
            "0 run\n"
            "200 simstart\n"
            "0 panel radio1 plug\n");
        run.Start(L"-r");
        ASSERT_TRUE(run.WaitForTranscript("request 5 define=5", kWaitMs)) << run.Transcript();
        EXPECT_FALSE(fs::exists(run.PanelRecordPath())) << run.PanelRecord();
        EXPECT_EQ(run.WaitForExit(0), STILL_ACTIVE);
        ProgramUnderTest quitter(TestName(), false);
        quitter.Start(L"-q -s");
        quitter.WaitForExit(kExitTimeoutMs);
        EXPECT_NE(run.WaitForExit(kExitTimeoutMs), STILL_ACTIVE);
    }
}
