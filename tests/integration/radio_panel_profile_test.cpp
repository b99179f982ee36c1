// The radio panel flying an aircraft through its profile, against the emulated simulator: bound
// knobs and buttons send the aircraft's custom events, write its L: variables and set its input
// events; bound displays follow its L: variables; an accelerated knob takes big steps past the
// knob filter; and an aircraft no profile serves gets the built-in behaviour back.
#include <gtest/gtest.h>
#include <objbase.h>

#include <atomic>
#include <functional>
#include <string>

#include "emulator/panels/radio_display_text.h"
#include "emulator/panels/virtual_panels.h"
#include "emulator/simulator/aircraft_identity.h"
#include "panels/panel_ids.h"
#include "tests/support/known_state.h"
#include "tests/support/panel_chain.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_for.h"

namespace {

const wchar_t* const kRadio = L"\\\\?\\hid#vid_f3a1&pid_5201#radio-p#{4d1e55b2-f16f-11cf-88cb-001111000030}";

// Report bytes 1-3.
constexpr uint8_t kUpperCom1 = 0x01, kUpperCom2 = 0x02, kLowerNav1 = 0x02;
constexpr uint8_t kUpperActStby = 0x40, kLowerActStby = 0x80;
constexpr uint8_t kUpperInnerUp = 0x01, kUpperOuterUp = 0x04, kUpperOuterDown = 0x08;

using Effect = emulator::CustomEventEffect;

std::string LastDisplay() { return LastReportText(kRadio, RadioDisplayText); }

// One knob detent or button press as the device sends it, then knobs at rest and buttons up.
void Step(uint8_t b1, uint8_t b2, uint8_t knob) {
    virtual_panels::InjectInput(kRadio, {0, b1, b2, knob});
    virtual_panels::InjectInput(kRadio, {0, b1, static_cast<uint8_t>(b2 & 0x3F), 0});
}

// Runs frames (the profile's variables come with them) until the panel shows the text.
bool FramesUntilShown(const std::string& text) {
    return WaitFor([&] {
        Sim().RunFrame();
        return LastDisplay() == text;
    });
}

// A clock 10 ms further on at every reading: the panel reads it once per report, so the detents of
// Step follow each other 20 ms apart, fast enough for the knob filter to drop every second one.
std::atomic<uint32_t> g_fastTicks{0};
uint32_t FastClock() { return g_fastTicks += 10; }

class RadioPanelProfiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));  // as the process entry does
        StartWithFreshSimulator();
        StartWithNoPanels();
        Sim().SetRunning(true);
        const PanelUsbIds& ids = GetPanelUsbIds();
        virtual_panels::Plug({kRadio, ids.vendorId, ids.radioProductId, L"R-1", 4, 23});
        virtual_panels::SetFeatureState(kRadio, {0, kUpperCom1, kLowerNav1, 0});
    }
    void TearDown() override { CoUninitialize(); }

    // The cockpit at start: radios powered and tuned.
    static void Cockpit() {
        Sim().SetVariable("AVIONICS MASTER SWITCH", 1);
        Sim().SetVariable("ELECTRICAL MASTER BATTERY", 1);
        Sim().SetVariable("COM ACTIVE FREQUENCY:1", 118.5);
        Sim().SetVariable("COM STANDBY FREQUENCY:1", 121.9);
        Sim().SetVariable("NAV ACTIVE FREQUENCY:1", 110.5);
        Sim().SetVariable("NAV STANDBY FREQUENCY:1", 113.9);
    }

    CTempFolder user{L"radio-profiles-user"};
    CTempFolder shipped{L"radio-profiles-shipped"};
    PanelChainPlugin plugin;
};

}  // namespace

