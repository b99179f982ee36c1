// The four panels' latencies under Wine inside one add-on, against the emulated simulator and one
// virtual panel of each kind, beside the floor of one thread waking another measured in the same
// run:
//  - an injected input report to the client event the simulator receives (radio, multi and
//    switch panels; the backlit panel has no input);
//  - a data message that changes the panel's record to the feature report written to its device;
// and, as counts, the feature reports the backlit panel's lamp pass writes for records that
// change none of its lamps. Last, with an aircraft whose profile binds the radio panel's knob to
// its own events: the same knob report to the event its script sends.
#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include <atomic>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/harness.h"
#include "bench/thread_figures.h"
#include "emulator/panels/virtual_backlit_panel.h"
#include "emulator/panels/virtual_multi_panel.h"
#include "emulator/panels/virtual_panels.h"
#include "emulator/panels/virtual_switch_panel.h"
#include "emulator/simulator/simconnect_emulator_table.h"
#include "panels/backlit_lamps.h"
#include "panels/panel_ids.h"
#include "plugin/nuvik_flight_plugin.h"

namespace {

constexpr int kRuns = 300;

enum Kind { kRadio, kMulti, kSwitch, kBacklit, kKinds };
const wchar_t* const kPaths[kKinds] = {
    L"\\\\?\\hid#vid_f3a1&pid_5201#bench-radio#{4d1e55b2-f16f-11cf-88cb-001111000030}",
    L"\\\\?\\hid#vid_f3a1&pid_5202#bench-multi#{4d1e55b2-f16f-11cf-88cb-001111000030}",
    L"\\\\?\\hid#vid_f3a1&pid_5203#bench-switch#{4d1e55b2-f16f-11cf-88cb-001111000030}",
    L"\\\\?\\hid#vid_f3a1&pid_5204#bench-backlit#{4d1e55b2-f16f-11cf-88cb-001111000030}",
};
const char* const kNames[kKinds] = {"radio", "multi", "switch", "backlit"};

// The backlit panel lights its engine fire lamp and nothing else.
const char* const kProgramming = R"(<?xml version="1.0" encoding="utf-8"?>
<KeyformProfiles><Tesra><TesraProgramming Id="BL-B">
  <Lense><Id>EngineFire</Id><Colour>Red</Colour><Assignment>3</Assignment></Lense>
</TesraProgramming></Tesra></KeyformProfiles>
)";

// Switch report bits as the aircraft stands (battery, avionics and beacon on, alternators off),
// so that the switches it follows send nothing; the de-ice switch flips on every report.
constexpr uint8_t kSwitchBase1 = 0x05, kSwitchBase2 = 0x01, kSwitchDeIce = 0x10;

// Which virtual device each handle the panels opened stands for.
std::mutex g_handlesLock;  // guards g_deviceOfHandle
std::map<HANDLE, int> g_deviceOfHandle;

std::atomic<LONGLONG> g_transmitAt{0};
std::atomic<LONGLONG> g_writtenAt[kKinds];
std::atomic<int> g_writeCount[kKinds];
std::atomic<uint32_t> g_ticks{0};

HANDLE WINAPI TrackedCreateFile(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                DWORD disposition, DWORD flags, HANDLE templateFile) {
    HANDLE handle =
        virtual_panels::Table().CreateFileW(path, access, share, security, disposition, flags, templateFile);
    for (int kind = 0; kind < kKinds; ++kind) {
        if (handle != INVALID_HANDLE_VALUE && std::wstring(path) == kPaths[kind]) {
            std::lock_guard<std::mutex> guard(g_handlesLock);
            g_deviceOfHandle[handle] = kind;
        }
    }
    return handle;
}

BOOLEAN WINAPI TimedSetFeature(HANDLE device, PVOID buffer, ULONG length) {
    const LONGLONG now = HarnessNow();
    int kind = -1;
    {
        std::lock_guard<std::mutex> guard(g_handlesLock);
        const auto found = g_deviceOfHandle.find(device);
        if (found != g_deviceOfHandle.end()) kind = found->second;
    }
    if (kind >= 0) {
        LONGLONG none = 0;
        g_writtenAt[kind].compare_exchange_strong(none, now);
        ++g_writeCount[kind];
    }
    return virtual_panels::Table().HidD_SetFeature(device, buffer, length);
}

