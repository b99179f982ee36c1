// The switch panel through the whole chain: switch reports through the real read threads to the
// client events the emulated simulator carries out on its aircraft, and the aircraft's gear back
// to the lamp reports of virtual switch panels. Devices arrive and leave through the real
// message-only window.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "emulator/panels/switch_lamp_text.h"
#include "emulator/panels/virtual_panels.h"
#include "emulator/panels/virtual_switch_panel.h"
#include "emulator/simulator/aircraft_systems.h"
#include "tests/support/known_state.h"
#include "tests/support/panel_chain.h"
#include "tests/support/wait_for.h"

namespace {

const wchar_t* const kSwitchA = L"\\\\?\\hid#vid_f3a1&pid_5203#switch-a#{4d1e55b2-f16f-11cf-88cb-001111000030}";
const wchar_t* const kSwitchB = L"\\\\?\\hid#vid_f3a1&pid_5203#switch-b#{4d1e55b2-f16f-11cf-88cb-001111000030}";
const wchar_t* const kSwitchC = L"\\\\?\\hid#vid_f3a1&pid_5203#switch-c#{4d1e55b2-f16f-11cf-88cb-001111000030}";

// Input report byte 1: battery, alternator, avionics, ...; byte 2: the light groups from beacon
// on, then magneto positions 1-3; byte 3: magneto positions 4-5 and the gear lever.
constexpr uint8_t kBattery = 0x01, kAlternator = 0x02, kAvionics = 0x04;
constexpr uint8_t kBeacon = 0x01, kNav = 0x02, kLanding = 0x10, kMagneto1 = 0x20, kMagneto2 = 0x40;
constexpr uint8_t kLeverUp = 0x04, kLeverDown = 0x08;

const char* const kAlternators[] = {"GENERAL ENG MASTER ALTERNATOR:1", "GENERAL ENG MASTER ALTERNATOR:2",
                                    "GENERAL ENG MASTER ALTERNATOR:3", "GENERAL ENG MASTER ALTERNATOR:4"};

const char* const kDown = "GEAR N:green L:green R:green";
const char* const kInTransit = "GEAR N:red L:red R:red";
const char* const kUp = "GEAR N:off L:off R:off";

std::vector<std::string> LampsWritten(const std::wstring& path) { return ReportTexts(path, SwitchLampText); }

std::string LastLamps(const std::wstring& path) { return LastReportText(path, SwitchLampText); }

bool Shows(const std::wstring& path, const std::string& text) { return ComesToShow(path, SwitchLampText, text); }

bool SimHas(const char* variable, double value) {
    return WaitFor([&] { return Sim().GetVariable(variable) == value; });
}

class SwitchPanelChain : public ::testing::Test {
protected:
    void SetUp() override {
        StartWithFreshSimulator();
        StartWithNoPanels();
        Sim().SetRunning(true);
    }

    // Runs frames until the gear has travelled from one end to the other, waiting after each for
    // the panel to show what that frame's record gave it.
    static void RunGearTravel(const std::wstring& path) {
        for (int frame = 0; frame < emulator::kGearTravelFrames; ++frame) {
            Sim().RunFrame();
            const double left = Sim().GetVariable("GEAR LEFT POSITION");
            const std::string expected = left > 0.99 ? kDown : left >= 0.01 ? kInTransit : kUp;
            ASSERT_TRUE(Shows(path, expected)) << "frame " << frame << ": " << LastLamps(path);
        }
    }
};

}  // namespace

// Switches set before the simulator reports anything are replayed once it does: the aircraft
// takes their positions. Then the lever raises the gear and the lamps go from down through in
// transit to off.
TEST_F(SwitchPanelChain, BringsTheAircraftToTheSwitchesAndRaisesTheGear) {
    virtual_panels::Plug(VirtualSwitchPanel(kSwitchA));
    PanelChainPlugin plugin;
    RunWith(plugin, plugin.m_switchPanel, [&] {
        EXPECT_EQ(plugin.m_switchPanel.OpenDeviceCount(), 1u);
        // Avionics off, beacon, nav and landing lights on, the aircraft starting the other way.
        virtual_panels::InjectInput(kSwitchA, {0, kBattery | kAlternator, kBeacon | kNav | kLanding, kLeverDown});
        EXPECT_TRUE(WaitFor([] { return virtual_panels::InputDrained(kSwitchA); }));
        Sim().RunFrame();
        EXPECT_TRUE(SimHas("AVIONICS MASTER SWITCH", 0));
        EXPECT_TRUE(SimHas("LIGHT BEACON", 1));
        EXPECT_TRUE(SimHas("LIGHT NAV", 1));
        EXPECT_TRUE(SimHas("LIGHT LANDING", 1));
        EXPECT_EQ(Sim().GetVariable("LIGHT STROBE"), 0);
        EXPECT_EQ(Sim().GetVariable("ELECTRICAL MASTER BATTERY"), 1);  // already as the switch stands
        EXPECT_EQ(TranscriptCount("(TOGGLE_MASTER_BATTERY)"), 0u);
        EXPECT_TRUE(Shows(kSwitchA, kDown)) << LastLamps(kSwitchA);

        virtual_panels::InjectInput(kSwitchA, {0, kBattery | kAlternator, kBeacon | kNav | kLanding, kLeverUp});
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(GEAR_UP)") == 1; }));
        RunGearTravel(kSwitchA);
        EXPECT_EQ(Sim().GetVariable("GEAR CENTER POSITION"), 0);

        // The lever held up while the magneto turns: no second GEAR_UP.
        virtual_panels::InjectInput(kSwitchA,
                                    {0, kBattery | kAlternator, kBeacon | kNav | kLanding | kMagneto1, kLeverUp});
        virtual_panels::InjectInput(kSwitchA,
                                    {0, kBattery | kAlternator, kBeacon | kNav | kLanding | kMagneto2, kLeverUp});
        EXPECT_TRUE(SimHas("MAGNETO SWITCH:1", 1));
        EXPECT_EQ(TranscriptCount("(GEAR_UP)"), 1u);
    });
    // Each lamp state once, in the order the gear went through them; the device is left dark.
    EXPECT_EQ(LampsWritten(kSwitchA), (std::vector<std::string>{kUp, kDown, kInTransit, kUp, kUp}));
}

