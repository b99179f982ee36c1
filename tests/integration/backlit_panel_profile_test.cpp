// The backlit panel lighting an aircraft's annunciators through its profile, against the emulated
// simulator: a bound lamp function follows the aircraft's L: variable where the programming puts
// it, the unbound ones keep their rules, the aircraft's bus powers them all, and an aircraft no
// profile serves gets the built-in rules back.
#include <gtest/gtest.h>

#include <objbase.h>
#include <windows.h>

#include <string>
#include <vector>

#include "emulator/panels/backlit_lamp_text.h"
#include "emulator/panels/virtual_backlit_panel.h"
#include "emulator/panels/virtual_panels.h"
#include "tests/support/known_state.h"
#include "tests/support/panel_chain.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_for.h"

namespace {

const wchar_t* const kBacklit = L"\\\\?\\hid#vid_f3a1&pid_5204#backlit-p#{4d1e55b2-f16f-11cf-88cb-001111000030}";

// Autopilot green at 0, engine fire red at 1, master warning red at 2, gear down green at 3,
// master caution amber at 4.
const char* const kProgramming = R"(<?xml version="1.0" encoding="utf-8"?>
<KeyformProfiles>
  <Tesra>
    <TesraProgramming Id="BL-P">
      <Lense><Id>APMaster</Id><Colour>Green</Colour><Assignment>0</Assignment></Lense>
      <Lense><Id>EngineFire</Id><Colour>Red</Colour><Assignment>1</Assignment></Lense>
      <Lense><Id>MasterWarning</Id><Colour>Red</Colour><Assignment>2</Assignment></Lense>
      <Lense><Id>GearDown</Id><Colour>Green</Colour><Assignment>3</Assignment></Lense>
      <Lense><Id>MasterCaution</Id><Colour>Amber</Colour><Assignment>4</Assignment></Lense>
    </TesraProgramming>
  </Tesra>
</KeyformProfiles>
)";

constexpr const char* kDark = "........ ........ ........";

std::string LastLamps() { return LastReportText(kBacklit, BacklitLampText); }

// The first eight positions as the last report shows them, once it does.
bool Shows(const std::string& first) { return ComesToShow(kBacklit, BacklitLampText, first + " ........ ........"); }

class BacklitPanelWithProfile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));  // as the process entry does
        StartWithFreshSimulator();
        StartWithNoPanels();
        WriteProgramming(kProgramming);
        Sim().SetRunning(true);
        plugin.m_profileFolders = {user.Path() + L"\\", shipped.Path() + L"\\"};
        virtual_panels::Plug(VirtualBacklitPanel(kBacklit, L"BL-P"));
    }
    void TearDown() override {
        DeleteFileW(ProgrammingFile().c_str());
        RemoveDirectoryW(ProgrammingFolder().c_str());
        CoUninitialize();
    }

    // Loads the aircraft, and runs frames until the panels act on the profile of that title
    // (none for an empty one).
    void Load(const std::string& title, const std::wstring& profileTitle) {
        Sim().LoadAircraft(title, {});
        ASSERT_TRUE(WaitFor([&] {
            Sim().RunFrame();
            const auto profile = plugin.m_bindings.Profile();
            return profileTitle.empty() ? !profile : profile && profile->titles.front() == profileTitle;
        })) << title;
    }
    static bool FrameShows(const std::string& first) {
        Sim().RunFrame();
        return Shows(first);
    }

    CTempFolder user{L"backlit-profiles-user"};
    CTempFolder shipped{L"backlit-profiles-shipped"};
    PanelChainPlugin plugin;
};

}  // namespace

TEST_F(BacklitPanelWithProfile, BoundLampsFollowTheAircraftsVariablesAndAnotherAircraftGetsTheRulesBack) {
    ASSERT_TRUE(WriteFileBytes(user / L"LampTest.xml", ProfileText("Nuvik Lamp Test", R"xml(  <BacklitPanel>
    <Lamp Name="APMaster" Condition="(L:Test_AP, bool)"/>
    <Lamp Name="MasterWarning" Condition="(L:Test_Warning, bool)"/>
  </BacklitPanel>
)xml")));
    RunWith(plugin, plugin.m_backlitPanel, [&] {
        Sim().SetVariable("AUTOPILOT MASTER", 1);
        EXPECT_TRUE(FrameShows("G..G....")) << LastLamps();

        // The aircraft's own autopilot is off, whatever the standard variable says.
        Load("Nuvik Lamp Test", L"Nuvik Lamp Test");
        EXPECT_TRUE(Shows("...G....")) << LastLamps();
        Sim().SetVariable("L:Test_AP", 1);
        EXPECT_TRUE(FrameShows("G..G....")) << LastLamps();
        // The fire keeps its rule; the master warning is the aircraft's, which has not come on.
        Sim().SetVariable("ENG ON FIRE:1", 1);
        EXPECT_TRUE(FrameShows("GR.G....")) << LastLamps();
        Sim().SetVariable("L:Test_Warning", 1);
        EXPECT_TRUE(FrameShows("GRRG....")) << LastLamps();

        Sim().SetVariable("ELECTRICAL MASTER BATTERY", 0);
        Sim().SetVariable("GENERAL ENG MASTER ALTERNATOR:1", 0);
        EXPECT_TRUE(FrameShows("........")) << LastLamps();
        Sim().SetVariable("ELECTRICAL MASTER BATTERY", 1);
        EXPECT_TRUE(FrameShows("GRRG....")) << LastLamps();

        Sim().SetVariable("ENG ON FIRE:1", 0);
        EXPECT_TRUE(FrameShows("G.RG....")) << LastLamps();
        Sim().SetVariable("L:Test_AP", 0);
        EXPECT_TRUE(FrameShows("..RG....")) << LastLamps();

        // The trainer: the standard autopilot, and a master warning with no red lamp lit.
        Load("Emulated Trainer", L"");
        EXPECT_TRUE(Shows("G..G....")) << LastLamps();
    });
    // Each state once, in order.
    std::vector<std::string> expected = {"start", kDark};
    for (const char* first : {"G..G....", "...G....", "G..G....", "GR.G....", "GRRG....", "........", "GRRG....",
                              "G.RG....", "..RG....", "G..G...."}) {
        expected.push_back(std::string(first) + " ........ ........");
    }
    expected.push_back(kDark);
    EXPECT_EQ(ReportTexts(kBacklit, BacklitLampText), expected);
}

// The shipped airliner's master lamps and autopilot lamp are its L: variables.
TEST_F(BacklitPanelWithProfile, TheSampleAirlinersAnnunciatorsAreItsOwn) {
    plugin.m_profileFolders = {user.Path() + L"\\", WindowsPathOf(NUVIK_SOURCE_DIR "/examples/profiles") + L"\\"};
    RunWith(plugin, plugin.m_backlitPanel, [&] {
        Sim().SetVariable("ENG ON FIRE:1", 1);
        EXPECT_TRUE(FrameShows(".RRG....")) << LastLamps();
        Load("Nuvik Skyliner 700", L"Nuvik Skyliner 700");
        EXPECT_TRUE(Shows(".R.G....")) << LastLamps();
        Sim().SetVariable("L:Nuvik_Master_Caution", 1);
        Sim().SetVariable("L:Nuvik_AP_Engaged", 1);
        EXPECT_TRUE(FrameShows("GR.GA...")) << LastLamps();
        Sim().SetVariable("L:Nuvik_Master_Warning", 1);
        EXPECT_TRUE(FrameShows("GRRGA...")) << LastLamps();
    });
}
