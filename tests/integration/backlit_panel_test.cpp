// The backlit panel through the whole chain: each panel's lamp programming read from the
// all-users documents folder by its serial number, the emulated aircraft's values through the
// plugin to the lamp reports written to virtual backlit panels. Devices arrive and leave
// through the real message-only window.
#include <gtest/gtest.h>

#include <objbase.h>
#include <windows.h>

#include <string>
#include <vector>

#include "emulator/panels/backlit_lamp_text.h"
#include "emulator/panels/virtual_backlit_panel.h"
#include "emulator/panels/virtual_multi_panel.h"
#include "emulator/panels/virtual_panels.h"
#include "panels/backlit_lamps.h"
#include "panels/backlit_panel.h"
#include "tests/support/known_state.h"
#include "tests/support/panel_chain.h"
#include "tests/support/trace_capture.h"
#include "tests/support/wait_for.h"

namespace {

const wchar_t* const kBacklitA = L"\\\\?\\hid#vid_f3a1&pid_5204#backlit-a#{4d1e55b2-f16f-11cf-88cb-001111000030}";
const wchar_t* const kBacklitB = L"\\\\?\\hid#vid_f3a1&pid_5204#backlit-b#{4d1e55b2-f16f-11cf-88cb-001111000030}";
const wchar_t* const kMulti = L"\\\\?\\hid#vid_f3a1&pid_5202#multi-a#{4d1e55b2-f16f-11cf-88cb-001111000030}";
// A serial with both quotes: it is matched as text, never put into a query.
const wchar_t* const kSerialA = L"BL-'1\"";
const wchar_t* const kSerialB = L"BL-2";

// Panel A: fire red at 3 with master warning at 0, gear down green at 8. Panel B: fire amber at
// 20 with master caution at 21, parking brake green at 12. A third serial nobody has.
const char* const kProgramming = R"(<?xml version="1.0" encoding="utf-8"?>
<KeyformProfiles>
  <Tesra>
    <TesraProgramming Id="BL-'1&quot;">
      <Lense><Id>EngineFire</Id><Colour>Red</Colour><Assignment>3</Assignment></Lense>
      <Lense><Id>MasterWarning</Id><Colour>Red</Colour><Assignment>0</Assignment></Lense>
      <Lense><Id>GearDown</Id><Colour>Green</Colour><Assignment>8</Assignment></Lense>
      <Lense><Id>GearUnsafe</Id><Colour>Red</Colour><Assignment>40</Assignment></Lense>
    </TesraProgramming>
    <TesraProgramming Id="BL-2">
      <Lense><Id>EngineFire</Id><Colour>Amber</Colour><Assignment>20</Assignment></Lense>
      <Lense><Id>MasterCaution</Id><Colour>Amber</Colour><Assignment>21</Assignment></Lense>
      <Lense><Id>ParkingBrakes</Id><Colour>Green</Colour><Assignment>12</Assignment></Lense>
    </TesraProgramming>
    <TesraProgramming Id="BL-9">
      <Lense><Id>EngineFire</Id><Colour>Green</Colour><Assignment>0</Assignment></Lense>
    </TesraProgramming>
  </Tesra>
</KeyformProfiles>
)";

constexpr const char* kDark = "........ ........ ........";

std::vector<std::string> Written(const std::wstring& path) { return ReportTexts(path, BacklitLampText); }

std::string LastLamps(const std::wstring& path) { return LastReportText(path, BacklitLampText); }

bool Shows(const std::wstring& path, const std::string& lamps) { return ComesToShow(path, BacklitLampText, lamps); }

// The trace's lines about added panels, for a failure's message.
std::string AddedLines(const TraceCapture& trace) {
    std::string lines;
    for (const std::wstring& text : trace.Texts()) {
        if (text.find(L"OnDeviceAdded") == std::wstring::npos) continue;
        for (wchar_t c : text) lines += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return lines;
}

class BacklitPanelChain : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));  // as the process entry does
        StartWithFreshSimulator();
        StartWithNoPanels();
        WriteProgramming(kProgramming);
        Sim().SetRunning(true);
    }
    void TearDown() override {
        DeleteFileW(ProgrammingFile().c_str());
        RemoveDirectoryW(ProgrammingFolder().c_str());
        CoUninitialize();
    }
};

}  // namespace

