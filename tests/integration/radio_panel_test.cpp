// The radio panel through the whole chain: the emulated simulator's data through the plugin to
// the display reports of virtual radio panels, and knob reports through the real read threads
// to the client events the simulator receives. Devices arrive and leave through the real
// message-only window.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "emulator/panels/radio_display_text.h"
#include "emulator/panels/virtual_panels.h"
#include "emulator/simulator/simconnect_emulator_table.h"
#include "panels/panel_ids.h"
#include "tests/support/known_state.h"
#include "tests/support/panel_chain.h"
#include "tests/support/wait_for.h"

namespace {

const wchar_t* const kRadioA = L"\\\\?\\hid#vid_f3a1&pid_5201#radio-a#{4d1e55b2-f16f-11cf-88cb-001111000030}";
const wchar_t* const kRadioB = L"\\\\?\\hid#vid_f3a1&pid_5201#radio-b#{4d1e55b2-f16f-11cf-88cb-001111000030}";

// Report bytes 1-3: upper selector on COM1 (or COM2), lower on NAV1.
constexpr uint8_t kUpperCom1 = 0x01;
constexpr uint8_t kUpperCom2 = 0x02;
constexpr uint8_t kLowerNav1 = 0x02;
// What the upper displays show for COM2 of the aircraft at start.
const char* const kCom2AtStart = "121.90 122.80";

VirtualPanelSpec RadioPanel(const std::wstring& path) {
    const PanelUsbIds& ids = GetPanelUsbIds();
    return {path, ids.vendorId, ids.radioProductId, L"R-1", 4, 23};
}

std::string LastDisplay(const std::wstring& path) { return LastReportText(path, RadioDisplayText); }

bool Shows(const std::wstring& path, const std::string& text) { return ComesToShow(path, RadioDisplayText, text); }

// One knob step or button press as a device sends it: the step or the press, then knobs at
// rest and buttons released (byte 2 bits 6 and 7).
void Step(const std::wstring& path, uint8_t b1, uint8_t b2, uint8_t knob) {
    virtual_panels::InjectInput(path, {0, b1, b2, knob});
    virtual_panels::InjectInput(path, {0, b1, static_cast<uint8_t>(b2 & 0x3F), 0});
}

// Waits until the device's read thread has handled every report injected so far: it turns the
// upper selector to COM2 and waits for the display that only that report brings about.
bool AllInputHandled(const std::wstring& path) {
    virtual_panels::InjectInput(path, {0, kUpperCom2, kLowerNav1, 0});
    return WaitFor([&] { return LastDisplay(path).rfind(kCom2AtStart, 0) == 0; });
}

void PowerOn() {
    Sim().SetVariable("AVIONICS MASTER SWITCH", 1);
    Sim().SetVariable("ELECTRICAL MASTER BATTERY", 1);
}

class RadioPanelChain : public ::testing::Test {
protected:
    void SetUp() override {
        StartWithFreshSimulator();
        StartWithNoPanels();
        Sim().SetRunning(true);
    }
};

}  // namespace

