// Two gauge pages inside one add-on under load: two gauge panels of the emulated display
// library, whose own thread delivers page changes and soft-button presses (arrow scripts under
// the render lock, numbered buttons sending events), while the main thread hands both pages new
// simulator data in every round and their render threads draw a frame every millisecond.
// Nothing may hang or crash; every image a panel receives is a frame that a page finished
// whole, never parts of two; and after the run each panel shows its page's last frame.
#include <gtest/gtest.h>

#include <windows.h>

#include <objbase.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "emulator/display/emulated_displays.h"
#include "emulator/simulator/simconnect_emulator_table.h"
#include "host/simconnect_context.h"
#include "pages/gauge/page_optal_gauge.h"
#include "plugin/gauge_assignments.h"
#include "plugin/nuvik_flight_plugin.h"
#include "support/xml_node.h"
#include "tests/support/known_state.h"
#include "tests/support/stress_run.h"
#include "tests/support/wait_for.h"

namespace {

constexpr int kRounds = 1000;
constexpr int kRoundsApart = 4;     // how far either thread may run ahead of the other
constexpr int kRoundsPerFrame = 10;  // the data thread waits for a drawn frame this often
const char* const kPanels[] = {"gauge1", "gauge2"};
constexpr uint32_t kPageCount = 2;

uint64_t Checksum(const uint8_t* bytes, size_t size) {
    uint64_t hash = 14695981039346656037ull;  // 64-bit FNV-1a
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// What the pages finished and what the panels received, as checksums per page id.
struct FrameLog {
    std::mutex lock;
    std::map<uint32_t, std::set<uint64_t>> finished;
    std::map<uint32_t, uint64_t> lastFinished;
    std::map<uint32_t, int> finishedCount;
    std::vector<std::pair<uint32_t, uint64_t>> received;

    void Clear() {
        std::lock_guard<std::mutex> hold(lock);
        finished.clear();
        lastFinished.clear();
        finishedCount.clear();
        received.clear();
    }
    void Finished(uint32_t page, uint64_t sum) {
        std::lock_guard<std::mutex> hold(lock);
        finished[page].insert(sum);
        lastFinished[page] = sum;
        ++finishedCount[page];
    }
    int FinishedCount(uint32_t page) {
        std::lock_guard<std::mutex> hold(lock);
        return finishedCount[page];
    }
    uint64_t LastFinished(uint32_t page) {
        std::lock_guard<std::mutex> hold(lock);
        return lastFinished[page];
    }
};
FrameLog g_frames;

HRESULT WINAPI RecordedSetImage(OmnidispDevice device, DWORD page, DWORD index, DWORD size, const BYTE* pixels) {
    if (pixels && size == kGaugeImageBytes) {
        const uint64_t sum = Checksum(pixels, size);
        std::lock_guard<std::mutex> hold(g_frames.lock);
        g_frames.received.emplace_back(page, sum);
    }
    return EmulatedOmnidispTable().Omnidisp_SetImage(device, page, index, size, pixels);
}

// The page with every frame it finishes reported to the log, from its first frame on.
class WatchedGaugePage : public CPage_OPTAL_Gauge {
public:
    WatchedGaugePage(uint32_t pageId, NuvikFlightPlugin* plugin) : CPage_OPTAL_Gauge(pageId, plugin) {
        m_frame.SetPublishHook([pageId](const uint8_t* pixels, size_t size) {
            g_frames.Finished(pageId, Checksum(pixels, size));
        });
    }
    int32_t SimulatorVariables() {
        std::lock_guard<std::mutex> hold(m_renderLock);
        return m_variables.Count();
    }
};

// How far the run has come, for the watchdog to tell.
std::atomic<int> g_dataRounds{0};
std::atomic<int> g_userRounds{0};

// A "Gauge" element whose file is missing (the built-in gauge is shown), drawn every millisecond.
void MakeGaugeElement(CXmlNode& node, bool labelled) {
    node.SetName(L"Gauge");
    node.SetAttribute(L"File", L"no-such-gauge.xml");
    node.SetAttribute(L"Timeout", L"1x1");
    if (labelled) {
        const wchar_t* const events[] = {L"COM_STBY_RADIO_SWAP", L"AP_MASTER", L"GEAR_TOGGLE",
                                         L"NAV1_RADIO_SWAP", L"STROBES_TOGGLE", L"PITOT_HEAT_TOGGLE"};
        for (int id = 1; id <= 6; ++id) {
            CXmlNode* button = node.AddChild();
            button->SetName(L"Button");
            button->SetAttribute(L"Id", std::to_wstring(id));
            button->SetAttribute(L"Name", L"BTN " + std::to_wstring(id));
            button->SetAttribute(L"Event", events[id - 1]);
        }
    }
}

class GaugePageStress : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        StartWithFreshSimulator();
        TheEmulatedSimulator().SetRunning(true);
        ASSERT_EQ(GetSimConnectTable().SimConnect_Open(&GetSimConnectContext().hSimConnect, "gauge page stress",
                                                       nullptr, 0, nullptr, 0),
                  S_OK);
        OmnidispTable table = EmulatedOmnidispTable();
        table.Omnidisp_SetImage = RecordedSetImage;
        SetOmnidispTable(table);
        TheEmulatedDisplays().Reset();
        DeleteFileW(GaugeListPath().c_str());  // no panel starts on a stored gauge
        g_dataRounds = 0;
        g_userRounds = 0;
        g_frames.Clear();
    }
    void TearDown() override {
        plugin.OnFinalize();
        DeleteFileW(GaugeListPath().c_str());
        SetOmnidispTable(EmulatedOmnidispTable());
        CoUninitialize();
    }

    NuvikFlightPlugin plugin;
};

}  // namespace

