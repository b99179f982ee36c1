// The whole cockpit at once under Wine, in one add-on running its own message loop against the
// stand-ins in-process: two text pages on the joystick's display, two gauge pages on two gauge
// panels, one panel of each kind, and the simulator sending every record 60 times a second. It
// reports the processor time as a share of one core over 10 s with values changing in every
// frame, then over 10 s with nothing changing: for the whole process, and for the process without
// the thread that plays the simulator (its frames are the stand-in's work, not ours), with each
// thread's share beside. Its memory is split into the threads' stacks, the region Wine keeps
// beside each, the heaps and the rest; what is our own is the heaps' and our threads' stacks, with
// the stand-ins keeping no history. The heap is followed through the set-up step by step, its
// large blocks are named, and after the busy run each thread's deepest stack is shown against its
// reservation.
#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/harness.h"
#include "bench/thread_figures.h"
#include "display/omnidisp_api.h"
#include "emulator/display/emulated_displays.h"
#include "emulator/panels/virtual_backlit_panel.h"
#include "emulator/panels/virtual_multi_panel.h"
#include "emulator/panels/virtual_panels.h"
#include "emulator/panels/virtual_switch_panel.h"
#include "emulator/simulator/simconnect_emulator_table.h"
#include "panels/panel_ids.h"
#include "plugin/nuvik_flight_plugin.h"
#include "support/path_rules.h"
#include "support/simulator_folders.h"

namespace {

constexpr int kSeconds = 10;
constexpr double kFrameMs = 1000.0 / 60.0;

const wchar_t* const kPaths[] = {
    L"\\\\?\\hid#vid_f3a1&pid_5201#cockpit-radio#{4d1e55b2-f16f-11cf-88cb-001111000030}",
    L"\\\\?\\hid#vid_f3a1&pid_5202#cockpit-multi#{4d1e55b2-f16f-11cf-88cb-001111000030}",
    L"\\\\?\\hid#vid_f3a1&pid_5203#cockpit-switch#{4d1e55b2-f16f-11cf-88cb-001111000030}",
    L"\\\\?\\hid#vid_f3a1&pid_5204#cockpit-backlit#{4d1e55b2-f16f-11cf-88cb-001111000030}",
};

// What reached the devices, so that a run shows the cockpit was live (and, idle, that it rested).
std::atomic<int> g_images{0}, g_strings{0}, g_reports{0};
DWORD g_mainThreadId = 0;

// The bench's threads by what they do: the one that plays the simulator, and the add-on's own
// main thread, which runs its message loop.
std::map<DWORD, std::wstring> BenchThreadNames() {
    return {{GetCurrentThreadId(), L"bench: the simulator's frames"}, {g_mainThreadId, L"main: the add-on's message loop"}};
}

HRESULT WINAPI CountedSetImage(OmnidispDevice device, DWORD page, DWORD index, DWORD size, const BYTE* pixels) {
    ++g_images;
    return EmulatedOmnidispTable().Omnidisp_SetImage(device, page, index, size, pixels);
}

HRESULT WINAPI CountedSetString(OmnidispDevice device, DWORD page, DWORD index, DWORD size, const wchar_t* text) {
    ++g_strings;
    return EmulatedOmnidispTable().Omnidisp_SetString(device, page, index, size, text);
}

BOOLEAN WINAPI CountedSetFeature(HANDLE device, PVOID buffer, ULONG length) {
    ++g_reports;
    return virtual_panels::Table().HidD_SetFeature(device, buffer, length);
}

class CockpitPlugin : public NuvikFlightPlugin {
public:
    std::function<void()> afterInitialize;
    bool OnInitialize() override {
        const bool result = NuvikFlightPlugin::OnInitialize();
        afterInitialize();
        return result;
    }
};

double ProcessMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    return FileTimeMs(kernel) + FileTimeMs(user);
}

double ThisThreadMs() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    return FileTimeMs(kernel) + FileTimeMs(user);
}