TEST_F(RadioPanelChain, ShowsTheSimulatorsRadiosAndTunesThem) {
    virtual_panels::Plug(RadioPanel(kRadioA));
    virtual_panels::SetFeatureState(kRadioA, {0, kUpperCom1, kLowerNav1, 0});
    PanelChainPlugin plugin;
    plugin.m_radioPanel.SetClock(SlowClock);
    RunWith(plugin, plugin.m_radioPanel, [&] {
        PowerOn();
        Sim().SetVariable("COM ACTIVE FREQUENCY:1", 118.5);
        Sim().SetVariable("COM STANDBY FREQUENCY:1", 121.9);
        Sim().SetVariable("NAV ACTIVE FREQUENCY:1", 110.5);
        Sim().SetVariable("NAV STANDBY FREQUENCY:1", 113.9);
        Sim().RunFrame();
        EXPECT_TRUE(Shows(kRadioA, "118.50 121.90 | 110.50 113.90")) << LastDisplay(kRadioA);

        Step(kRadioA, kUpperCom1, kLowerNav1, 0x01);  // upper fraction knob up
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(COM_RADIO_FRACT_INC)") == 1; }));
        Sim().RunFrame();
        EXPECT_TRUE(Shows(kRadioA, "118.50 121.92 | 110.50 113.90")) << LastDisplay(kRadioA);

        Step(kRadioA, kUpperCom1, kLowerNav1 | 0x80, 0);  // lower ACT/STBY
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(NAV1_RADIO_SWAP)") == 1; }));
        Sim().RunFrame();
        EXPECT_TRUE(Shows(kRadioA, "118.50 121.92 | 113.90 110.50")) << LastDisplay(kRadioA);

        constexpr uint8_t kUpperAdf = 0x10, kUpperXpdr = 0x40, kWholeUp = 0x04;
        Step(kRadioA, kUpperAdf, kLowerNav1, kWholeUp);
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(ADF1_WHOLE_INC)") == 1; }));
        Sim().RunFrame();
        EXPECT_TRUE(Shows(kRadioA, "0345.0 0891.0 | 113.90 110.50")) << LastDisplay(kRadioA);

        Step(kRadioA, kUpperXpdr, kLowerNav1, kWholeUp);  // a fresh device steps the tens first
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(XPNDR_10_INC)") == 1; }));
        Sim().RunFrame();
        EXPECT_TRUE(Shows(kRadioA, std::string(7, ' ') + "1210 | 113.90 110.50")) << LastDisplay(kRadioA);
    });
    // The device is blanked as it is closed.
    EXPECT_EQ(LastDisplay(kRadioA), std::string(12, ' ') + "|" + std::string(12, ' '));
}

// The registry flag that silences the panels, for as long as the object lives.
class NoTransmitFlag {
public:
    NoTransmitFlag() {
        HKEY key = nullptr;
        m_set = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) ==
                ERROR_SUCCESS;
        if (!m_set) return;
        const DWORD one = 1;
        m_set = RegSetValueExW(key, nullptr, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one) ==
                ERROR_SUCCESS;
        RegCloseKey(key);
    }
    ~NoTransmitFlag() { RegDeleteKeyW(HKEY_LOCAL_MACHINE, kKey); }
    bool IsSet() const { return m_set; }

private:
    static constexpr const wchar_t* kKey = L"SOFTWARE\\Korvane\\Panels\\NoTransmit";
    bool m_set = false;
};

TEST_F(RadioPanelChain, NoTransmitSilencesTheKnobsButNotTheDisplays) {
    NoTransmitFlag noTransmit;
    ASSERT_TRUE(noTransmit.IsSet());

    virtual_panels::Plug(RadioPanel(kRadioA));
    virtual_panels::SetFeatureState(kRadioA, {0, kUpperCom1, kLowerNav1, 0});
    {
        PanelChainPlugin plugin;
        plugin.m_radioPanel.SetClock(SlowClock);
        RunWith(plugin, plugin.m_radioPanel, [&] {
            PowerOn();
            Sim().SetVariable("COM ACTIVE FREQUENCY:1", 118.5);
            Sim().RunFrame();
            EXPECT_TRUE(WaitFor([] { return LastDisplay(kRadioA).rfind("118.50", 0) == 0; }));
            Step(kRadioA, kUpperCom1, kLowerNav1, 0x01);
            EXPECT_TRUE(AllInputHandled(kRadioA)) << LastDisplay(kRadioA);
        });
    }
    EXPECT_EQ(TranscriptCount("transmit"), 0u);
}