HRESULT WINAPI TimedTransmit(SimConnectHandle handle, DWORD object, DWORD event, DWORD data, DWORD group, DWORD flags) {
    LONGLONG none = 0;
    g_transmitAt.compare_exchange_strong(none, HarnessNow());
    return EmulatedSimConnectTable().SimConnect_TransmitClientEvent(handle, object, event, data, group, flags);
}

uint32_t SlowClock() { return g_ticks += 1000; }

// The aircraft flown last, and its profile: the upper COM1 inner knob sends the aircraft's own events.
const char* const kBoundAircraft = "Bench Liner";
const char* const kBoundProfile = R"xml(<?xml version="1.0" encoding="utf-8"?>
<Profile><Match Title="Bench Liner"/><RadioPanel><Position Name="COM1" Half="Upper">
  <InnerKnob Increment="(>K:Bench.RMP1_INNER_INC)" Decrement="(>K:Bench.RMP1_INNER_DEC)"/>
</Position></RadioPanel></Profile>
)xml";

class BenchPlugin : public NuvikFlightPlugin {
public:
    using NuvikFlightPlugin::m_backlitPanel;
    using NuvikFlightPlugin::m_bindings;
    using NuvikFlightPlugin::m_profileFolders;
    using NuvikFlightPlugin::m_radioPanel;
    std::function<void()> afterInitialize;
    bool OnInitialize() override {
        const bool result = NuvikFlightPlugin::OnInitialize();
        afterInitialize();
        return result;
    }
    // Keeps the backlit panel's last record, to hand it over again unchanged.
    void OnSimData(uint32_t requestId, const void* data, uint32_t size) override {
        if (requestId == m_backlitPanel.m_defineid) {
            std::lock_guard<std::mutex> guard(m_backlitRecordLock);
            const auto* bytes = static_cast<const uint8_t*>(data);
            m_backlitRecord.assign(bytes, bytes + size);
        }
        NuvikFlightPlugin::OnSimData(requestId, data, size);
    }
    std::vector<uint8_t> BacklitRecord() {
        std::lock_guard<std::mutex> guard(m_backlitRecordLock);
        return m_backlitRecord;
    }

private:
    std::mutex m_backlitRecordLock;  // guards m_backlitRecord
    std::vector<uint8_t> m_backlitRecord;
};

template <typename Condition>
void Await(const Condition& condition) {
    while (!condition()) Sleep(0);
}

// Every device's read thread back in its read, nothing waiting to be read.
void AwaitReadsIdle() {
    Await([] {
        for (const wchar_t* path : kPaths) {
            if (!virtual_panels::InputDrained(path)) return false;
        }
        return virtual_panels::PendingReadCount() == kBacklit;  // the backlit panel reads nothing
    });
}

// The time from an input report to the first client event it sends; counted until every read
// thread is back in its read.
void ReportInputToEvent(const char* name, const wchar_t* path,
                        const std::function<std::vector<uint8_t>(int)>& reportOf, const std::vector<uint8_t>& release) {
    std::vector<double> samples;
    for (int run = 0; run < Runs(kRuns); ++run) {
        AwaitReadsIdle();
        Sleep(1);
        g_transmitAt = 0;
        MarkBegin(name);
        const LONGLONG start = HarnessNow();
        virtual_panels::InjectInput(path, reportOf(run));
        Await([] { return g_transmitAt.load() != 0; });
        samples.push_back(HarnessMicroseconds(g_transmitAt.load() - start));
        if (CountingPass()) {
            Sleep(5);  // asking too early would take the bus's lock while the read thread wants it
            AwaitReadsIdle();
            MarkEnd(name);
        }
        if (!release.empty()) virtual_panels::InjectInput(path, release);
    }
    Report(name, samples);
}