// The shipped sample airliner binds COM1 on both halves to its radio management panel's own
// events and variables.
TEST_F(RadioPanelProfiles, TheSampleAirlinerTunesItsOwnRadioAndTheDefaultAircraftGetsTheBuiltInBack) {
    plugin.m_profileFolders = {user.Path() + L"\\", WindowsPathOf(NUVIK_SOURCE_DIR) + L"\\examples\\profiles\\"};
    plugin.m_radioPanel.SetClock(SlowClock);
    RunWith(plugin, plugin.m_radioPanel, [&] {
        Cockpit();
        Sim().SetVariable("L:Nuvik_RMP1_Active", 124.35);
        Sim().SetVariable("L:Nuvik_RMP1_Standby", 131.7);
        Sim().DeclareCustomEvent("Nuvik.RMP1_OUTER_INC", {Effect::Kind::Add, "L:Nuvik_RMP1_Standby", 1});
        EXPECT_TRUE(FramesUntilShown("118.50 121.90 | 110.50 113.90")) << LastDisplay();

        Sim().LoadAircraft("Nuvik Skyliner 700", {});
        EXPECT_TRUE(FramesUntilShown("124.35 131.70 | 110.50 113.90")) << LastDisplay();

        Step(kUpperCom1, kLowerNav1, kUpperOuterUp);
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(Nuvik.RMP1_OUTER_INC) data=0") == 1; }));
        EXPECT_TRUE(FramesUntilShown("124.35 132.70 | 110.50 113.90")) << LastDisplay();
        Step(kUpperCom1, kLowerNav1 | kUpperActStby, 0);
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(Nuvik.RMP1_XFER) data=0") == 1; }));
        // The lower half's NAV1 is not bound: its button keeps the built-in swap.
        Step(kUpperCom1, kLowerNav1 | kLowerActStby, 0);
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(NAV1_RADIO_SWAP)") == 1; }));
        EXPECT_EQ(TranscriptCount("(COM_RADIO_WHOLE_INC)"), 0u);
        EXPECT_EQ(TranscriptCount("(COM_STBY_RADIO_SWAP)"), 0u);

        Sim().LoadAircraft("Emulated Trainer", {});
        EXPECT_TRUE(FramesUntilShown("118.50 121.90 | 113.90 110.50")) << LastDisplay();
        Step(kUpperCom1, kLowerNav1, kUpperOuterUp);
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(COM_RADIO_WHOLE_INC)") == 1; }));
        Step(kUpperCom1, kLowerNav1 | kUpperActStby, 0);
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(COM_STBY_RADIO_SWAP)") == 1; }));
    });
    EXPECT_EQ(TranscriptCount("(Nuvik.RMP1_OUTER_INC)"), 1u);
    EXPECT_EQ(TranscriptCount("(Nuvik.RMP1_XFER)"), 1u);
}