TEST_F(RadioPanelChain, HotPlugThroughTheMessageWindow) {
    PanelChainPlugin plugin;
    RunWith(plugin, plugin.m_radioPanel, [&] {
        PowerOn();
        Sim().RunFrame();
        virtual_panels::Plug(RadioPanel(kRadioA));
        virtual_panels::SetFeatureState(kRadioA, {0, kUpperCom2, kLowerNav1, 0});
        virtual_panels::NotifyArrival(plugin.Window(), kRadioA);
        // The record came before the panel, and none comes after it in a steady cockpit: the
        // panel shows the radios at once all the same.
        EXPECT_TRUE(WaitFor([] { return LastDisplay(kRadioA).rfind(kCom2AtStart, 0) == 0; })) << LastDisplay(kRadioA);
        // The device, and its read thread's own handle.
        EXPECT_TRUE(WaitFor([] { return virtual_panels::OpenHandleCount() == 2u; }));
        // The same interface under another letter case is the same device: opened once.
        std::wstring upper = kRadioA;
        std::transform(upper.begin(), upper.end(), upper.begin(), ::towupper);
        virtual_panels::NotifyArrival(plugin.Window(), upper);
        EXPECT_EQ(virtual_panels::OpenHandleCount(), 2u);

        const size_t writtenBefore = virtual_panels::FeatureReportsWritten(kRadioA).size();
        virtual_panels::Unplug(kRadioA);
        virtual_panels::NotifyRemoval(plugin.Window(), kRadioA, true);  // query-remove, then remove-complete
        EXPECT_EQ(virtual_panels::OpenHandleCount(), 0u);
        // Closed once: one blank report as it closed, nothing at the second notification.
        EXPECT_EQ(virtual_panels::FeatureReportsWritten(kRadioA).size(), writtenBefore);
    });
}

TEST_F(RadioPanelChain, StressTwoPanelsWithDataAndHotPlug) {
    static constexpr int kStepsOnA = 400;
    PanelChainPlugin plugin;
    plugin.m_radioPanel.SetClock(SlowClock);
    RunWith(plugin, plugin.m_radioPanel, [&] {
        PowerOn();
        Sim().RunFrame();
        const DWORD threadsBefore = ThreadCount();
        DWORD handlesBefore = 0;
        GetProcessHandleCount(GetCurrentProcess(), &handlesBefore);

        virtual_panels::Plug(RadioPanel(kRadioA));
        virtual_panels::SetFeatureState(kRadioA, {0, kUpperCom1, kLowerNav1, 0});
        virtual_panels::Plug(RadioPanel(kRadioB));
        virtual_panels::SetFeatureState(kRadioB, {0, 0x04, 0x00, 0});  // upper NAV1
        virtual_panels::NotifyArrival(plugin.Window(), kRadioA);
        virtual_panels::NotifyArrival(plugin.Window(), kRadioB);
        Sim().SetVariable("NAV DME:1", 99);
        Sim().RunFrame();
        ASSERT_TRUE(WaitFor([] { return LastDisplay(kRadioA) != "(nothing)"; }));

        std::atomic<bool> done{false};
        std::thread dataFlow([&] {
            for (int frame = 0; !done; ++frame) {
                Sim().SetVariable("NAV DME:1", frame % 50);
                Sim().RunFrame();
                Sleep(5);
            }
        });
        std::thread stepsOnB([&] {
            while (!done) {
                Step(kRadioB, 0x04, 0x00, 0x01);
                Sleep(3);
            }
        });
        std::thread hotPlug([&] {
            for (int round = 0; round < 20; ++round) {
                virtual_panels::Unplug(kRadioB);
                virtual_panels::NotifyRemoval(plugin.Window(), kRadioB, round % 2 == 0);
                Sleep(10);
                virtual_panels::Plug(RadioPanel(kRadioB));
                virtual_panels::NotifyArrival(plugin.Window(), kRadioB);
                Sleep(10);
            }
        });
        for (int i = 0; i < kStepsOnA; ++i) {
            Step(kRadioA, kUpperCom1, kLowerNav1, 0x01);
            if (i % 10 == 0) Sleep(1);
        }
        hotPlug.join();
        // Every step of the panel that stayed plugged becomes exactly one event.
        EXPECT_TRUE(WaitFor([] { return TranscriptCount("(COM_RADIO_FRACT_INC)") >= kStepsOnA; }, 60000));
        done = true;
        stepsOnB.join();
        dataFlow.join();
        // None more: each step became one event, not just at least one.
        EXPECT_TRUE(AllInputHandled(kRadioA)) << LastDisplay(kRadioA);
        EXPECT_EQ(TranscriptCount("(COM_RADIO_FRACT_INC)"), static_cast<size_t>(kStepsOnA));
        EXPECT_GT(TranscriptCount("(NAV1_RADIO_FRACT_INC)"), 0u);

        for (const wchar_t* path : {kRadioA, kRadioB}) {
            virtual_panels::Unplug(path);
            virtual_panels::NotifyRemoval(plugin.Window(), path, false);
        }
        EXPECT_EQ(virtual_panels::OpenHandleCount(), 0u);
        EXPECT_EQ(virtual_panels::PendingReadCount(), 0u);
        EXPECT_TRUE(WaitFor([&] { return ThreadCount() == threadsBefore; })) << ThreadCount() << " " << threadsBefore;
        DWORD handlesAfter = 0;
        GetProcessHandleCount(GetCurrentProcess(), &handlesAfter);
        EXPECT_EQ(handlesAfter, handlesBefore);
    });
}