// The pages: two of the joystick's text pages, and the two sample airspeed gauges, the second
// shown on the second gauge panel.
void WritePages(const std::wstring& folder) {
    const std::wstring gauges = GetDirectoryPart(GetProgramPath(), true) + L"Gauges\\";
    const std::wstring text = L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Pages>\n  <Talvo>\n"
                              L"    <ComNav Radio1=\"Yes\"/>\n    <Autopilot/>\n  </Talvo>\n  <Gauge File=\"" +
                              gauges + L"airspeed-newer\\Airspeed.xml\" Timeout=\"100\"/>\n  <Gauge CabFile=\"" + gauges +
                              L"sample-gauge.cab\" File=\"Airspeed.xml\" Timeout=\"100\"/>\n</Pages>\n";
    std::string utf8(size_t(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), int(utf8.size()), nullptr, nullptr);
    utf8.pop_back();  // the terminating zero
    std::ofstream((folder + L"\\PluginPages.xml").c_str(), std::ios::binary) << utf8;
}

void PlugPanels() {
    const PanelUsbIds& ids = GetPanelUsbIds();
    virtual_panels::Plug({kPaths[0], ids.vendorId, ids.radioProductId, L"R", 4, 23});
    virtual_panels::SetFeatureState(kPaths[0], {0, 0x01, 0x02, 0});
    virtual_panels::Plug(VirtualMultiPanel(kPaths[1]));
    virtual_panels::SetFeatureState(kPaths[1], {0, 0x01, 0, 0});
    virtual_panels::Plug(VirtualSwitchPanel(kPaths[2]));
    virtual_panels::Plug(VirtualBacklitPanel(kPaths[3], L"BL-C"));
}

// kSeconds of the simulator's frames, each dispatched by the add-on's own loop; with `moving`,
// a value of every panel's record and of every page changes in each frame.
void Fly(emulator::EmulatedSimulator& sim, bool moving, const char* name) {
    const int frames = kSeconds * 60;
    const int images = g_images, strings = g_strings, reports = g_reports;
    const std::map<DWORD, ThreadFigures> threadsBefore = ListThreads(BenchThreadNames());
    MarkBegin(name);
    const double processBefore = ProcessMs();
    const double simulatorBefore = ThisThreadMs();
    const LONGLONG start = HarnessNow();
    for (int frame = 0; frame < frames; ++frame) {
        if (moving) {
            const double step = frame % 100;
            sim.SetVariable("COM ACTIVE FREQUENCY:1", 118.0 + step * 0.025);         // radio, text page 1
            sim.SetVariable("AUTOPILOT ALTITUDE LOCK VAR", 1000 + 100 * step);        // multi, text page 2
            sim.SetVariable("AIRSPEED INDICATED", 40 + step);                         // both gauges
            sim.SetVariable("AIRSPEED SELECT INDICATED OR TRUE", 40 + step);
            sim.SetVariable("GEAR LEFT POSITION", frame % 2 ? 1.0 : 0.5);             // switch panel's lamps
            sim.SetVariable("ENG ON FIRE:1", frame % 2);                               // backlit panel
        }
        sim.RunFrame();
        const double due = (frame + 1) * kFrameMs * 1000.0;
        const double now = HarnessMicroseconds(HarnessNow() - start);
        if (due > now) Sleep(DWORD((due - now) / 1000.0));
    }
    const double wallMs = HarnessMicroseconds(HarnessNow() - start) / 1000.0;
    const double process = ProcessMs() - processBefore;
    const double simulator = ThisThreadMs() - simulatorBefore;
    MarkEnd(name);
    // Wine counts a thread's processor time in 10 ms steps, so the difference may come out below 0.
    const double ours = std::max(0.0, process - simulator);
    std::printf("%s: %.2f%% of one core for the process, %.2f%% without the simulator's own thread "
                "(%.0f ms and %.0f ms over %.1f s); %d gauge frames, %d text lines, %d panel reports sent\n",
                name, 100.0 * process / wallMs, 100.0 * ours / wallMs, process, ours,
                wallMs / 1000.0, g_images - images, g_strings - strings, g_reports - reports);
    for (const auto& [id, figures] : ListThreads(BenchThreadNames())) {
        const auto before = threadsBefore.find(id);
        const double ms = figures.ms - (before == threadsBefore.end() ? 0.0 : before->second.ms);
        if (ms > 0) {
            std::printf("  thread %lu %s: %.0f ms\n", static_cast<unsigned long>(id), PrintableName(figures).c_str(), ms);
        }
    }
    std::fflush(stdout);
}