// A profile of the test's own: a custom event with data on an accelerated knob, an L: variable
// written by the other way of it, an input event on the inner knob, and the active display on the
// L: variable; and a display of a position the panel does not stand at.
TEST_F(RadioPanelProfiles, ScriptsSendEventsWriteVariablesAndSetInputEventsAndAKnobAccelerates) {
    const std::string profile = R"xml(<?xml version="1.0" encoding="utf-8"?>
<Profile>
  <Match Title="Maker Trainer"/>
  <RadioPanel>
    <Position Name="COM1" Half="Upper">
      <OuterKnob Increment="5 (>K:Maker.RADIO_STEP)"
                 Decrement="(L:Maker_Freq, MHz) 0.5 - (>L:Maker_Freq, MHz)"
                 Acceleration="150ms:1,30ms:10"/>
      <InnerKnob Increment="1 (>B:RADIO_Com1_Fract_Inc)"/>
      <ActiveDisplay Value="(L:Maker_Freq, MHz)" Format="###.##"/>
    </Position>
    <Position Name="NAV2" Half="Lower">
      <ActiveDisplay Value="(L:Maker_Nav2, MHz)" Format="###.##"/>
    </Position>
  </RadioPanel>
</Profile>
)xml";
    ASSERT_TRUE(WriteFileBytes(user / L"Maker.xml", profile));
    plugin.m_profileFolders = {user.Path() + L"\\", shipped.Path() + L"\\"};
    plugin.m_radioPanel.SetClock(FastClock);
    RunWith(plugin, plugin.m_radioPanel, [&] {
        Cockpit();
        Sim().SetVariable("L:Maker_Freq", 119.25);
        Sim().DeclareCustomEvent("Maker.RADIO_STEP", {Effect::Kind::SetToData, "L:Maker_Step"});
        Sim().LoadAircraft("Maker Trainer", {"RADIO_Com1_Fract_Inc"});
        // The standby display is not bound: it shows the simulator's COM1 standby.
        EXPECT_TRUE(FramesUntilShown("119.25 121.90 | 110.50 113.90")) << LastDisplay();
        ASSERT_TRUE(WaitFor([&] { return plugin.InputEventHash("RADIO_Com1_Fract_Inc").has_value(); }));

        // Three detents 20 ms apart: 1 step, then 10 and 10, where the filter would drop the second.
        for (int detent = 0; detent < 3; ++detent) Step(kUpperCom1, kLowerNav1, kUpperOuterUp);
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(Maker.RADIO_STEP) data=5") == 21; }))
            << TranscriptCount("(Maker.RADIO_STEP) data=5");
        EXPECT_EQ(Sim().GetVariable("L:Maker_Step"), 5);

        // The inner knob is not accelerated: the filter drops the second of two fast detents.
        Step(kUpperCom1, kLowerNav1, kUpperInnerUp);
        Step(kUpperCom1, kLowerNav1, kUpperInnerUp);
        virtual_panels::InjectInput(kRadio, {0, kUpperCom2, kLowerNav1, 0});  // COM2 is not bound
        EXPECT_TRUE(WaitFor([] { return LastDisplay().rfind("121.90 122.80", 0) == 0; })) << LastDisplay();
        EXPECT_EQ(TranscriptCount("set-input "), 1u);
        EXPECT_EQ(TranscriptCount("(RADIO_Com1_Fract_Inc) 1"), 1u);

        // Back on COM1, the outer knob turned back: one step, the L: variable written.
        virtual_panels::InjectInput(kRadio, {0, kUpperCom1, kLowerNav1, 0});
        Step(kUpperCom1, kLowerNav1, kUpperOuterDown);
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("aircraft \"L:Maker_Freq\" 119.25 -> 118.75") == 1; }));
        EXPECT_TRUE(FramesUntilShown("118.75 121.90 | 110.50 113.90")) << LastDisplay();
        // A move of a value no display shows now (the lower half is not at NAV2) writes nothing.
        const size_t written = virtual_panels::FeatureReportsWritten(kRadio).size();
        Sim().SetVariable("L:Maker_Nav2", 112.1);
        Sim().RunFrame();
        Sim().SetVariable("L:Maker_Freq", 118.5);
        EXPECT_TRUE(FramesUntilShown("118.50 121.90 | 110.50 113.90")) << LastDisplay();
        EXPECT_EQ(virtual_panels::FeatureReportsWritten(kRadio).size(), written + 1);

        Sim().LoadAircraft("Emulated Trainer", {});
        Sim().SetVariable("COM ACTIVE FREQUENCY:1", 118.3);
        EXPECT_TRUE(FramesUntilShown("118.30 121.90 | 110.50 113.90")) << LastDisplay();
        g_fastTicks += 10000;  // the detents before are long past
        Step(kUpperCom1, kLowerNav1, kUpperOuterDown);
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(COM_RADIO_WHOLE_DEC)") == 1; }));
    });
    EXPECT_EQ(TranscriptCount("(Maker.RADIO_STEP)"), 21u);
    EXPECT_EQ(TranscriptCount("set-data "), 1u);
    EXPECT_EQ(TranscriptCount("(COM_RADIO_WHOLE_INC)"), 0u);
    EXPECT_EQ(TranscriptCount("(COM_RADIO_FRACT_INC)"), 0u);
}