// A change made in the simulator stays until the panel next reports; any report then brings the
// followed switches back, and an input report of the wrong size is not one.
TEST_F(SwitchPanelChain, AnyReportBringsTheSwitchesBackAndWrongSizesAreIgnored) {
    virtual_panels::Plug(VirtualSwitchPanel(kSwitchA));
    PanelChainPlugin plugin;
    RunWith(plugin, plugin.m_switchPanel, [&] {
        Sim().RunFrame();
        EXPECT_TRUE(Shows(kSwitchA, kDown)) << LastLamps(kSwitchA);
        virtual_panels::InjectInput(kSwitchA, {0, kBattery | kAlternator | kAvionics, kMagneto1, 0});
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(MAGNETO1_SET)") == 1; }));

        // The whole bus off, so that the dark lamps show the panel has the aircraft's change
        // before it next reports.
        Sim().SetVariable("ELECTRICAL MASTER BATTERY", 0);
        for (const char* alternator : kAlternators) Sim().SetVariable(alternator, 0);
        Sim().RunFrame();
        EXPECT_TRUE(Shows(kSwitchA, kUp)) << LastLamps(kSwitchA);
        // Three bytes: not a switch report (its last byte would be an older report's), so neither
        // its magneto position nor its battery switch is acted on.
        virtual_panels::InjectInput(kSwitchA, {0, kBattery | kAlternator | kAvionics, kMagneto2});
        virtual_panels::InjectInput(kSwitchA, {0, kBattery | kAlternator | kAvionics, kMagneto1, 0});
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(MAGNETO1_SET)") == 2; }));
        EXPECT_EQ(TranscriptCount("(MAGNETO1_SET) data=1"), 0u);
        EXPECT_TRUE(SimHas("ELECTRICAL MASTER BATTERY", 1));
        for (const char* alternator : kAlternators) EXPECT_TRUE(SimHas(alternator, 1)) << alternator;
        EXPECT_EQ(TranscriptCount("(TOGGLE_MASTER_BATTERY)"), 1u);
    });
}

// A second panel, and one plugged in again, show the gear as it is the moment they arrive,
// before the gear next moves; a device with a one-byte feature report gets one byte, never more.
TEST_F(SwitchPanelChain, PanelsPluggedInShowTheGearAtOnce) {
    virtual_panels::Plug(VirtualSwitchPanel(kSwitchA));
    PanelChainPlugin plugin;
    RunWith(plugin, plugin.m_switchPanel, [&] {
        Sim().RunFrame();
        EXPECT_TRUE(Shows(kSwitchA, kDown)) << LastLamps(kSwitchA);
        virtual_panels::InjectInput(kSwitchA, {0, kBattery | kAlternator | kAvionics, 0, kLeverUp});
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(GEAR_UP)") == 1; }));
        Sim().RunFrame();
        EXPECT_TRUE(Shows(kSwitchA, kInTransit)) << LastLamps(kSwitchA);

        virtual_panels::Plug(VirtualSwitchPanel(kSwitchB, L"S-2"));
        virtual_panels::NotifyArrival(plugin.Window(), kSwitchB);
        EXPECT_TRUE(WaitFor([] { return !virtual_panels::FeatureReportsWritten(kSwitchB).empty(); }));
        EXPECT_EQ(LampsWritten(kSwitchB), std::vector<std::string>{kInTransit});

        VirtualPanelSpec oneByte = VirtualSwitchPanel(kSwitchC, L"S-3");
        oneByte.featureReportLength = 1;
        virtual_panels::Plug(oneByte);
        virtual_panels::NotifyArrival(plugin.Window(), kSwitchC);
        EXPECT_TRUE(WaitFor([] { return !virtual_panels::FeatureReportsWritten(kSwitchC).empty(); }));
        for (const auto& written : virtual_panels::FeatureReportsWritten(kSwitchC)) EXPECT_EQ(written.size(), 1u);

        // Pulled out and plugged in again: it shows the gear in transit at once, not dark.
        virtual_panels::Unplug(kSwitchA);
        virtual_panels::NotifyRemoval(plugin.Window(), kSwitchA, true);
        EXPECT_TRUE(WaitFor([&] { return plugin.m_switchPanel.OpenDeviceCount() == 2; }));
        const size_t writtenBefore = virtual_panels::FeatureReportsWritten(kSwitchA).size();
        virtual_panels::Plug(VirtualSwitchPanel(kSwitchA));
        virtual_panels::NotifyArrival(plugin.Window(), kSwitchA);
        EXPECT_TRUE(WaitFor([&] { return virtual_panels::FeatureReportsWritten(kSwitchA).size() > writtenBefore; }));
        EXPECT_EQ(LastLamps(kSwitchA), kInTransit);
        EXPECT_EQ(virtual_panels::FeatureReportsWritten(kSwitchA).size(), writtenBefore + 1);
    });
}