namespace {

// A device or simulator call that does not come back until the test lets it: the first call
// through the gate after it is armed waits, whichever thread makes it; the others pass.
struct CallGate;
CallGate* g_gate = nullptr;

struct CallGate {
    HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> armed{false};
    std::atomic<int> held{0};

    CallGate() { g_gate = this; }
    ~CallGate() {
        Open();  // a caller still waiting, if the test ended early, goes on
        CloseHandle(opened);
        g_gate = nullptr;
    }
    void Open() { SetEvent(opened); }
    void PassOrWait() {
        if (!armed.exchange(false)) return;
        ++held;
        WaitForSingleObject(opened, INFINITE);
    }
};

BOOLEAN WINAPI GatedSetFeature(HANDLE device, PVOID buffer, ULONG length) {
    g_gate->PassOrWait();
    return virtual_panels::Table().HidD_SetFeature(device, buffer, length);
}

HRESULT WINAPI GatedTransmit(SimConnectHandle handle, DWORD objectId, DWORD eventId, DWORD data, DWORD groupId,
                             DWORD flags) {
    g_gate->PassOrWait();
    return EmulatedSimConnectTable().SimConnect_TransmitClientEvent(handle, objectId, eventId, data, groupId, flags);
}

enum class GatedCall { kDisplayWrite, kClientEvent };
const char* NameOf(GatedCall call) { return call == GatedCall::kDisplayWrite ? "DisplayWrite" : "ClientEvent"; }
void PrintTo(GatedCall call, std::ostream* out) { *out << NameOf(call); }

// The radio record of a powered aircraft with COM1 118.50 / the standby given, COM2 as at start,
// NAV1 110.50 / 113.90.
std::vector<uint8_t> PoweredRecord(uint32_t comStandbyBcd) {
    std::vector<uint8_t> bytes(kRadioRecordBytes, 0);
    auto put = [&](size_t datum, uint32_t value) { std::memcpy(bytes.data() + 4 * datum, &value, 4); };
    put(0, 1);  // avionics master
    put(2, 1);  // battery
    put(7, 0x1850);
    put(8, comStandbyBcd);
    put(9, 0x2190);
    put(10, 0x2280);
    put(11, 0x1050);
    put(12, 0x1390);
    return bytes;
}

// Runs the steps as the add-on's main thread would. A main thread that never comes back fails
// the test and ends the process: what it is stuck in cannot be torn down.
void AsMainThread(const std::function<void()>& steps) {
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread main([&] {
        steps();
        SetEvent(done);
    });
    if (WaitForSingleObject(done, 60000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the main thread is still blocked";
        fflush(stdout);
        TerminateProcess(GetCurrentProcess(), 1);
    }
    main.join();
    CloseHandle(done);
}

// Closes the panel's devices before the panel goes, however the test ends.
struct ClosesDevicesAtEnd {
    CPanelClass& panel;
    ~ClosesDevicesAtEnd() { panel.CloseAllDevices(); }
};

// A radio panel driven directly, this thread standing for the main thread, with one call of
// its devices or of the simulator behind a gate.
class RadioPanelOnItsOwn : public RadioPanelChain {
protected:
    // Opens the devices, their selectors on COM1 and NAV1, and delivers the first record.
    void Start(GatedCall gated, std::initializer_list<const wchar_t*> paths) {
        HidTable hid = virtual_panels::Table();
        SimConnectTable sim = EmulatedSimConnectTable();
        if (gated == GatedCall::kDisplayWrite) {
            hid.HidD_SetFeature = GatedSetFeature;
        } else {
            sim.SimConnect_TransmitClientEvent = GatedTransmit;
        }
        SetHidTable(hid);
        SetSimConnectTable(sim);
        ASSERT_EQ(sim.SimConnect_Open(&GetSimConnectContext().hSimConnect, "panel", nullptr, 0, nullptr, 0), S_OK);

        panel.SetClock(SlowClock);
        panel.SetReadThreadStopTimeout(200);
        int32_t nextPageId = 0;
        panel.SetupDefinitions(&nextPageId);
        for (const wchar_t* path : paths) {
            virtual_panels::Plug(RadioPanel(path));
            virtual_panels::SetFeatureState(path, {0, kUpperCom1, kLowerNav1, 0});
            panel.OpenDevice(path);
        }
        ASSERT_TRUE(WaitFor([&] { return virtual_panels::PendingReadCount() == paths.size(); }));
        Deliver(PoweredRecord(0x2190));
        ASSERT_EQ(LastDisplay(*paths.begin()), "118.50 121.90 | 110.50 113.90");
    }
    void Deliver(const std::vector<uint8_t>& record) {
        panel.OnSimData(panel.m_defineid, record.data(), static_cast<uint32_t>(record.size()));
    }

    CallGate gate;
    CPanelClass_Radios panel;
    ClosesDevicesAtEnd closer{panel};
};

class RadioPanelStuckCall : public RadioPanelOnItsOwn, public ::testing::WithParamInterface<GatedCall> {};

}  // namespace

// A read thread stuck in a call to its device or to the simulator does not end when its device
// is closed and is killed after the stop timeout. Whatever it was in, the main thread goes on:
// the device is closed and blanked, and the panel's other device gets the simulator's data.
TEST_P(RadioPanelStuckCall, KilledReadThreadLeavesTheMainThreadFree) {
    Start(GetParam(), {kRadioA, kRadioB});
    gate.armed = true;
    virtual_panels::InjectInput(kRadioA, {0, kUpperCom1, kLowerNav1, 0x01});  // an event, then a display
    ASSERT_TRUE(WaitFor([&] { return gate.held == 1; }));

    AsMainThread([&] {
        panel.CloseDevice(kRadioA);
        Deliver(PoweredRecord(0x2195));
    });
    EXPECT_EQ(panel.OpenDeviceCount(), 1u);
    EXPECT_EQ(LastDisplay(kRadioA), std::string(12, ' ') + "|" + std::string(12, ' '));
    EXPECT_EQ(LastDisplay(kRadioB), "118.50 121.95 | 110.50 113.90");
}

INSTANTIATE_TEST_SUITE_P(InDisplayWriteOrClientEvent, RadioPanelStuckCall,
                         ::testing::Values(GatedCall::kDisplayWrite, GatedCall::kClientEvent),
                         [](const ::testing::TestParamInfo<GatedCall>& info) { return NameOf(info.param); });

namespace {

// A panel kind whose input handling takes a while in its own code, as any handling does on a
// loaded machine: longer than the stop timeout, but it is not stuck.
class SlowHandlingPanel final : public CPanelClass {
public:
    ~SlowHandlingPanel() { CloseAllDevices(); }
    bool IsPanelDevice(const std::wstring&) override { return true; }
    void SetupDefinitions(int32_t*) override {}
    void OnSimData(uint32_t, const void*, uint32_t) override {}
    void OnDeviceAdded(CPanelDevice&) override {}
    void OnDeviceRemoved(CPanelDevice&) override {}
    void OnDeviceData(CPanelDevice&, uint32_t, const uint8_t*, const uint8_t*) override {
        started = true;
        Sleep(1000);
        finished = true;
    }
    std::atomic<bool> started{false}, finished{false};
};

}  // namespace

// Killed in the middle of its own code, the read thread could leave any lock of the process held
// for good (the heap's among them) and the whole add-on stuck at its next allocation: a thread
// that is late there is waited for, however long past the stop timeout.
TEST_F(RadioPanelChain, AReadThreadLateInItsOwnCodeIsWaitedForNotKilled) {
    SlowHandlingPanel panel;
    panel.SetReadThreadStopTimeout(100);
    virtual_panels::Plug(RadioPanel(kRadioA));
    panel.OpenDevice(kRadioA);
    ASSERT_TRUE(WaitFor([] { return virtual_panels::PendingReadCount() == 1; }));
    virtual_panels::InjectInput(kRadioA, {0, kUpperCom1, kLowerNav1, 0x01});
    ASSERT_TRUE(WaitFor([&] { return panel.started.load(); }));
    panel.CloseDevice(kRadioA);
    EXPECT_TRUE(panel.finished) << "the read thread was killed in its own code";
    EXPECT_EQ(panel.OpenDeviceCount(), 0u);
    EXPECT_EQ(virtual_panels::OpenHandleCount(), 0u);
}

// A knob step's display is decided on the read thread, but written only after its event has
// gone out; new data decided and written on the main thread meanwhile is the later state, and
// the step's older display must not follow it onto the device.
TEST_F(RadioPanelOnItsOwn, AnOlderDisplayNeverReplacesANewerOne) {
    Start(GatedCall::kClientEvent, {kRadioA});
    gate.armed = true;
    virtual_panels::InjectInput(kRadioA, {0, kUpperCom1, kLowerNav1, 0x01});
    ASSERT_TRUE(WaitFor([&] { return gate.held == 1; }));
    Deliver(PoweredRecord(0x2195));
    const size_t newerAt = virtual_panels::FeatureReportsWritten(kRadioA).size() - 1;
    ASSERT_EQ(LastDisplay(kRadioA), "118.50 121.95 | 110.50 113.90");

    gate.Open();
    EXPECT_TRUE(WaitFor([] { return TranscriptCount("(COM_RADIO_FRACT_INC)") == 1; }));
    EXPECT_TRUE(AllInputHandled(kRadioA)) << LastDisplay(kRadioA);
    const auto written = virtual_panels::FeatureReportsWritten(kRadioA);
    for (size_t i = newerAt + 1; i < written.size(); ++i) {
        EXPECT_NE(RadioDisplayText(written[i]), "118.50 121.90 | 110.50 113.90") << "report " << i;
    }
}

// New data while the read thread is in a display write that does not come back: the main thread
// hands its display over and goes on, and the device shows it once that write ends.
TEST_F(RadioPanelOnItsOwn, NewDataDuringAStuckWriteIsShownOnceTheWriteEnds) {
    Start(GatedCall::kDisplayWrite, {kRadioA});
    gate.armed = true;
    virtual_panels::InjectInput(kRadioA, {0, kUpperCom1, kLowerNav1, 0x01});  // an event, then a display
    ASSERT_TRUE(WaitFor([&] { return gate.held == 1; }));

    std::atomic<bool> delivered{false};
    std::thread main([&] {
        Deliver(PoweredRecord(0x2195));
        delivered = true;
    });
    EXPECT_TRUE(WaitFor([&] { return delivered.load(); }, 5000)) << "the main thread waits for the stuck write";
    gate.Open();
    main.join();
    EXPECT_TRUE(WaitFor([] { return LastDisplay(kRadioA) == "118.50 121.95 | 110.50 113.90"; }))
        << LastDisplay(kRadioA);
}