// The time from a simulation frame whose record changes for the panel to the first feature
// report written to its device.
void ReportDataToReport(const char* name, emulator::EmulatedSimulator& simulator, Kind kind,
                        const std::function<void(int)>& change) {
    std::vector<double> samples;
    for (int run = 0; run < Runs(kRuns); ++run) {
        change(run);
        Sleep(1);
        g_writtenAt[kind] = 0;
        MarkBegin(name);
        const LONGLONG start = HarnessNow();
        simulator.RunFrame();
        Await([kind] { return g_writtenAt[kind].load() != 0; });
        samples.push_back(HarnessMicroseconds(g_writtenAt[kind].load() - start));
        MarkEnd(name);
    }
    Report(name, samples);
}

std::wstring ProgrammingFolder() {
    wchar_t documents[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, SHGFP_TYPE_CURRENT, documents);
    return std::wstring(documents) + L"\\Keyform Profiles";
}

void PlugBenchPanels() {
    const PanelUsbIds& ids = GetPanelUsbIds();
    virtual_panels::Plug({kPaths[kRadio], ids.vendorId, ids.radioProductId, L"R", 4, 23});
    virtual_panels::SetFeatureState(kPaths[kRadio], {0, 0x01, 0x02, 0});  // upper COM1, lower NAV1
    virtual_panels::Plug(VirtualMultiPanel(kPaths[kMulti]));
    virtual_panels::SetFeatureState(kPaths[kMulti], {0, 0x01, 0, 0});  // ALT
    virtual_panels::Plug(VirtualSwitchPanel(kPaths[kSwitch]));
    virtual_panels::Plug(VirtualBacklitPanel(kPaths[kBacklit], L"BL-B"));
}

void RunBenchmarks(BenchPlugin& plugin, emulator::EmulatedSimulator& simulator) {
    // The panels' data is requested once the simulation has started (the OPEN message); the
    // switch panel acts on its switches once it has a record.
    Await([&] {
        simulator.RunFrame();
        Sleep(10);
        return g_writeCount[kRadio].load() > 0 && g_writeCount[kSwitch].load() > 1;
    });

    ReportWakeFloor(kRuns);

    ReportInputToEvent(
        "radio: knob report to client event", kPaths[kRadio],
        [](int run) { return std::vector<uint8_t>{0, 0x01, 0x02, uint8_t(run % 2 ? 0x01 : 0x02)}; }, {0, 0x01, 0x02, 0});
    ReportInputToEvent("multi: trim wheel report to client event", kPaths[kMulti],
                       [](int) { return std::vector<uint8_t>{0, 0x01, 0, 0x08}; }, {0, 0x01, 0, 0});
    ReportInputToEvent("switch: de-ice switch report to client event", kPaths[kSwitch],
                       [](int run) {
                           return std::vector<uint8_t>{0, uint8_t(kSwitchBase1 | (run % 2 ? 0 : kSwitchDeIce)),
                                                       kSwitchBase2, 0};
                       },
                       {});

    ReportDataToReport("radio: data message to display report", simulator, kRadio,
                       [&](int run) { simulator.SetVariable("NAV DME:1", run + 1); });
    ReportDataToReport("multi: data message to display report", simulator, kMulti,
                       [&](int run) { simulator.SetVariable("AUTOPILOT ALTITUDE LOCK VAR", 1000 + 100 * (run % 50)); });
    ReportDataToReport("switch: data message to gear lamp report", simulator, kSwitch, [&](int run) {
        simulator.SetVariable("GEAR LEFT POSITION", run % 2 ? 1.0 : 0.5);  // down, or in transit
    });
    ReportDataToReport("backlit: data message to lamp report", simulator, kBacklit,
                       [&](int run) { simulator.SetVariable("ENG ON FIRE:1", run % 2 ? 0 : 1); });
    // The same knob, bound by the aircraft's profile: once the aircraft is loaded and its profile
    // is the panels', its report runs the script, which sends the aircraft's own event.
    simulator.LoadAircraft(kBoundAircraft, {});
    Await([&] {
        simulator.RunFrame();
        Sleep(10);
        return plugin.m_bindings.Profile() != nullptr;
    });
    ReportInputToEvent(
        "radio: knob report to the event its profile's script sends", kPaths[kRadio],
        [](int run) { return std::vector<uint8_t>{0, 0x01, 0x02, uint8_t(run % 2 ? 0x01 : 0x02)}; }, {0, 0x01, 0x02, 0});
    if (simulator.CountTranscriptLines("(Bench.RMP1_INNER_") == 0) std::printf("radio: the profile's events were not sent\n");
    if (CountingPass()) return;  // the lamp passes below count reports, not requests

    // Lamp passes that change no lamp: the same record handed over again, and records in which
    // only a value no lamp of this panel uses moves. Each waits for the record to be handled.
    const std::vector<uint8_t> record = plugin.BacklitRecord();
    int written = g_writeCount[kBacklit];
    for (int run = 0; run < kRuns; ++run) {
        plugin.OnSimData(plugin.m_backlitPanel.m_defineid, record.data(), static_cast<uint32_t>(record.size()));
    }
    std::printf("backlit: lamp pass, record unchanged: %d reports written for %d records\n",
                g_writeCount[kBacklit] - written, kRuns);
    const std::string delivered = "deliver DATA request=" + std::to_string(plugin.m_backlitPanel.m_defineid) + " ";
    const size_t deliveredBefore = simulator.CountTranscriptLines(delivered);
    written = g_writeCount[kBacklit];
    for (int run = 0; run < kRuns; ++run) {
        const float temperature = float(80 + run % 2);
        simulator.SetVariable("GENERAL ENG OIL TEMPERATURE:1", temperature);
        simulator.RunFrame();
        Await([&] {
            const std::vector<uint8_t> now = plugin.BacklitRecord();
            float handled = 0;
            std::memcpy(&handled, now.data() + 4 * kDatumOilTemperature1, sizeof handled);
            return handled == temperature;
        });
    }
    std::printf("backlit: lamp pass, lamps unchanged: %d reports written for %zu records\n",
                g_writeCount[kBacklit] - written, simulator.CountTranscriptLines(delivered) - deliveredBefore);
    std::printf("the panels' read threads, after every report above:\n");
    PrintStacks(ListThreads(), [](const ThreadFigures& thread) { return thread.name == L"panel read"; });
}

}  // namespace