TEST_F(GaugePageStress, PageChangesAndPressesOnTheLibraryThreadWhileDataArrivesAndFramesAreDrawn) {
    Watchdog watchdog(120000, [](StuckText& text) {
        text << "gauge page stress run: " << g_dataRounds.load() << " data rounds, " << g_userRounds.load()
             << " user rounds done";
    });
    EmulatedDisplays& displays = TheEmulatedDisplays();
    for (const char* panel : kPanels) displays.Plug(panel, DisplayKind::Gauge);
    std::vector<WatchedGaugePage*> pages;
    for (uint32_t id = 1; id <= kPageCount; ++id) {
        CXmlNode element;
        MakeGaugeElement(element, id == 1);
        pages.push_back(new WatchedGaugePage(id, &plugin));
        ASSERT_TRUE(plugin.AddPage(pages.back(), &element));
    }
    const size_t variables = static_cast<size_t>(pages[0]->SimulatorVariables());
    ASSERT_GT(variables, 0u);
    ASSERT_TRUE(plugin.InitializeOmnidisp());
    ASSERT_EQ(displays.ActivePage(kPanels[0]), std::optional<uint32_t>(1));
    ASSERT_EQ(displays.ActivePage(kPanels[1]), std::optional<uint32_t>(2));
    plugin.OnSimStart();

    // Each round's data turn the built-in gauge's needle to another angle, below the 260 knots
    // where it stops, so that frames of neighbouring rounds differ (a page sends no frame that
    // shows what the last one showed) and a mix of two is not a frame of either.
    auto dataOf = [variables](int round) { return std::vector<float>(variables, 40.0f + float(round % 73) * 3.0f); };

    // Counted here and checked on the test's thread: assertions are not made on two threads at once.
    std::atomic<int> refused{0};
    std::thread user([&] {
        std::mt19937 random(20261213);
        const uint32_t buttons[] = {SoftButton_Up, SoftButton_Down, SoftButton_Left, 0x20, 0x40, 0x400};
        for (int round = 0; round < kRounds; ++round) {
            KeepPace(round, g_dataRounds, kRoundsApart);
            const char* panel = kPanels[random() % std::size(kPanels)];
            bool done = false;
            switch (random() % 4) {
                case 0: done = displays.PageNext(panel); break;
                case 1: done = displays.PagePrev(panel); break;
                default: done = displays.Press(panel, buttons[random() % std::size(buttons)]); break;
            }
            if (!done) ++refused;
            // Keeps the library's queue short, so that its deliveries meet the frames all along.
            if (round % 8 == 7) displays.WaitIdle();
            g_userRounds = round + 1;
        }
    });
    for (int round = 0; round < kRounds; ++round) {
        KeepPace(round, g_userRounds, kRoundsApart);
        const int drawn = g_frames.FinishedCount(1) + g_frames.FinishedCount(2);
        const std::vector<float> block = dataOf(round);
        for (uint32_t id = 1; id <= kPageCount; ++id) {
            plugin.OnSimData(id, block.data(), static_cast<uint32_t>(block.size() * sizeof(float)));
        }
        // Frames are drawn all along the run, not only once the data stop.
        if (round % kRoundsPerFrame == 0) {
            EXPECT_TRUE(WaitFor([&] { return g_frames.FinishedCount(1) + g_frames.FinishedCount(2) > drawn; }))
                << "round " << round;
        }
        g_dataRounds = round + 1;
    }
    user.join();
    displays.WaitIdle();
    EXPECT_EQ(refused.load(), 0) << "page changes and presses the library refused";

    // Nothing lost: new data once more, and each panel shows its page's frame of them.
    const std::vector<float> last = dataOf(kRounds);
    const int before[] = {0, g_frames.FinishedCount(1), g_frames.FinishedCount(2)};
    for (uint32_t id = 1; id <= kPageCount; ++id) {
        plugin.OnSimData(id, last.data(), static_cast<uint32_t>(last.size() * sizeof(float)));
    }
    for (uint32_t id = 1; id <= kPageCount; ++id) {
        ASSERT_TRUE(WaitFor([&] { return g_frames.FinishedCount(id) > before[id]; })) << "page " << id;
    }
    for (const char* panel : kPanels) {
        const std::optional<uint32_t> active = displays.ActivePage(panel);
        ASSERT_TRUE(active.has_value()) << panel;
        EXPECT_TRUE(WaitFor([&] {
            const std::vector<uint8_t> shown = displays.Image(panel, *active);
            return !shown.empty() && Checksum(shown.data(), shown.size()) == g_frames.LastFinished(*active);
        })) << panel << " does not show the last frame of page " << *active;
    }
    plugin.OnSimStop();
    EXPECT_EQ(displays.Misuse(), std::vector<std::string>{});

    // Every image every panel received: a frame one of the pages finished whole.
    std::lock_guard<std::mutex> hold(g_frames.lock);
    std::vector<std::string> torn;
    for (size_t i = 0; i < g_frames.received.size(); ++i) {
        const auto& [page, sum] = g_frames.received[i];
        if (g_frames.finished[page].count(sum)) continue;
        if (torn.size() < 5) torn.push_back("image " + std::to_string(i) + " of page " + std::to_string(page));
    }
    EXPECT_EQ(torn, std::vector<std::string>{}) << g_frames.received.size() << " images received";
    // Both pages drew many distinct frames, and the panels received many of them.
    EXPECT_GE(g_frames.finished[1].size(), size_t(kRounds / kRoundsPerFrame / 4));
    EXPECT_GE(g_frames.finished[2].size(), size_t(kRounds / kRoundsPerFrame / 4));
    EXPECT_GE(g_frames.received.size(), size_t(kRounds / kRoundsPerFrame));
}
