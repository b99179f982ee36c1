// The multi panel through the whole chain: the emulated simulator's autopilot through the
// plugin to the display reports of virtual multi panels, and selector, encoder, button and lever
// reports through the real read threads to the client events the simulator carries out. Devices
// arrive and leave through the real message-only window.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "emulator/panels/multi_display_text.h"
#include "emulator/panels/virtual_multi_panel.h"
#include "emulator/panels/virtual_panels.h"
#include "panels/panel_ids.h"
#include "tests/support/known_state.h"
#include "tests/support/panel_chain.h"
#include "tests/support/wait_for.h"

namespace {

const wchar_t* const kMultiA = L"\\\\?\\hid#vid_f3a1&pid_5202#multi-a#{4d1e55b2-f16f-11cf-88cb-001111000030}";
const wchar_t* const kMultiB = L"\\\\?\\hid#vid_f3a1&pid_5202#multi-b#{4d1e55b2-f16f-11cf-88cb-001111000030}";
const wchar_t* const kRadio = L"\\\\?\\hid#vid_f3a1&pid_5201#radio-a#{4d1e55b2-f16f-11cf-88cb-001111000030}";

// Input report byte 1: selector positions, encoder steps, AP; byte 2: the other buttons; byte 3:
// flaps lever and trim wheel.
constexpr uint8_t kAlt = 0x01, kHdg = 0x08, kCrs = 0x10;
constexpr uint8_t kEncoderUp = 0x20, kEncoderDown = 0x40, kApButton = 0x80;
constexpr uint8_t kHdgButton = 0x01;
constexpr uint8_t kFlapsDown = 0x02, kTrimUp = 0x08;

std::string LastDisplay(const std::wstring& path) { return LastReportText(path, MultiDisplayText); }

bool Shows(const std::wstring& path, const std::string& text) { return ComesToShow(path, MultiDisplayText, text); }

// A press as a device sends it: the control's bit, then released, the selector staying.
void Press(const std::wstring& path, uint8_t selector, uint8_t b1, uint8_t b2, uint8_t b3) {
    virtual_panels::InjectInput(path, {0, static_cast<uint8_t>(selector | b1), b2, b3});
    virtual_panels::InjectInput(path, {0, selector, 0, 0});
}

// Waits until the device's read thread has handled every report injected so far: a trim step,
// which every panel sends whatever the autopilot's state, goes out after them.
bool AllInputHandled(const std::wstring& path, uint8_t selector) {
    const size_t before = TranscriptCount("(ELEV_TRIM_UP)");
    Press(path, selector, 0, 0, kTrimUp);
    return WaitFor([&] { return TranscriptCount("(ELEV_TRIM_UP)") > before; });
}

class MultiPanelChain : public ::testing::Test {
protected:
    void SetUp() override {
        StartWithFreshSimulator();
        StartWithNoPanels();
        Sim().SetRunning(true);
        Sim().SetVariable("AUTOPILOT ALTITUDE LOCK VAR", 12000);
        Sim().SetVariable("AUTOPILOT VERTICAL HOLD VAR", -1500);
        Sim().SetVariable("AUTOPILOT HEADING LOCK DIR", 270);
        Sim().SetVariable("NAV OBS:1", 45);
    }
};

}  // namespace