int main() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // as the process entry does
    SimConnectTable sim = EmulatedSimConnectTable();
    sim.SimConnect_TransmitClientEvent = TimedTransmit;
    SetSimConnectTable(sim);
    HidTable hid = virtual_panels::Table();
    hid.CreateFileW = TrackedCreateFile;
    hid.HidD_SetFeature = TimedSetFeature;
    SetHidTable(hid);

    const std::wstring folder = ProgrammingFolder();
    const std::wstring programming = folder + L"\\TesraProgramming.xml";
    CreateDirectoryW(folder.c_str(), nullptr);
    std::ofstream(programming.c_str(), std::ios::binary) << kProgramming;

    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring profiles = std::wstring(temp) + L"nuvik-panels-bench-profiles-" +
                                  std::to_wstring(GetCurrentProcessId());
    const std::wstring profile = profiles + L"\\Bench-Liner.xml";
    CreateDirectoryW(profiles.c_str(), nullptr);
    std::ofstream(profile.c_str(), std::ios::binary) << kBoundProfile;

    PlugBenchPanels();
    emulator::EmulatedSimulator& simulator = TheEmulatedSimulator();
    simulator.SetRunning(true);
    simulator.SetVariable("GENERAL ENG MASTER ALTERNATOR:1", 0);

    BenchPlugin plugin;
    plugin.m_profileFolders = {profiles + L"\\", profiles + L"\\none\\"};
    plugin.m_radioPanel.SetClock(SlowClock);
    std::thread driver;
    plugin.afterInitialize = [&] {
        driver = std::thread([&] {
            RunBenchmarks(plugin, simulator);
            simulator.SendQuit();
        });
    };
    plugin.Run(GetModuleHandleW(nullptr));
    driver.join();

    DeleteFileW(programming.c_str());
    RemoveDirectoryW(folder.c_str());
    DeleteFileW(profile.c_str());
    RemoveDirectoryW(profiles.c_str());
    CoUninitialize();
    return 0;
}
