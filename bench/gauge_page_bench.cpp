// The gauge page under Wine inside one add-on, against the emulated display library with one
// gauge panel and the emulated simulator in-process, beside the floor of one thread waking
// another measured in the same run:
//  - RenderFrame of the built-in gauge with six button labels (draw, read out, publish);
//  - a data message (the plugin's OnSimData) to the panel's Omnidisp_SetImage call, through
//    the render thread, a frame period (50 ms) or more after its last frame, also given in
//    frame periods;
//  - the processor time of this whole process over 10 s while the simulator changes the
//    gauge's variable in every one of its 60 frames a second, and while nothing changes (then
//    no frame may be drawn).
#include <windows.h>

#include <objbase.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "emulator/display/emulated_displays.h"
#include "emulator/simulator/simconnect_emulator_table.h"
#include "host/simconnect_api.h"
#include "host/simconnect_context.h"
#include "pages/gauge/page_optal_gauge.h"
#include "plugin/nuvik_flight_plugin.h"
#include "support/xml_node.h"

namespace {

constexpr int kRenderRuns = 300;
constexpr int kLatencyRuns = 100;
constexpr DWORD kFramePeriodMs = 50;
constexpr double kSimulatorFrameMs = 1000.0 / 60.0;
constexpr DWORD kLoadSeconds = 10;
const char* const kPanel = "gauge1";
const char* const kNeedleVariable = "AIRSPEED SELECT INDICATED OR TRUE";

std::atomic<LONGLONG> g_imageAt{0};
std::atomic<int> g_images{0};

HRESULT WINAPI TimedSetImage(OmnidispDevice device, DWORD page, DWORD index, DWORD size, const BYTE* pixels) {
    LONGLONG none = 0;
    g_imageAt.compare_exchange_strong(none, HarnessNow());
    ++g_images;
    return EmulatedOmnidispTable().Omnidisp_SetImage(device, page, index, size, pixels);
}

class BenchGaugePage : public CPage_OPTAL_Gauge {
public:
    using CPage_OPTAL_Gauge::CPage_OPTAL_Gauge;
    // One frame as the render thread draws it, under the render lock.
    void DrawOneFrame() {
        std::lock_guard<std::mutex> hold(m_renderLock);
        uint64_t tookMs = 0;
        RenderFrame(&tookMs);
    }
    size_t SimulatorVariables() {
        std::lock_guard<std::mutex> hold(m_renderLock);
        return static_cast<size_t>(m_variables.Count());
    }
};

// The built-in gauge (its file is missing) with six labelled buttons, a frame every 50 ms.
void MakeGaugeElement(CXmlNode& node) {
    node.SetName(L"Gauge");
    node.SetAttribute(L"File", L"no-such-gauge.xml");
    node.SetAttribute(L"Timeout", std::to_wstring(kFramePeriodMs));
    const wchar_t* const labels[] = {L"NAV 1", L"NAV 2", L"COM 1", L"COM 2", L"ADF", L"XPDR"};
    const wchar_t* const events[] = {L"NAV1_RADIO_SWAP", L"NAV2_RADIO_SWAP", L"COM_STBY_RADIO_SWAP",
                                     L"COM2_RADIO_SWAP", L"ADF_CARD_INC", L"XPNDR_IDENT_ON"};
    for (int id = 1; id <= 6; ++id) {
        CXmlNode* button = node.AddChild();
        button->SetName(L"Button");
        button->SetAttribute(L"Id", std::to_wstring(id));
        button->SetAttribute(L"Name", labels[id - 1]);
        button->SetAttribute(L"Event", events[id - 1]);
        button->SetAttribute(L"Bold", id % 2 ? L"700" : L"400");
    }
}

std::vector<double> RenderFrames(BenchGaugePage& page, const char* name) {
    for (int run = 0; run < 20; ++run) page.DrawOneFrame();  // fonts and caches warm
    std::vector<double> samples;
    for (int run = 0; run < Runs(kRenderRuns); ++run) {
        MarkBegin(name);
        const LONGLONG start = HarnessNow();
        page.DrawOneFrame();
        samples.push_back(HarnessMicroseconds(HarnessNow() - start));
        MarkEnd(name);
    }
    return samples;
}

// A frame follows new data at once, unless the last frame is less than a frame period old: then
// it waits for the rest of that period. Each run starts a period or more after the last frame, at
// another point of the next period, so that the render thread waits for data.
std::vector<double> DataToImage(NuvikFlightPlugin& plugin, size_t variables, const char* name) {
    std::vector<double> samples;
    for (int run = 0; run < Runs(kLatencyRuns); ++run) {
        Sleep(kFramePeriodMs + DWORD(run * 7) % kFramePeriodMs);
        const std::vector<float> block(variables, 40.0f + float(run % 2) * 150.0f);
        g_imageAt = 0;
        MarkBegin(name);
        const LONGLONG start = HarnessNow();
        plugin.OnSimData(1, block.data(), static_cast<uint32_t>(block.size() * sizeof(float)));
        const ULONGLONG deadline = GetTickCount64() + 5000;
        while (g_imageAt.load() == 0 && GetTickCount64() < deadline) Sleep(1);
        if (g_imageAt.load() == 0) {
            std::printf("a data message did not reach the panel\n");
            return {};
        }
        samples.push_back(HarnessMicroseconds(g_imageAt.load() - start));
        MarkEnd(name);
    }
    return samples;
}

void CALLBACK DeliverToPlugin(SIMCONNECT_RECV* message, DWORD size, void* context) {
    if (message->dwID != SIMCONNECT_RECV_ID_SIMOBJECT_DATA) return;
    const auto* data = reinterpret_cast<const SIMCONNECT_RECV_SIMOBJECT_DATA*>(message);
    static_cast<NuvikFlightPlugin*>(context)->OnSimData(data->dwRequestID, &data->dwData,
                                                        size - kSimObjectDataHeaderBytes);
}

double ProcessorMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME& t) { return double((ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
}

// The simulator's 60 frames a second for kLoadSeconds, each dispatched to the plugin as the
// run loop does; with `moving`, the needle's variable changes in every frame.
void RunSimulator(NuvikFlightPlugin& plugin, bool moving, const char* name) {
    emulator::EmulatedSimulator& sim = TheEmulatedSimulator();
    const int frames = int(kLoadSeconds * 60);
    const int imagesBefore = g_images.load();
    const double processorBefore = ProcessorMs();
    const LONGLONG start = HarnessNow();
    for (int frame = 0; frame < frames; ++frame) {
        if (moving) sim.SetVariable(kNeedleVariable, 40.0 + (frame % 300));
        sim.RunFrame();
        GetSimConnectTable().SimConnect_CallDispatch(GetSimConnectContext().hSimConnect, DeliverToPlugin, &plugin);
        const double due = (frame + 1) * kSimulatorFrameMs * 1000.0;
        const double now = HarnessMicroseconds(HarnessNow() - start);
        if (due > now) Sleep(DWORD((due - now) / 1000.0));
    }
    const double wallMs = HarnessMicroseconds(HarnessNow() - start) / 1000.0;
    const double processor = ProcessorMs() - processorBefore;
    std::printf("%s: processor time %.0f ms over %.1f s (%.1f%% of one core), %d frames drawn and sent, %d simulator "
                "frames\n",
                name, processor, wallMs / 1000.0, 100.0 * processor / wallMs, g_images.load() - imagesBefore, frames);
    std::fflush(stdout);
}

}  // namespace

int main() {
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return 1;
    SetSimConnectTable(EmulatedSimConnectTable());
    TheEmulatedSimulator().SetRunning(true);
    GetSimConnectTable().SimConnect_Open(&GetSimConnectContext().hSimConnect, "gauge page bench", nullptr, 0, nullptr,
                                         0);
    OmnidispTable table = EmulatedOmnidispTable();
    table.Omnidisp_SetImage = TimedSetImage;
    SetOmnidispTable(table);
    EmulatedDisplays& displays = TheEmulatedDisplays();
    displays.Plug(kPanel, DisplayKind::Gauge);

    NuvikFlightPlugin plugin;
    auto* page = new BenchGaugePage(1, &plugin);
    CXmlNode element;
    MakeGaugeElement(element);
    plugin.AddPage(page, &element);
    if (!plugin.InitializeOmnidisp() || displays.ActivePage(kPanel) != 1u) {
        std::printf("the display library did not start, or the panel does not show the gauge page\n");
        return 1;
    }
    const size_t variables = page->SimulatorVariables();

    ReportWakeFloor(kRenderRuns);
    const char* const render = "gauge page: RenderFrame, built-in gauge with six labels";
    Report(render, RenderFrames(*page, render));

    plugin.OnSimStart();
    const char* const toImage = "gauge page: data message to Omnidisp_SetImage, a frame period or more after the last frame";
    std::vector<double> latency = DataToImage(plugin, variables, toImage);
    Report(toImage, latency);
    if (!latency.empty()) {
        std::sort(latency.begin(), latency.end());
        std::printf("gauge page: data message to Omnidisp_SetImage: median %.2f frame periods\n",
                    latency[latency.size() / 2] / 1000.0 / double(kFramePeriodMs));
    }

    if (!CountingPass()) {  // processor time means nothing while the server traces every request
        RunSimulator(plugin, true, "gauge page: 10 s, the simulator moves the needle in each of 60 frames/s");
        Sleep(3 * kFramePeriodMs);  // the moving run's last data are drawn before the idle run starts
        RunSimulator(plugin, false, "gauge page: 10 s idle, the simulator runs 60 frames/s, no value changes");
    }
    plugin.OnSimStop();
    plugin.OnFinalize();
    CoUninitialize();
    return 0;
}