TEST_F(MultiPanelChain, SetsTheAltitudeTargetAndEngagesHeading) {
    virtual_panels::Plug(VirtualMultiPanel(kMultiA));
    virtual_panels::SetFeatureState(kMultiA, {0, kAlt, 0, 0});
    const PanelUsbIds& ids = GetPanelUsbIds();
    virtual_panels::Plug({kRadio, ids.vendorId, ids.radioProductId, L"R-1", 4, 23});
    PanelChainPlugin plugin;
    RunWith(plugin, plugin.m_multiPanel, [&] {
        EXPECT_EQ(plugin.m_multiPanel.OpenDeviceCount(), 1u);  // the radio panel is not the multi panel's
        Sim().RunFrame();
        EXPECT_TRUE(Shows(kMultiA, "ALT 12000 | VS -1500 |")) << LastDisplay(kMultiA);

        for (int step = 0; step < 3; ++step) Press(kMultiA, kAlt, kEncoderUp, 0, 0);
        Press(kMultiA, kAlt, kEncoderDown, 0, 0);
        Press(kMultiA, kAlt, kEncoderUp, 0, 0);
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(AP_ALT_VAR_INC)") == 4; }));
        EXPECT_EQ(TranscriptCount("(AP_ALT_VAR_DEC)"), 1u);
        Sim().RunFrame();
        EXPECT_TRUE(Shows(kMultiA, "ALT 12300 | VS -1500 |")) << LastDisplay(kMultiA);

        // The selector to HDG: the heading reference, alone; its button engages heading hold.
        virtual_panels::InjectInput(kMultiA, {0, kHdg, 0, 0});
        EXPECT_TRUE(Shows(kMultiA, "  270 |       |")) << LastDisplay(kMultiA);
        Press(kMultiA, kHdg, 0, kHdgButton, 0);
        Press(kMultiA, kHdg, kApButton, 0, 0);
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(AP_MASTER)") == 1; }));
        EXPECT_EQ(TranscriptCount("(AP_PANEL_HEADING_HOLD)"), 1u);
        Sim().RunFrame();
        EXPECT_TRUE(Shows(kMultiA, "  270 |       | AP HDG")) << LastDisplay(kMultiA);
        Press(kMultiA, kHdg, kEncoderDown, 0, 0);
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(HEADING_BUG_DEC)") == 1; }));
        Sim().RunFrame();
        EXPECT_TRUE(Shows(kMultiA, "  269 |       | AP HDG")) << LastDisplay(kMultiA);

        virtual_panels::InjectInput(kMultiA, {0, kAlt, 0, 0});
        EXPECT_TRUE(Shows(kMultiA, "ALT 12300 | VS -1500 | AP HDG")) << LastDisplay(kMultiA);
        EXPECT_EQ(Sim().GetVariable("AUTOPILOT ALTITUDE LOCK VAR"), 12300);

        // The flaps lever steps the aircraft's flaps by one detent.
        Press(kMultiA, kAlt, 0, 0, kFlapsDown);
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("aircraft \"FLAPS HANDLE INDEX\" 0 -> 1") == 1; }));
    });
    // The device is left with its closing code as it is closed.
    EXPECT_EQ(LastDisplay(kMultiA), "_____ | _____ |");
}

TEST_F(MultiPanelChain, FailedAvionicsBlankTheDisplaysAndSilenceTheAutopilotControls) {
    virtual_panels::Plug(VirtualMultiPanel(kMultiA));
    virtual_panels::SetFeatureState(kMultiA, {0, kAlt, 0, 0});
    PanelChainPlugin plugin;
    RunWith(plugin, plugin.m_multiPanel, [&] {
        Sim().SetVariable("AUTOPILOT MASTER", 1);
        Sim().RunFrame();
        EXPECT_TRUE(Shows(kMultiA, "ALT 12000 | VS -1500 | AP")) << LastDisplay(kMultiA);
        Sim().SetVariable("PARTIAL PANEL AVIONICS", 1);
        Sim().RunFrame();
        EXPECT_TRUE(Shows(kMultiA, "      |       |")) << LastDisplay(kMultiA);

        Press(kMultiA, kAlt, kEncoderUp | kApButton, kHdgButton, kFlapsDown);
        virtual_panels::InjectInput(kMultiA, {0, kAlt, 0x80, 0});  // auto-throttle switch on
        EXPECT_TRUE(AllInputHandled(kMultiA, kAlt)) << LastDisplay(kMultiA);
        EXPECT_EQ(TranscriptCount("(AP_ALT_VAR_INC)"), 0u);
        EXPECT_EQ(TranscriptCount("(AP_MASTER)"), 0u);
        EXPECT_EQ(TranscriptCount("(AP_PANEL_HEADING_HOLD)"), 0u);
        EXPECT_EQ(TranscriptCount("(FLAPS_INCR)"), 1u);
        EXPECT_EQ(TranscriptCount("(AUTO_THROTTLE_ARM) data=1"), 1u);
    });
}