// What the process's heaps hold: bytes in blocks in use, what the heaps have committed, and the
// blocks of 64 KB and more by size (the largest first).
struct HeapCensus {
    double inUse = 0, committed = 0;
    std::map<size_t, int, std::greater<size_t>> large;
};

HeapCensus TakeHeapCensus() {
    HeapCensus census;
    HANDLE heaps[64];
    const DWORD heapCount = std::min<DWORD>(GetProcessHeaps(64, heaps), 64);
    for (DWORD i = 0; i < heapCount; ++i) {
        if (!HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
                census.inUse += entry.cbData;
                if (entry.cbData >= 65536) ++census.large[entry.cbData];
            }
            if (entry.wFlags & PROCESS_HEAP_REGION) census.committed += entry.Region.dwCommittedSize;
        }
        HeapUnlock(heaps[i]);
    }
    return census;
}

constexpr double kMB = 1048576.0;

// The heap in use after each step of the set-up, to say what each step costs.
std::vector<std::pair<const char*, double>> g_heapSteps;
void NoteHeapStep(const char* step) { g_heapSteps.emplace_back(step, TakeHeapCensus().inUse); }

// What a block of that size is, where the size tells.
const char* BlockName(size_t size) {
    if (size == size_t(320) * 240 * 4) return "a gauge page's canvas, 320 x 240 x 4 bytes";
    if (size == size_t(320) * 240 * 3) return "a gauge frame's bytes: each page's next and last, the panel stand-ins' copy";
    return nullptr;
}

// The process's memory as the cockpit stands: what it has committed for itself, split into the
// threads' stacks, the region Wine keeps beside each stack, the heaps and the rest; and what of it
// is the add-on's own, by the measure of the heaps it has committed and the stacks of its threads.
void ReportMemory(const char* when, bool everyThread) {
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    const std::map<DWORD, ThreadFigures> threads = ListThreads(BenchThreadNames());
    const HeapCensus heap = TakeHeapCensus();
    // Committed private memory, walked region by region (the counters' own figure is not kept by
    // every system this runs on), and of it what lies in the threads' stacks, ours or not, and in
    // the region of its own that Wine allocates right above each thread's stack.
    double committed = 0, stacks = 0, ourStacks = 0, besideStacks = 0;
    int ours = 0;
    for (const auto& [id, figures] : threads) ours += figures.stack && IsOurThread(figures) ? 1 : 0;
    MEMORY_BASIC_INFORMATION region = {};
    for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.RegionSize == 0) break;
        if (region.State != MEM_COMMIT || region.Type != MEM_PRIVATE) continue;
        committed += double(region.RegionSize);
        const char* base = static_cast<const char*>(region.BaseAddress);
        for (const auto& [id, figures] : threads) {
            if (!figures.stack) continue;
            const char* top = figures.stack->bottom + figures.stack->reserved;
            if (region.AllocationBase == top) besideStacks += double(region.RegionSize);
            if (base < figures.stack->bottom || base >= top) continue;
            stacks += double(region.RegionSize);
            if (IsOurThread(figures) || id == g_mainThreadId) ourStacks += double(region.RegionSize);
        }
    }
    std::printf("cockpit memory %s: %.1f MB committed by the process: %.1f MB in the stacks of its %zu threads, %.1f MB "
                "Wine keeps beside them, %.1f MB in its heaps (%.1f MB in blocks in use), %.1f MB else; peak working set "
                "%.1f MB\n",
                when, committed / kMB, stacks / kMB, threads.size(), besideStacks / kMB, heap.committed / kMB,
                heap.inUse / kMB, (committed - stacks - besideStacks - heap.committed) / kMB,
                counters.PeakWorkingSetSize / kMB);
    std::printf("cockpit memory of our own %s: %.1f MB: the heaps' %.1f MB (the stand-ins' records off) and the stacks "
                "of the main thread and the %d of ours, %.1f MB as Wine commits them (a whole stack, at least 1 MB)\n",
                when, (heap.committed + ourStacks) / kMB, heap.committed / kMB, ours, ourStacks / kMB);
    if (everyThread) PrintStacks(threads, [](const ThreadFigures&) { return true; });
    std::fflush(stdout);
}

