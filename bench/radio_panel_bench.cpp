// Radio panel latencies under Wine, against the emulated simulator and a virtual radio panel:
//  - an injected knob report to the SimConnect_TransmitClientEvent call (read thread path);
//  - a data message to the written display report (run loop, dispatch, panel);
//  - the processor time an idle panel's read thread uses.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

#include "bench/harness.h"
#include "emulator/panels/virtual_panels.h"
#include "emulator/simulator/simconnect_emulator_table.h"
#include "panels/panel_ids.h"
#include "plugin/nuvik_flight_plugin.h"

namespace {

// The device path under which the virtual radio panel is plugged, and to which every feature state
// and injected report is addressed.
const wchar_t* const kRadio = L"\\\\?\\hid#vid_f3a1&pid_5201#bench#{4d1e55b2-f16f-11cf-88cb-001111000030}";
constexpr int kRuns = 300;

// The counter reading when the hooked TransmitClientEvent was entered; the knob loop zeroes it
// before each report and waits until it is set again.
std::atomic<LONGLONG> g_transmitAt{0};
// The counter reading of the latest display report write; it stays 0 until the first one, which
// the driver waits for as a sign that the panel's data has started flowing.
std::atomic<LONGLONG> g_displayAt{0};
std::atomic<uint32_t> g_ticks{0};

LONGLONG Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// The time is taken before the emulator's own handling, so that handling stays out of the measured
// latency.
HRESULT WINAPI TimedTransmit(SimConnectHandle handle, DWORD object, DWORD event, DWORD data, DWORD group, DWORD flags) {
    g_transmitAt = Now();
    return EmulatedSimConnectTable().SimConnect_TransmitClientEvent(handle, object, event, data, group, flags);
}

BOOLEAN WINAPI TimedSetFeature(HANDLE device, PVOID buffer, ULONG length) {
    g_displayAt = Now();
    return virtual_panels::Table().HidD_SetFeature(device, buffer, length);
}

// Each call returns 1000 more than the previous one, so the panel sees that much time pass between
// any two of its readings.
uint32_t SlowClock() { return g_ticks += 1000; }

// Exposes the radio panel and runs afterInitialize after the base OnInitialize; afterInitialize
// must be set before Run, as calling an empty std::function throws.
class BenchPlugin : public NuvikFlightPlugin {
public:
    using NuvikFlightPlugin::m_radioPanel;
    std::function<void()> afterInitialize;
    bool OnInitialize() override {
        const bool result = NuvikFlightPlugin::OnInitialize();
        afterInitialize();
        return result;
    }
};

// Spins, yielding the rest of the time slice with Sleep(0) on each failed check, so a wake-up is
// noticed without a timer's delay.
template <typename Condition>
void Await(const Condition& condition) {
    while (!condition()) Sleep(0);
}

double ProcessCpuMilliseconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    // FILETIME counts 100-nanosecond units, so dividing by 1e4 gives milliseconds: 50,000,000
    // units is 5000 ms.
    auto ms = [](FILETIME t) { return double((ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
}

double MicrosecondsFrom(LONGLONG start, LONGLONG end) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // Counter ticks are scaled by the counter frequency: 3000 ticks at 10,000,000 per second gives
    // 300 µs.
    return double(end - start) * 1e6 / double(frequency.QuadPart);
}

}  // namespace

int main() {
    // Both tables are hooked before the plugin exists, so each call the plugin makes goes through
    // the timing wrappers.
    SimConnectTable sim = EmulatedSimConnectTable();
    sim.SimConnect_TransmitClientEvent = TimedTransmit;
    SetSimConnectTable(sim);
    HidTable hid = virtual_panels::Table();
    hid.HidD_SetFeature = TimedSetFeature;
    SetHidTable(hid);

    const PanelUsbIds& ids = GetPanelUsbIds();
    // The panel is plugged with the vendor and product ids the plugin looks for before the plugin
    // starts, so it is found at startup.
    virtual_panels::Plug({kRadio, ids.vendorId, ids.radioProductId, L"B", 4, 23});
    // Its last byte matches the released-knob input sent after every turn in the knob loop.
    virtual_panels::SetFeatureState(kRadio, {0, 0x01, 0x02, 0});
    emulator::EmulatedSimulator& simulator = TheEmulatedSimulator();
    simulator.SetRunning(true);
    simulator.SetVariable("AVIONICS MASTER SWITCH", 1);
    simulator.SetVariable("ELECTRICAL MASTER BATTERY", 1);

    BenchPlugin plugin;
    // The clock is replaced before Run, so the panel reads SlowClock from its first reading on.
    plugin.m_radioPanel.SetClock(SlowClock);
    std::thread driver;
    // The driver starts inside OnInitialize, so it runs while plugin.Run's loop dispatches
    // messages and panel reads.
    plugin.afterInitialize = [&] {
        driver = std::thread([&] {
            // The panel's data is requested once the simulation has started (the OPEN message).
            Await([&] {
                simulator.RunFrame();
                Sleep(10);
                return g_displayAt.load() != 0;
            });

            std::vector<double> knob;
            for (int i = 0; i < kRuns; ++i) {
                // Cleared before the timestamp is taken, so only the call this report causes ends
                // the wait.
                g_transmitAt = 0;
                const LONGLONG start = Now();
                // Odd runs end in 0x01 and even runs in 0x02, so consecutive reports always
                // differ.
                virtual_panels::InjectInput(kRadio, {0, 0x01, 0x02, static_cast<uint8_t>(i % 2 ? 0x01 : 0x02)});
                Await([] { return g_transmitAt.load() != 0; });
                knob.push_back(MicrosecondsFrom(start, g_transmitAt.load()));
                // Returns the input to its released state, so the next report is again a change.
                virtual_panels::InjectInput(kRadio, {0, 0x01, 0x02, 0});
                Sleep(1);
            }
            Report("knob report to TransmitClientEvent", knob);

            std::vector<double> data;
            for (int i = 0; i < kRuns; ++i) {
                // NAV DME:1 gets i + 1 on every run, so each frame carries new data.
                simulator.SetVariable("NAV DME:1", i + 1);  // a value of the record changes every time
                Sleep(1);
                // Cleared after the pause, so a display write left over from the previous frame
                // cannot end this wait.
                g_displayAt = 0;
                const LONGLONG start = Now();
                simulator.RunFrame();
                Await([] { return g_displayAt.load() != 0; });
                data.push_back(MicrosecondsFrom(start, g_displayAt.load()));
            }
            Report("data message to display report", data);

            // Idle: one panel open, its read outstanding, nothing arriving.
            Sleep(500);
            const double before = ProcessCpuMilliseconds();
            Sleep(5000);
            std::printf("idle, one radio panel open: %.1f ms of processor time in 5 s (whole process)\n",
                        ProcessCpuMilliseconds() - before);
            std::fflush(stdout);
            // Ending the simulation lets plugin.Run return, after which the driver thread can be
            // joined.
            simulator.SendQuit();
        });
    };
    plugin.Run(GetModuleHandleW(nullptr));
    driver.join();

    return 0;
}
