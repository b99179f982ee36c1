// The multi panel flying the sample airliner through its shipped profile, against the emulated
// simulator: the airliner's autopilot lives in its own L: variables and custom events, so the
// panel's buttons and knob must reach those, and its displays and lamps must show them; a default
// aircraft loaded afterwards gets the built-in panel back.
#include <gtest/gtest.h>
#include <objbase.h>

#include <atomic>
#include <string>

#include "emulator/panels/multi_display_text.h"
#include "emulator/panels/virtual_multi_panel.h"
#include "emulator/panels/virtual_panels.h"
#include "emulator/simulator/aircraft_identity.h"
#include "tests/support/known_state.h"
#include "tests/support/panel_chain.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_for.h"

namespace {

using emulator::CustomEventEffect;

const wchar_t* const kMulti = L"\\\\?\\hid#vid_f3a1&pid_5202#multi-p#{4d1e55b2-f16f-11cf-88cb-001111000030}";

// Input report byte 1: selector positions, encoder steps, AP; byte 2: the other buttons and the
// auto-throttle switch; byte 3: flaps lever and trim wheel.
constexpr uint8_t kAlt = 0x01;
constexpr uint8_t kEncoderUp = 0x20, kApButton = 0x80;
constexpr uint8_t kHdgButton = 0x01, kIasButton = 0x04, kAutoThrottle = 0x80;
constexpr uint8_t kTrimUp = 0x08;

std::string LastDisplay() { return LastReportText(kMulti, MultiDisplayText); }

// A press as a device sends it: the control's bit, then released, the selector staying.
void Press(uint8_t b1, uint8_t b2) {
    virtual_panels::InjectInput(kMulti, {0, static_cast<uint8_t>(kAlt | b1), b2, 0});
    virtual_panels::InjectInput(kMulti, {0, kAlt, 0, 0});
}

// Waits until the read thread has handled every report injected so far: one report more, a trim
// step (which the airliner leaves built-in), goes out after them. Its release comes with the next
// report.
bool AllInputHandled() {
    const size_t before = TranscriptCount("(ELEV_TRIM_UP)");
    virtual_panels::InjectInput(kMulti, {0, kAlt, 0, kTrimUp});
    return WaitFor([&] { return TranscriptCount("(ELEV_TRIM_UP)") > before; });
}

// The panel's clock moves on by g_stepMs at every reading; the panel reads it once per report,
// so a detent (a press and its release) comes 2 * g_stepMs after the one before it.
std::atomic<uint32_t> g_now{0};
std::atomic<uint32_t> g_stepMs{1000};
uint32_t SteppingClock() { return g_now += g_stepMs; }

class MultiPanelWithProfile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));  // as the process entry does
        StartWithFreshSimulator();
        StartWithNoPanels();
        Sim().SetRunning(true);
        // The standard autopilot, which the default aircraft flies by.
        Sim().SetVariable("AUTOPILOT ALTITUDE LOCK VAR", 12000);
        Sim().SetVariable("AUTOPILOT VERTICAL HOLD VAR", -1500);
        Sim().SetVariable("AUTOPILOT MASTER", 1);
        // The airliner's own, and what its own events do to it.
        Sim().SetVariable("L:Nuvik_AP_ALT", 35000);
        Sim().SetVariable("L:Nuvik_AP_VS", -1200);
        Sim().DeclareCustomEvent("Nuvik.AP_ALT_INC", {CustomEventEffect::Kind::Add, "L:Nuvik_AP_ALT", 100});
        Sim().DeclareCustomEvent("Nuvik.AP_ALT_DEC", {CustomEventEffect::Kind::Add, "L:Nuvik_AP_ALT", -100});
        Sim().DeclareCustomEvent("Nuvik.AP_MASTER_PUSH", {CustomEventEffect::Kind::Toggle, "L:Nuvik_AP_Engaged", 0});
        Sim().DeclareCustomEvent("Nuvik.AP_HDG_PUSH", {CustomEventEffect::Kind::Add, "L:Nuvik_AP_Lateral", 1});

        const std::string sample =
            ReadFileBytes(WindowsPathOf(NUVIK_SOURCE_DIR) + L"\\examples\\profiles\\Nuvik-Skyliner.xml");
        ASSERT_FALSE(sample.empty());
        ASSERT_TRUE(WriteFileBytes(shipped / L"Nuvik-Skyliner.xml", sample));
        plugin.m_profileFolders = {user.Path() + L"\\", shipped.Path() + L"\\"};
        plugin.m_multiPanel.SetClock(SteppingClock);
        g_stepMs = 1000;

        virtual_panels::Plug(VirtualMultiPanel(kMulti));
        virtual_panels::SetFeatureState(kMulti, {0, kAlt, 0, 0});
    }
    void TearDown() override { CoUninitialize(); }

    // Runs frames until the panel shows the text: the aircraft, its profile and the profile's
    // values each come with a frame.
    static bool FramesUntilShown(const std::string& text) {
        return WaitFor([&] {
            Sim().RunFrame();
            return LastDisplay() == text;
        });
    }

    CTempFolder user{L"multi-profile-user"};
    CTempFolder shipped{L"multi-profile-shipped"};
    PanelChainPlugin plugin;
};

}  // namespace