// Where the heap goes: what each step of the set-up added, and its largest blocks.
void ReportHeapSteps() {
    std::printf("cockpit heap in use by set-up step:");
    double before = 0;
    for (const auto& [step, inUse] : g_heapSteps) {
        std::printf("%s %s%.2f MB %s", before == 0 ? "" : ";", before == 0 ? "" : "+", (inUse - before) / kMB, step);
        before = inUse;
    }
    std::printf("\ncockpit heap's blocks of 64 KB and more after set-up:");
    for (const auto& [size, count] : TakeHeapCensus().large) {
        const char* name = BlockName(size);
        std::printf("\n  %d x %.0f KB%s%s", count, double(size) / 1024.0, name ? ": " : "", name ? name : "");
    }
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

int main() {
    g_mainThreadId = GetCurrentThreadId();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // as the process entry does
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"nuvik-cockpit-bench";
    CreateDirectoryW(folder.c_str(), nullptr);
    WritePages(folder);
    SetCurrentDirectoryW(folder.c_str());

    SetSimConnectTable(EmulatedSimConnectTable());
    HidTable hid = virtual_panels::Table();
    hid.HidD_SetFeature = CountedSetFeature;
    SetHidTable(hid);
    OmnidispTable omnidisp = EmulatedOmnidispTable();
    omnidisp.Omnidisp_SetImage = CountedSetImage;
    omnidisp.Omnidisp_SetString = CountedSetString;
    SetOmnidispTable(omnidisp);
    EmulatedDisplays& displays = TheEmulatedDisplays();
    displays.Plug("text1", DisplayKind::Text);
    displays.Plug("gauge1", DisplayKind::Gauge);
    displays.Plug("gauge2", DisplayKind::Gauge);
    PlugPanels();
    emulator::EmulatedSimulator& sim = TheEmulatedSimulator();
    sim.SetRunning(true);
    // The stand-ins keep no history: their records would grow by every frame and count as ours.
    sim.KeepTranscript(false);
    displays.KeepLineHistory(false);
    virtual_panels::KeepWrittenReports(false);

    NoteHeapStep("before the add-on (the runtime and the stand-ins)");
    CockpitPlugin plugin;
    std::thread driver;
    plugin.afterInitialize = [&] {
        NoteHeapStep("its pages (gauges read), panels and profiles");
        if (!IsDisplayServiceRunning()) plugin.InitializeOmnidisp();  // no display service under Wine
        NoteHeapStep("the display library's pages");
        driver = std::thread([&] {
            displays.PageNext("gauge2");  // the second gauge page on the second panel
            sim.SendSystemEvent("SimStart");
            Sleep(500);  // set-up done: records requested, pages drawn once
            NoteHeapStep("the simulator's first records and the pages' first frames");
            ReportMemory("after set-up", false);
            ReportHeapSteps();
            Fly(sim, true, "cockpit: 10 s, every record and page changing in each of 60 frames/s");
            ReportMemory("after the busy run", true);
            Sleep(500);
            Fly(sim, false, "cockpit: 10 s idle, the simulator runs 60 frames/s, no value changes");
            sim.SendQuit();
        });
    };
    plugin.Run(GetModuleHandleW(nullptr));
    driver.join();

    DeleteFileW((folder + L"\\PluginPages.xml").c_str());
    SetCurrentDirectoryW(temp);
    RemoveDirectoryW(folder.c_str());
    CoUninitialize();
    return 0;
}