TEST_F(BacklitPanelChain, EachPanelLightsItsProgrammedLampsWhileTheEngineBurns) {
    virtual_panels::Plug(VirtualBacklitPanel(kBacklitA, kSerialA));
    virtual_panels::Plug(VirtualBacklitPanel(kBacklitB, kSerialB));
    virtual_panels::Plug(VirtualMultiPanel(kMulti));
    TraceCapture trace;
    PanelChainPlugin plugin;
    RunWith(plugin, plugin.m_backlitPanel, [&] {
        EXPECT_EQ(plugin.m_backlitPanel.OpenDeviceCount(), 2u);  // the multi panel is not the backlit panel's
        // Each panel's serial, and how many of its lenses have a place on it (A's fourth has none).
        for (const auto& [serial, count] : {std::pair{kSerialA, 3}, std::pair{kSerialB, 3}}) {
            EXPECT_TRUE(trace.Contains(L"  CPanelClass_Backlit::OnDeviceAdded - panel serial number \"" +
                                       std::wstring(serial) + L"\": " + std::to_wstring(count) +
                                       L" lamp functions programmed for it in " + ProgrammingFile() + L"\n"))
                << AddedLines(trace);
        }
        // Added: the start report, then dark until the simulator's values come.
        EXPECT_EQ(Written(kBacklitA), (std::vector<std::string>{"start", kDark}));
        EXPECT_EQ(Written(kBacklitB), (std::vector<std::string>{"start", kDark}));

        // The aircraft at start: gear down and locked, nothing wrong.
        Sim().RunFrame();
        EXPECT_TRUE(Shows(kBacklitA, "........ G....... ........")) << LastLamps(kBacklitA);

        Sim().SetVariable("ENG ON FIRE:1", 1);
        Sim().RunFrame();
        EXPECT_TRUE(Shows(kBacklitA, "R..R.... G....... ........")) << LastLamps(kBacklitA);
        EXPECT_TRUE(Shows(kBacklitB, "........ ........ ....AA..")) << LastLamps(kBacklitB);

        // A changed value that changes none of A's lamps writes nothing to A.
        const size_t writtenToA = Written(kBacklitA).size();
        Sim().SetVariable("BRAKE PARKING INDICATOR", 1);
        Sim().SetVariable("GENERAL ENG OIL TEMPERATURE:1", 90);
        Sim().RunFrame();
        EXPECT_TRUE(Shows(kBacklitB, "........ ....G... ....AA..")) << LastLamps(kBacklitB);
        EXPECT_EQ(Written(kBacklitA).size(), writtenToA);

        Sim().SetVariable("ENG ON FIRE:1", 0);
        Sim().SetVariable("GEAR TOTAL PCT EXTENDED", 0.5);  // in transit: A's unsafe lamp is off the panel
        Sim().RunFrame();
        EXPECT_TRUE(Shows(kBacklitA, kDark)) << LastLamps(kBacklitA);
        EXPECT_TRUE(Shows(kBacklitB, "........ ....G... ........")) << LastLamps(kBacklitB);
    });
    // Closed with the add-on: dark.
    EXPECT_EQ(LastLamps(kBacklitA), kDark);
    EXPECT_EQ(LastLamps(kBacklitB), kDark);
    EXPECT_EQ(virtual_panels::OpenHandleCount(), 0u);
}

// In a steady cockpit no record may come for a long time: a panel plugged in later, or plugged
// in again, shows the lamps of the record already received at once, by its own programming.
TEST_F(BacklitPanelChain, APanelPluggedInLaterShowsTheCockpitAtOnce) {
    virtual_panels::Plug(VirtualBacklitPanel(kBacklitB, kSerialB));
    PanelChainPlugin plugin;
    RunWith(plugin, plugin.m_backlitPanel, [&] {
        Sim().SetVariable("ENG ON FIRE:1", 1);
        Sim().RunFrame();
        // B shows the record has been handled before A comes.
        EXPECT_TRUE(Shows(kBacklitB, "........ ........ ....AA..")) << LastLamps(kBacklitB);

        virtual_panels::Plug(VirtualBacklitPanel(kBacklitA, kSerialA));
        virtual_panels::NotifyArrival(plugin.Window(), kBacklitA);
        EXPECT_TRUE(WaitFor([&] { return Written(kBacklitA).size() == 2; }));
        EXPECT_EQ(LastLamps(kBacklitA), "R..R.... G....... ........");

        // Gone, and back: it shows the cockpit again at once, with its programming read again.
        virtual_panels::Unplug(kBacklitA);
        virtual_panels::NotifyRemoval(plugin.Window(), kBacklitA, true);
        EXPECT_TRUE(WaitFor([&] { return plugin.m_backlitPanel.OpenDeviceCount() == 1; }));
        virtual_panels::Plug(VirtualBacklitPanel(kBacklitA, kSerialA));
        virtual_panels::NotifyArrival(plugin.Window(), kBacklitA);
        EXPECT_TRUE(WaitFor([&] { return plugin.m_backlitPanel.OpenDeviceCount() == 2; }));
        EXPECT_TRUE(Shows(kBacklitA, "R..R.... G....... ........")) << LastLamps(kBacklitA);
        Sim().SetVariable("ENG ON FIRE:1", 0);
        Sim().RunFrame();
        EXPECT_TRUE(Shows(kBacklitA, "........ G....... ........")) << LastLamps(kBacklitA);
        EXPECT_TRUE(Shows(kBacklitB, kDark)) << LastLamps(kBacklitB);
    });
}

