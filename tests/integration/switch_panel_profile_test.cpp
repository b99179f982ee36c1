// The switch panel flying an aircraft through its profile, against the emulated simulator: the
// switches' scripts set the aircraft's own L: variables, custom events and input events in place
// of the standard events, the gear lamps follow the aircraft's L: variables under the aircraft's
// power, and an aircraft no profile serves gets the built-in behaviour back.
#include <gtest/gtest.h>

#include <objbase.h>
#include <windows.h>

#include <string>
#include <vector>

#include "emulator/panels/switch_lamp_text.h"
#include "emulator/panels/virtual_panels.h"
#include "emulator/panels/virtual_switch_panel.h"
#include "emulator/simulator/aircraft_identity.h"
#include "tests/support/known_state.h"
#include "tests/support/panel_chain.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_for.h"

namespace {

const wchar_t* const kSwitch = L"\\\\?\\hid#vid_f3a1&pid_5203#switch-p#{4d1e55b2-f16f-11cf-88cb-001111000030}";

// Input report byte 1: battery, alternator, avionics, fuel pump ...; byte 2: the light groups
// from beacon on, then magneto positions 1-3 (OFF R L); byte 3: magneto positions 4-5 (BOTH
// START) and the gear lever.
constexpr uint8_t kBattery = 0x01, kAlternator = 0x02, kAvionics = 0x04, kFuelPump = 0x08;
constexpr uint8_t kBeacon = 0x01, kNav = 0x02, kStrobe = 0x04, kTaxi = 0x08, kLanding = 0x10;
constexpr uint8_t kMagnetoOff = 0x20, kMagnetoLeft = 0x80;
constexpr uint8_t kMagnetoBoth = 0x01, kLeverUp = 0x04, kLeverDown = 0x08;

const char* const kDown = "GEAR N:green L:green R:green";
const char* const kDark = "GEAR N:off L:off R:off";

bool SimHas(const char* variable, double value) {
    return WaitFor([&] { return Sim().GetVariable(variable) == value; });
}

bool Shows(const std::string& text) { return ComesToShow(kSwitch, SwitchLampText, text); }
std::string LastLamps() { return LastReportText(kSwitch, SwitchLampText); }

class SwitchPanelWithProfile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));  // as the process entry does
        StartWithFreshSimulator();
        StartWithNoPanels();
        Sim().SetRunning(true);
        plugin.m_profileFolders = {user.Path() + L"\\", shipped.Path() + L"\\"};
        virtual_panels::Plug(VirtualSwitchPanel(kSwitch));
    }
    void TearDown() override { CoUninitialize(); }

    // Runs the add-on with the switch panel open, once the panel has the aircraft's first record.
    void Fly(const std::function<void()>& script) {
        RunWith(plugin, plugin.m_switchPanel, [&] {
            Sim().RunFrame();
            ASSERT_TRUE(Shows(kDown)) << LastLamps();
            script();
        });
    }
    // Loads the aircraft, and runs frames until the panels act on the profile of that title
    // (none for an empty one) and the aircraft's input events are known.
    void Load(const std::string& title, const std::vector<std::string>& inputEvents, const std::wstring& profileTitle) {
        Sim().LoadAircraft(title, inputEvents);
        ASSERT_TRUE(WaitFor([&] {
            Sim().RunFrame();
            const auto profile = plugin.m_bindings.Profile();
            const bool served = profileTitle.empty() ? !profile : profile && profile->titles.front() == profileTitle;
            return served && (inputEvents.empty() || plugin.InputEventHash(inputEvents.back()).has_value());
        })) << title;
    }
    static void Input(uint8_t b1, uint8_t b2, uint8_t b3) {
        virtual_panels::InjectInput(kSwitch, {0, b1, b2, b3});
        ASSERT_TRUE(WaitFor([] { return virtual_panels::InputDrained(kSwitch); }));
    }

    CTempFolder user{L"switch-profiles-user"};
    CTempFolder shipped{L"switch-profiles-shipped"};
    PanelChainPlugin plugin;
};

}  // namespace

