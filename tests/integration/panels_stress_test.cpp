// The four panels inside one add-on at once, under load: the emulated simulator runs frames
// whose records change for every panel, a steady device of each kind with controls sends input
// all the time, and a second device of each kind is unplugged and plugged back 50 times through
// the real message-only window. Nothing may crash or hang, every control input read from a
// device becomes its client events exactly once, every device ends showing the latest state,
// and the process's handles and threads come back to where they were.
#include <gtest/gtest.h>

#include <objbase.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "emulator/panels/backlit_lamp_text.h"
#include "emulator/panels/multi_display_text.h"
#include "emulator/panels/radio_display_text.h"
#include "emulator/panels/switch_lamp_text.h"
#include "emulator/panels/virtual_backlit_panel.h"
#include "emulator/panels/virtual_multi_panel.h"
#include "emulator/panels/virtual_panels.h"
#include "emulator/panels/virtual_switch_panel.h"
#include "panels/panel_ids.h"
#include "tests/support/stress_run.h"
#include "tests/support/known_state.h"
#include "tests/support/panel_chain.h"
#include "tests/support/wait_for.h"

namespace {

constexpr int kPlugRounds = 50;
constexpr int kPressesPerRound = 3;  // on each re-plugged device with controls, per round

std::wstring HidPath(const char* ids, const char* name) {
    std::string path = std::string("\\\\?\\hid#") + ids + "#" + name + "#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    return std::wstring(path.begin(), path.end());
}

const std::wstring kRadioSteady = HidPath("vid_f3a1&pid_5201", "radio-steady");
const std::wstring kRadioReplugged = HidPath("vid_f3a1&pid_5201", "radio-replugged");
const std::wstring kMultiSteady = HidPath("vid_f3a1&pid_5202", "multi-steady");
const std::wstring kMultiReplugged = HidPath("vid_f3a1&pid_5202", "multi-replugged");
const std::wstring kSwitchSteady = HidPath("vid_f3a1&pid_5203", "switch-steady");
const std::wstring kSwitchReplugged = HidPath("vid_f3a1&pid_5203", "switch-replugged");
const std::wstring kBacklitSteady = HidPath("vid_f3a1&pid_5204", "backlit-steady");
const std::wstring kBacklitReplugged = HidPath("vid_f3a1&pid_5204", "backlit-replugged");

// Both backlit panels: engine fire red at 3, gear down green at 8.
const char* const kProgramming = R"(<?xml version="1.0" encoding="utf-8"?>
<KeyformProfiles>
  <Tesra>
    <TesraProgramming Id="BL-S">
      <Lense><Id>EngineFire</Id><Colour>Red</Colour><Assignment>3</Assignment></Lense>
      <Lense><Id>GearDown</Id><Colour>Green</Colour><Assignment>8</Assignment></Lense>
    </TesraProgramming>
    <TesraProgramming Id="BL-R">
      <Lense><Id>EngineFire</Id><Colour>Red</Colour><Assignment>3</Assignment></Lense>
      <Lense><Id>GearDown</Id><Colour>Green</Colour><Assignment>8</Assignment></Lense>
    </TesraProgramming>
  </Tesra>
</KeyformProfiles>
)";

// Each device with controls, its input reports and the client event one press of it sends.
// The steady radio tunes COM1, the re-plugged one NAV1; the multi panels step the trim up and
// down; the switch panels flip de-ice and the cowl flaps. The switch reports also hold battery,
// avionics and beacon on and the alternator off, as the aircraft has them, so that the
// switches the aircraft follows send nothing.
constexpr uint8_t kSwitchBase1 = 0x05, kSwitchBase2 = 0x01;
struct ControlDevice {
    const std::wstring& path;
    std::vector<uint8_t> selectors;  // the feature report that says where its selectors stand
    std::vector<uint8_t> press, release;
    const char* event;  // as the transcript names it
    int eventsPerPress;  // the switches send an event on the flip and on the flip back
};
const ControlDevice kControls[] = {
    {kRadioSteady, {0, 0x01, 0x02, 0}, {0, 0x01, 0x02, 0x01}, {0, 0x01, 0x02, 0}, "(COM_RADIO_FRACT_INC)", 1},
    {kRadioReplugged, {0, 0x04, 0x02, 0}, {0, 0x04, 0x02, 0x01}, {0, 0x04, 0x02, 0}, "(NAV1_RADIO_FRACT_INC)", 1},
    {kMultiSteady, {0, 0x01, 0, 0}, {0, 0x01, 0, 0x08}, {0, 0x01, 0, 0}, "(ELEV_TRIM_UP)", 1},
    {kMultiReplugged, {0, 0x01, 0, 0}, {0, 0x01, 0, 0x04}, {0, 0x01, 0, 0}, "(ELEV_TRIM_DN)", 1},
    {kSwitchSteady, {}, {0, kSwitchBase1 | 0x10, kSwitchBase2, 0}, {0, kSwitchBase1, kSwitchBase2, 0},
     "(ANTI_ICE_SET)", 2},
    {kSwitchReplugged, {}, {0, kSwitchBase1 | 0x40, kSwitchBase2, 0}, {0, kSwitchBase1, kSwitchBase2, 0},
     "(COWLFLAP1_SET)", 2},
};
const ControlDevice& Steady(int kind) { return kControls[2 * kind]; }
const ControlDevice& Replugged(int kind) { return kControls[2 * kind + 1]; }
constexpr int kKindsWithControls = 3;