TEST_F(BacklitPanelChain, WithoutItsProgrammingAPanelStaysDark) {
    DeleteFileW(ProgrammingFile().c_str());
    virtual_panels::Plug(VirtualBacklitPanel(kBacklitA, kSerialA));
    TraceCapture trace;
    PanelChainPlugin plugin;
    RunWith(plugin, plugin.m_backlitPanel, [&] {
        Sim().SetVariable("ENG ON FIRE:1", 1);
        Sim().RunFrame();
        const std::string delivered = "deliver DATA request=" + std::to_string(plugin.m_backlitPanel.m_defineid) + " ";
        EXPECT_TRUE(WaitFor([&] { return TranscriptCount(delivered) == 1; }));
        // The quit that ends the script comes after the record: the add-on handles it first.
    });
    // Added, the record's pass, closed: dark throughout although the engine burns.
    EXPECT_EQ(Written(kBacklitA), (std::vector<std::string>{"start", kDark, kDark, kDark}));
    // The trace tells the user the serial number the file must name.
    EXPECT_EQ(trace.Count(L"  CPanelClass_Backlit::OnDeviceAdded - panel serial number \"" + std::wstring(kSerialA) +
                          L"\": 0 lamp functions programmed for it in " + ProgrammingFile() + L"\n"),
              1u)
        << AddedLines(trace);
}

// Straight to the panel, without a simulator: which records a lamp pass takes.
TEST_F(BacklitPanelChain, OnlyWholeRecordsOfItsOwnRequestDriveTheLamps) {
    virtual_panels::Plug(VirtualBacklitPanel(kBacklitA, kSerialA));
    CPanelClass_Backlit panel;
    panel.OpenDevice(kBacklitA);
    ASSERT_EQ(panel.OpenDeviceCount(), 1u);
    std::vector<uint8_t> record(kBacklitRecordBytes);
    record[4 * kDatumBattery] = 1;
    record[4 * kDatumEngineCount] = 1;
    record[4 * kDatumEngineFire1] = 1;

    panel.OnSimData(panel.m_defineid, record.data(), kBacklitRecordBytes - 1);  // cut short: its offsets lie
    panel.OnSimData(panel.m_defineid + 1, record.data(), kBacklitRecordBytes);  // another request's
    EXPECT_EQ(Written(kBacklitA).size(), 2u);
    panel.OnSimData(panel.m_defineid, record.data(), kBacklitRecordBytes);
    EXPECT_EQ(LastLamps(kBacklitA), "R..R.... ........ ........");  // gear up: GearDown off
    EXPECT_EQ(Written(kBacklitA).size(), 3u);
    panel.OnSimData(panel.m_defineid, record.data(), kBacklitRecordBytes);  // the same again
    EXPECT_EQ(Written(kBacklitA).size(), 3u);

    panel.CloseAllDevices();
    EXPECT_EQ(LastLamps(kBacklitA), kDark);
}

// The five groups of the definition go in one after the other: a refused variable ends its own
// group, is traced, and keeps its datum id.
TEST_F(BacklitPanelChain, ARefusedVariableEndsOnlyItsGroup) {
    Sim().FailCalls("define");
    TraceCapture trace;
    PanelChainPlugin plugin;
    RunWith(plugin, plugin.m_backlitPanel, [] {});
    const std::string ours = "define " + std::to_string(plugin.m_backlitPanel.m_defineid) + " datum=";
    std::vector<std::string> tried;
    for (const std::string& line : Sim().Transcript()) {
        if (line.rfind(ours, 0) == 0) tried.push_back(line.substr(ours.size(), line.find(" \"", ours.size()) - ours.size()));
    }
    EXPECT_EQ(tried, (std::vector<std::string>{"0", "9", "28", "40", "49"}));
    std::vector<std::wstring> traced;
    for (const std::wstring& text : trace.Texts()) {
        const size_t at = text.find(L"AddToDataDefinition(m_defineid, ");
        if (at != std::wstring::npos) traced.push_back(text.substr(at, text.find(L" returned") - at));
    }
    EXPECT_EQ(traced, (std::vector<std::wstring>{L"AddToDataDefinition(m_defineid, PITOT HEAT,...)",
                                                 L"AddToDataDefinition(m_defineid, NUMBER OF ENGINES,...)",
                                                 L"AddToDataDefinition(m_defineid, GPS DRIVES NAV1,...)",
                                                 L"AddToDataDefinition(m_defineid, FUEL TANK CENTER CAPACITY,...)",
                                                 L"AddToDataDefinition(m_defineid, ELECTRICAL MASTER BATTERY,...)"}));
}