// A device whose reports are shorter than the panel's layout: an input report too short to hold
// the levers' byte is not acted on (the bytes after it are an older report's), and a feature
// report is written at the device's own length, never beyond it: below 12 bytes the lamps have
// no room and the digits still show.
TEST_F(MultiPanelChain, ShortReportsAreIgnoredOrCutNeverOverrun) {
    const wchar_t* const kElevenBytes = kMultiB;
    VirtualPanelSpec eleven = VirtualMultiPanel(kElevenBytes);
    eleven.featureReportLength = 11;
    VirtualPanelSpec six = VirtualMultiPanel(kMultiA);
    six.featureReportLength = 6;
    virtual_panels::Plug(eleven);
    virtual_panels::Plug(six);
    PanelChainPlugin plugin;
    RunWith(plugin, plugin.m_multiPanel, [&] {
        Sim().SetVariable("AUTOPILOT MASTER", 1);
        Sim().RunFrame();
        EXPECT_TRUE(Shows(kElevenBytes, "ALT 12000 | VS -1500 |")) << LastDisplay(kElevenBytes);
        EXPECT_TRUE(Shows(kMultiA, "12000 |       |")) << LastDisplay(kMultiA);
        for (const auto& written : virtual_panels::FeatureReportsWritten(kElevenBytes)) EXPECT_EQ(written.size(), 11u);
        for (const auto& written : virtual_panels::FeatureReportsWritten(kMultiA)) EXPECT_EQ(written.size(), 6u);

        // Three bytes read: the AP press in byte 1 is not sent, nor is the rest of the buffer
        // taken for a report.
        virtual_panels::InjectInput(kElevenBytes, {0, kAlt | kApButton, 0});
        EXPECT_TRUE(AllInputHandled(kElevenBytes, kAlt)) << LastDisplay(kElevenBytes);
        EXPECT_EQ(TranscriptCount("(AP_MASTER)"), 0u);
    });
    for (const auto& written : virtual_panels::FeatureReportsWritten(kElevenBytes)) EXPECT_EQ(written.size(), 11u);
    EXPECT_EQ(LastDisplay(kMultiA), "_____ |       |");
}

TEST_F(MultiPanelChain, HotPlugWhileDataFlows) {
    static constexpr int kStepsOnA = 200;
    PanelChainPlugin plugin;
    RunWith(plugin, plugin.m_multiPanel, [&] {
        Sim().RunFrame();
        virtual_panels::Plug(VirtualMultiPanel(kMultiA));
        virtual_panels::SetFeatureState(kMultiA, {0, kAlt, 0, 0});
        virtual_panels::NotifyArrival(plugin.Window(), kMultiA);
        ASSERT_TRUE(WaitFor([] { return LastDisplay(kMultiA) == "ALT 12000 | VS -1500 |"; })) << LastDisplay(kMultiA);

        std::atomic<bool> done{false};
        std::thread dataFlow([&] {
            for (int frame = 0; !done; ++frame) {
                Sim().SetVariable("NAV OBS:1", frame % 360);
                Sim().RunFrame();
                Sleep(5);
            }
        });
        std::thread hotPlug([&] {
            for (int round = 0; round < 10; ++round) {
                virtual_panels::Plug(VirtualMultiPanel(kMultiB));
                virtual_panels::SetFeatureState(kMultiB, {0, kCrs, 0, 0});
                virtual_panels::NotifyArrival(plugin.Window(), kMultiB);
                Press(kMultiB, kCrs, kEncoderUp, 0, 0);
                Sleep(10);
                virtual_panels::Unplug(kMultiB);
                virtual_panels::NotifyRemoval(plugin.Window(), kMultiB, round % 2 == 0);
                Sleep(10);
            }
        });
        for (int i = 0; i < kStepsOnA; ++i) {
            Press(kMultiA, kAlt, kEncoderUp, 0, 0);
            if (i % 10 == 0) Sleep(1);
        }
        hotPlug.join();
        // Every step of the panel that stayed plugged becomes exactly one event.
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(AP_ALT_VAR_INC)") >= kStepsOnA; }, 60000));
        done = true;
        dataFlow.join();
        EXPECT_TRUE(AllInputHandled(kMultiA, kAlt)) << LastDisplay(kMultiA);
        EXPECT_EQ(TranscriptCount("(AP_ALT_VAR_INC)"), static_cast<size_t>(kStepsOnA));
        Sim().RunFrame();
        EXPECT_TRUE(Shows(kMultiA, "ALT 32000 | VS -1500 |")) << LastDisplay(kMultiA);

        // Plugged back once more, the device shows what the aircraft holds now.
        virtual_panels::Plug(VirtualMultiPanel(kMultiB));
        virtual_panels::SetFeatureState(kMultiB, {0, kHdg, 0, 0});
        virtual_panels::NotifyArrival(plugin.Window(), kMultiB);
        EXPECT_TRUE(Shows(kMultiB, "  270 |       |")) << LastDisplay(kMultiB);

        for (const wchar_t* path : {kMultiA, kMultiB}) {
            virtual_panels::Unplug(path);
            virtual_panels::NotifyRemoval(plugin.Window(), path, false);
        }
        EXPECT_EQ(virtual_panels::OpenHandleCount(), 0u);
        EXPECT_EQ(virtual_panels::PendingReadCount(), 0u);
    });
}