// Switch events that would only come from a torn or stale record or report.
const char* const kFollowedSwitchEvents[] = {"(TOGGLE_MASTER_BATTERY)", "(TOGGLE_ALTERNATOR1)",
                                             "(AVIONICS_MASTER_SET)", "(TOGGLE_BEACON_LIGHTS)"};

VirtualPanelSpec SpecOf(const std::wstring& path) {
    const PanelUsbIds& ids = GetPanelUsbIds();
    if (path == kRadioSteady || path == kRadioReplugged) return {path, ids.vendorId, ids.radioProductId, L"R", 4, 23};
    if (path == kMultiSteady || path == kMultiReplugged) return VirtualMultiPanel(path);
    if (path == kSwitchSteady || path == kSwitchReplugged) return VirtualSwitchPanel(path);
    return VirtualBacklitPanel(path, path == kBacklitSteady ? L"BL-S" : L"BL-R");
}

void PlugIn(HWND window, const std::wstring& path) {
    virtual_panels::Plug(SpecOf(path));
    for (const ControlDevice& control : kControls) {
        if (control.path == path && !control.selectors.empty()) {
            virtual_panels::SetFeatureState(path, control.selectors);
        }
    }
    virtual_panels::NotifyArrival(window, path);
}

void PullOut(HWND window, const std::wstring& path, bool queryRemoveFirst) {
    virtual_panels::Unplug(path);
    virtual_panels::NotifyRemoval(window, path, queryRemoveFirst);
}

void Press(const ControlDevice& control) {
    virtual_panels::InjectInput(control.path, control.press);
    virtual_panels::InjectInput(control.path, control.release);
}

const std::wstring* const kReplugged[] = {&kRadioReplugged, &kMultiReplugged, &kSwitchReplugged, &kBacklitReplugged};
const std::wstring* const kAll[] = {&kRadioSteady,  &kRadioReplugged,  &kMultiSteady,   &kMultiReplugged,
                                    &kSwitchSteady, &kSwitchReplugged, &kBacklitSteady, &kBacklitReplugged};

// Long-lived locks that may first be contended during the run: the four panels' locks, the
// aircraft profile's registry (every panel asks it for the profile in effect, from its read thread
// and from the main thread), the emulated simulator's two and the virtual panels' (std::mutex). The threading
// runtime gives such a lock a wait event the first time two threads meet on it and keeps it for
// the lock's life (measured: 3 or 4 new event handles after a clean run, 7 once in 30 runs with
// two CPU-bound processes beside it). Anything opened per device, per report or per record would
// show fifty times over.
constexpr size_t kLockWaitEvents = 8;

// The handles this process holds, from the system's handle list. GetProcessHandleCount would
// do on Windows, but Wine's always reports 0, which no leak could change.
size_t HandleCount() {
    struct HandleEntry {
        PVOID object;
        ULONG_PTR processId;
        ULONG_PTR handle;
        ULONG grantedAccess;
        USHORT creatorBackTraceIndex;
        USHORT objectTypeIndex;
        ULONG attributes;
        ULONG reserved;
    };
    struct HandleList {
        ULONG_PTR count;
        ULONG_PTR reserved;
        HandleEntry entries[1];
    };
    using QuerySystemInformation = LONG(WINAPI*)(ULONG infoClass, PVOID buffer, ULONG length, PULONG needed);
    constexpr ULONG kExtendedHandleInformation = 64;
    constexpr LONG kLengthMismatch = static_cast<LONG>(0xC0000004);
    const auto query = reinterpret_cast<QuerySystemInformation>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) return 0;
    std::vector<uint8_t> buffer(1 << 16);
    LONG status;
    while ((status = query(kExtendedHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), nullptr)) ==
           kLengthMismatch) {
        buffer.resize(buffer.size() * 2);
    }
    if (status != 0) return 0;
    const auto* list = reinterpret_cast<const HandleList*>(buffer.data());
    size_t count = 0;
    for (ULONG_PTR i = 0; i < list->count; ++i) {
        if (list->entries[i].processId == GetCurrentProcessId()) ++count;
    }
    return count;
}