TEST_F(SwitchPanelWithProfile, BoundSwitchesRunTheirScriptsAndAnotherAircraftGetsTheStandardEvents) {
    ASSERT_TRUE(WriteFileBytes(user / L"SwitchTest.xml", ProfileText("Nuvik Switch Test", R"xml(  <SwitchPanel>
    <Switch Name="MasterBattery" On="1 (>L:Test_Battery, bool)" Off="0 (>L:Test_Battery, bool)"/>
    <Switch Name="BeaconLights" On="(>K:Test.BEACON_ON)" Off="(>K:Test.BEACON_OFF)"/>
    <Switch Name="TaxiLights" On="1 (>B:LIGHTING_Taxi_1)" Off="0 (>B:LIGHTING_Taxi_1)"/>
    <Magneto Both="3 (>B:ENGINE_Magneto_1)"/>
    <GearLever Up="7 (>K:Test.GEAR_LEVER)"/>
  </SwitchPanel>
)xml")));
    Fly([&] {
        Sim().DeclareCustomEvent("Test.GEAR_LEVER", {emulator::CustomEventEffect::Kind::SetToData, "L:Test_Gear_Lever"});
        Load("Nuvik Switch Test", {"LIGHTING_Taxi_1", "ENGINE_Magneto_1"}, L"Nuvik Switch Test");

        // The panel's first report: every switch it shows on was turned on.
        Input(kBattery, kBeacon | kTaxi, kMagnetoBoth | kLeverUp);
        EXPECT_TRUE(SimHas("L:Test_Battery", 1));
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(Test.BEACON_ON) data=0") == 1; }));
        EXPECT_TRUE(SimHas("B:LIGHTING_Taxi_1", 1));
        EXPECT_TRUE(SimHas("B:ENGINE_Magneto_1", 3));
        EXPECT_TRUE(SimHas("L:Test_Gear_Lever", 7));

        // Battery and beacon off, the nav lights (not in the profile) on.
        Input(0, kNav | kTaxi, kMagnetoBoth | kLeverUp);
        EXPECT_TRUE(SimHas("L:Test_Battery", 0));
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(Test.BEACON_OFF) data=0") == 1; }));
        EXPECT_TRUE(SimHas("LIGHT NAV", 1));
        // The magneto to OFF, a position the profile leaves unbound.
        Input(0, kNav | kTaxi | kMagnetoOff, kLeverUp);
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(MAGNETO4_SET) data=0") == 1; }));

        // None of the standard events the bound switches stand for went; the taxi light was set
        // once, when it was turned on.
        for (const char* event : {"(TOGGLE_MASTER_BATTERY)", "(TOGGLE_BEACON_LIGHTS)", "(TOGGLE_TAXI_LIGHTS)",
                                  "(MAGNETO1_SET) data=3", "(GEAR_UP)"}) {
            EXPECT_EQ(TranscriptCount(event), 0u) << event;
        }
        EXPECT_EQ(TranscriptCount("(LIGHTING_Taxi_1)"), 1u);
        EXPECT_EQ(Sim().GetVariable("ELECTRICAL MASTER BATTERY"), 1);

        // No profile serves the trainer: the switches follow the aircraft again, and the lever
        // sends the standard events.
        Load("Emulated Trainer", {}, L"");
        Input(0, kNav | kTaxi | kMagnetoOff, kLeverDown);
        EXPECT_TRUE(SimHas("ELECTRICAL MASTER BATTERY", 0));
        EXPECT_TRUE(SimHas("LIGHT TAXI", 1));
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(GEAR_DOWN)") == 1; }));
        Input(0, kNav | kTaxi | kMagnetoOff, kLeverUp);
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(GEAR_UP)") == 1; }));
        EXPECT_EQ(TranscriptCount("(Test.GEAR_LEVER)"), 1u);
        EXPECT_EQ(TranscriptCount("(LIGHTING_Taxi_1)"), 1u);
    });
}

TEST_F(SwitchPanelWithProfile, GearLampsFollowTheAircraftsVariablesWhileItHasPower) {
    ASSERT_TRUE(WriteFileBytes(user / L"LampTest.xml", ProfileText("Nuvik Lamp Test", R"xml(  <SwitchPanel>
    <GearLamp Name="Center" Green="(L:Test_Gear_Nose, percent) 99 &gt;"/>
    <GearLamp Name="Left" Green="(L:Test_Gear_Left, percent) 99 &gt;" Red="(L:Test_Gear_Left, percent) 1 99 rng"/>
  </SwitchPanel>
)xml")));
    const auto frameShows = [&](const std::string& text) {
        Sim().RunFrame();
        return Shows(text);
    };
    Fly([&] {
        // The nose's red lamp and the right leg keep the built-in rule: the gear is down.
        Load("Nuvik Lamp Test", {}, L"Nuvik Lamp Test");
        EXPECT_TRUE(Shows("GEAR N:off L:off R:green")) << LastLamps();
        Sim().SetVariable("L:Test_Gear_Left", 50);
        EXPECT_TRUE(frameShows("GEAR N:off L:red R:green")) << LastLamps();
        Sim().SetVariable("L:Test_Gear_Left", 100);
        Sim().SetVariable("L:Test_Gear_Nose", 100);
        EXPECT_TRUE(frameShows(kDown)) << LastLamps();

        // Without battery and alternator every lamp is dark, whatever the variables say.
        Sim().SetVariable("ELECTRICAL MASTER BATTERY", 0);
        Sim().SetVariable("GENERAL ENG MASTER ALTERNATOR:1", 0);
        EXPECT_TRUE(frameShows(kDark)) << LastLamps();
        Sim().SetVariable("L:Test_Gear_Left", 50);
        Sim().RunFrame();
        Sim().SetVariable("ELECTRICAL MASTER BATTERY", 1);
        EXPECT_TRUE(frameShows("GEAR N:green L:red R:green")) << LastLamps();

        // The trainer: the lamps show its gear again, down and locked.
        Load("Emulated Trainer", {}, L"");
        EXPECT_TRUE(Shows(kDown)) << LastLamps();
    });
    // Each state once, in order: nothing while the panel had no power.
    EXPECT_EQ(ReportTexts(kSwitch, SwitchLampText),
              (std::vector<std::string>{kDark, kDown, "GEAR N:off L:off R:green", "GEAR N:off L:red R:green", kDown,
                                        kDark, "GEAR N:green L:red R:green", kDown, kDark}));
}

// The shipped samples: the light aircraft's switches and magneto are its input events, the
// airliner's battery is two L: variables, its gear lever custom events, its gear lamps L: variables.
TEST_F(SwitchPanelWithProfile, TheSampleProfilesFlyTheirAircraft) {
    plugin.m_profileFolders = {user.Path() + L"\\", WindowsPathOf(NUVIK_SOURCE_DIR "/examples/profiles") + L"\\"};
    const std::vector<std::string> lightInputs = {
        "ELECTRICAL_Battery_1", "ELECTRICAL_Alternator_1", "ELECTRICAL_Avionics_Bus_1",
        "LIGHTING_Beacon_1",    "LIGHTING_Nav_1",          "LIGHTING_Strobe_1",
        "LIGHTING_Taxi_1",      "LIGHTING_Landing_1",      "ENGINE_Magneto_1"};
    Fly([&] {
        Load("Nuvik Light 20", lightInputs, L"Nuvik Light 20");
        Input(kBattery | kAlternator | kAvionics | kFuelPump, kBeacon | kNav | kStrobe | kTaxi | kLanding | kMagnetoLeft,
              kLeverDown);
        for (const std::string& input : lightInputs) {
            const double expected = input == "ENGINE_Magneto_1" ? 2 : 1;  // L: the key's third position
            EXPECT_TRUE(SimHas(("B:" + input).c_str(), expected)) << input;
        }
        // The fuel pump and the gear lever are not in the profile.
        EXPECT_TRUE(SimHas("GENERAL ENG FUEL PUMP SWITCH:1", 1));
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(GEAR_DOWN)") == 1; }));
        EXPECT_EQ(TranscriptCount("(AVIONICS_MASTER_SET)"), 0u);
        EXPECT_EQ(TranscriptCount("(TOGGLE_BEACON_LIGHTS)"), 0u);
        EXPECT_EQ(TranscriptCount("(MAGNETO1_SET)"), 0u);

        Load("Nuvik Skyliner 700", {}, L"Nuvik Skyliner 700");
        Input(0, 0, kLeverDown);
        Input(kBattery, 0, kLeverUp);
        EXPECT_TRUE(SimHas("L:Nuvik_Bat1", 1));
        EXPECT_TRUE(SimHas("L:Nuvik_Bat2", 1));
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(Nuvik.GEAR_LEVER_UP)") == 1; }));
        EXPECT_EQ(TranscriptCount("(GEAR_UP)"), 0u);
        Sim().SetVariable("L:Nuvik_Gear_Nose", 100);
        Sim().SetVariable("L:Nuvik_Gear_Left", 50);
        Sim().SetVariable("L:Nuvik_Gear_Right", 0);
        Sim().RunFrame();
        EXPECT_TRUE(Shows("GEAR N:green L:red R:off")) << LastLamps();
    });
}