TEST_F(MultiPanelWithProfile, TheSampleAirlinerFliesThroughItsOwnVariablesAndEventsUntilADefaultAircraftReturns) {
    RunWith(plugin, plugin.m_multiPanel, [&] {
        EXPECT_TRUE(FramesUntilShown("ALT 12000 | VS -1500 | AP")) << LastDisplay();

        // The airliner: its own targets, and its AP lamp dark though the standard autopilot is on.
        Sim().LoadAircraft("Nuvik Skyliner 700", {});
        EXPECT_TRUE(FramesUntilShown("ALT 35000 | VS -1200 |")) << LastDisplay();

        // Its buttons reach its custom events and its L: variables, never the standard events;
        // its lamps follow what they did.
        Press(kApButton, 0);
        Press(0, kHdgButton);
        Press(0, kIasButton);
        virtual_panels::InjectInput(kMulti, {0, kAlt, kAutoThrottle, 0});
        EXPECT_TRUE(WaitFor([] { return Sim().GetVariable("L:Nuvik_AT_Armed") == 1; }));
        virtual_panels::InjectInput(kMulti, {0, kAlt, 0, 0});
        EXPECT_TRUE(WaitFor([] { return Sim().GetVariable("L:Nuvik_AT_Armed") == 0; }));
        EXPECT_EQ(TranscriptCount("(Nuvik.AP_MASTER_PUSH) data=0"), 1u);
        EXPECT_EQ(TranscriptCount("(Nuvik.AP_HDG_PUSH) data=0"), 1u);
        EXPECT_EQ(Sim().GetVariable("L:Nuvik_AT_Speed"), 1);
        EXPECT_EQ(TranscriptCount("(AP_MASTER)") + TranscriptCount("(AP_PANEL_HEADING_HOLD)") +
                      TranscriptCount("(AP_PANEL_SPEED_HOLD)") + TranscriptCount("(AUTO_THROTTLE_ARM)"),
                  0u);
        EXPECT_TRUE(FramesUntilShown("ALT 35000 | VS -1200 | AP HDG IAS")) << LastDisplay();

        // A slow turn takes a step a detent; a fast one ten, but its first detent, which follows
        // a slow one, takes one.
        for (int detent = 0; detent < 2; ++detent) Press(kEncoderUp, 0);
        ASSERT_TRUE(AllInputHandled());
        EXPECT_EQ(TranscriptCount("(Nuvik.AP_ALT_INC)"), 2u);
        g_stepMs = 10;
        for (int detent = 0; detent < 5; ++detent) Press(kEncoderUp, 0);
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(Nuvik.AP_ALT_INC)") == 2 + 1 + 4 * 10; }))
            << TranscriptCount("(Nuvik.AP_ALT_INC)");
        EXPECT_TRUE(FramesUntilShown("ALT 39300 | VS -1200 | AP HDG IAS")) << LastDisplay();
        EXPECT_EQ(TranscriptCount("(AP_ALT_VAR_INC)"), 0u);

        // A default aircraft: the standard targets, lamps and events again, and a fast detent is
        // one step.
        Sim().LoadAircraft(emulator::kAircraftTitleAtStart, {});
        EXPECT_TRUE(FramesUntilShown("ALT 12000 | VS -1500 | AP")) << LastDisplay();
        Press(kEncoderUp, 0);
        Press(kEncoderUp, 0);
        Press(0, kHdgButton);
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(AP_PANEL_HEADING_HOLD)") == 1; }));
        EXPECT_EQ(TranscriptCount("(AP_ALT_VAR_INC)"), 2u);
        EXPECT_EQ(TranscriptCount("(Nuvik.AP_ALT_INC)"), 43u);
        EXPECT_EQ(TranscriptCount("(Nuvik.AP_HDG_PUSH)"), 1u);
        EXPECT_TRUE(FramesUntilShown("ALT 12200 | VS -1500 | AP HDG")) << LastDisplay();
    });
}