// How far the run has come, for the watchdog to tell.
std::atomic<int> g_roundsDone{-1};

// Ends the process with a failure when the run has not finished within the bound: a thread
// stuck in a deadlock cannot be torn down, and the test must not hang.
class PanelsStress : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));  // as the process entry does
        StartWithFreshSimulator();
        StartWithNoPanels();
        WriteProgramming(kProgramming);
        Sim().SetRunning(true);
        // Only battery power: every alternator off, as the switch reports have it.
        Sim().SetVariable("GENERAL ENG MASTER ALTERNATOR:1", 0);
    }
    void TearDown() override {
        DeleteFileW(ProgrammingFile().c_str());
        RemoveDirectoryW(ProgrammingFolder().c_str());
        CoUninitialize();
    }
};

}  // namespace

TEST_F(PanelsStress, FourPanelsWithDataInputAndFiftyReplugs) {
    Watchdog watchdog(120000, [](StuckText& text) {
        text << "panels stress run: " << g_roundsDone.load() << " plug rounds done";
    });
    PanelChainPlugin plugin;
    plugin.m_radioPanel.SetClock(SlowClock);
    // The backlit panel asks for its data last as the simulation starts: all four have by then.
    RunWith(plugin, plugin.m_backlitPanel, [&] {
        const HWND window = plugin.Window();
        Sim().RunFrame();
        // One round first, so that what the first device of a kind loads once for good (the XML
        // service behind the backlit programming) is in the baseline.
        for (const std::wstring* path : kAll) PlugIn(window, *path);
        for (const std::wstring* path : kAll) PullOut(window, *path, false);
        ASSERT_TRUE(WaitFor([] { return virtual_panels::OpenHandleCount() == 0; }));
        const DWORD threadsBefore = ThreadCount();
        const size_t handlesBefore = HandleCount();
        ASSERT_GT(handlesBefore, 0u) << "the process's handles cannot be counted";

        for (const std::wstring* path : kAll) PlugIn(window, *path);
        // The switch panels act on input only once they have the aircraft's record.
        Sim().SetVariable("NAV DME:1", 1);
        Sim().RunFrame();
        ASSERT_TRUE(ComesToShow(kSwitchSteady, SwitchLampText, "GEAR N:green L:green R:green"));
        const size_t followedBefore = [] {
            size_t sum = 0;
            for (const char* event : kFollowedSwitchEvents) sum += TranscriptCount(event);
            return sum;
        }();

        g_roundsDone = 0;
        std::atomic<bool> done{false};
        std::thread frames([&] {
            for (int frame = 0; !done; ++frame) {
                Sim().SetVariable("NAV DME:1", frame % 50);
                Sim().SetVariable("AUTOPILOT ALTITUDE LOCK VAR", 10000 + 100 * (frame % 20));
                Sim().SetVariable("RECIP ENG COWL FLAP POSITION:3", frame % 2 ? 100 : 0);
                Sim().SetVariable("ENG ON FIRE:1", frame % 2);
                Sim().RunFrame();
                Sleep(5);
            }
        });
        std::atomic<int> steadyPresses[kKindsWithControls] = {};
        std::vector<std::thread> steadyInput;
        for (int kind = 0; kind < kKindsWithControls; ++kind) {
            steadyInput.emplace_back([&, kind] {
                // A press at a time, as a hand gives them: the device's queue never outgrows
                // what its read thread takes, however slow the machine.
                while (!done) {
                    Press(Steady(kind));
                    ++steadyPresses[kind];
                    while (!done && !virtual_panels::InputDrained(Steady(kind).path)) Sleep(1);
                    Sleep(2);
                }
            });
        }

        // In even rounds a device is pulled out once its read thread has taken every report, and
        // each press must arrive; in odd ones it is pulled out at once, and a press may be lost
        // with the device, but never sent twice.
        int pressesTaken = 0, pressesInFlight = 0;
        for (int round = 0; round < kPlugRounds; ++round) {
            for (int kind = 0; kind < kKindsWithControls; ++kind) {
                for (int press = 0; press < kPressesPerRound; ++press) Press(Replugged(kind));
            }
            if (round % 2 == 0) {
                for (int kind = 0; kind < kKindsWithControls; ++kind) {
                    ASSERT_TRUE(WaitFor([&] { return virtual_panels::InputDrained(Replugged(kind).path); }));
                }
                pressesTaken += kPressesPerRound;
            } else {
                pressesInFlight += kPressesPerRound;
            }
            for (const std::wstring* path : kReplugged) PullOut(window, *path, round % 4 < 2);
            for (const std::wstring* path : kReplugged) PlugIn(window, *path);
            g_roundsDone = round + 1;
        }
        done = true;
        for (std::thread& thread : steadyInput) thread.join();
        frames.join();

        // Settled: every report read and handled, each read thread waiting for the next.
        ASSERT_TRUE(WaitFor([] {
            for (const ControlDevice& control : kControls) {
                if (!virtual_panels::InputDrained(control.path)) return false;
            }
            return virtual_panels::PendingReadCount() == std::size(kControls);
        }));
        for (int kind = 0; kind < kKindsWithControls; ++kind) {
            const ControlDevice& steady = Steady(kind);
            EXPECT_EQ(TranscriptCount(steady.event), size_t(steady.eventsPerPress * steadyPresses[kind]))
                << steady.event;
            const ControlDevice& replugged = Replugged(kind);
            const size_t sent = TranscriptCount(replugged.event);
            EXPECT_GE(sent, size_t(replugged.eventsPerPress * pressesTaken)) << replugged.event;
            EXPECT_LE(sent, size_t(replugged.eventsPerPress * (pressesTaken + pressesInFlight))) << replugged.event;
        }
        size_t followedAfter = 0;
        for (const char* event : kFollowedSwitchEvents) followedAfter += TranscriptCount(event);
        EXPECT_EQ(followedAfter, followedBefore);

        // Every device, re-plugged or not, shows the latest state.
        Sim().SetVariable("COM ACTIVE FREQUENCY:1", 118.5);
        Sim().SetVariable("COM STANDBY FREQUENCY:1", 121.9);
        Sim().SetVariable("NAV ACTIVE FREQUENCY:1", 110.5);
        Sim().SetVariable("NAV STANDBY FREQUENCY:1", 113.9);
        Sim().SetVariable("AUTOPILOT ALTITUDE LOCK VAR", 12000);
        Sim().SetVariable("AUTOPILOT VERTICAL HOLD VAR", -1500);
        Sim().SetVariable("ENG ON FIRE:1", 0);
        Sim().RunFrame();
        Sim().SetVariable("ENG ON FIRE:1", 1);
        Sim().RunFrame();
        EXPECT_TRUE(ComesToShow(kRadioSteady, RadioDisplayText, "118.50 121.90 | 110.50 113.90"))
            << LastReportText(kRadioSteady, RadioDisplayText);
        EXPECT_TRUE(ComesToShow(kRadioReplugged, RadioDisplayText, "110.50 113.90 | 110.50 113.90"))
            << LastReportText(kRadioReplugged, RadioDisplayText);
        for (const std::wstring* path : {&kMultiSteady, &kMultiReplugged}) {
            EXPECT_TRUE(ComesToShow(*path, MultiDisplayText, "ALT 12000 | VS -1500 |"))
                << LastReportText(*path, MultiDisplayText);
        }
        for (const std::wstring* path : {&kSwitchSteady, &kSwitchReplugged}) {
            EXPECT_TRUE(ComesToShow(*path, SwitchLampText, "GEAR N:green L:green R:green"))
                << LastReportText(*path, SwitchLampText);
        }
        for (const std::wstring* path : {&kBacklitSteady, &kBacklitReplugged}) {
            EXPECT_TRUE(ComesToShow(*path, BacklitLampText, "...R.... G....... ........"))
                << LastReportText(*path, BacklitLampText);
        }

        for (const std::wstring* path : kAll) PullOut(window, *path, false);
        EXPECT_EQ(virtual_panels::OpenHandleCount(), 0u);
        EXPECT_EQ(virtual_panels::PendingReadCount(), 0u);
        for (CPanelClass* panel : plugin.PanelsInOrder()) EXPECT_EQ(panel->OpenDeviceCount(), 0u);
        EXPECT_TRUE(WaitFor([&] { return ThreadCount() == threadsBefore; })) << ThreadCount() << " " << threadsBefore;
        EXPECT_GE(HandleCount(), handlesBefore);
        EXPECT_LE(HandleCount(), handlesBefore + kLockWaitEvents);
    });
}
