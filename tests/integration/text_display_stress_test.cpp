// The six text pages inside one add-on under load: two text displays of the emulated display
// library, whose own thread delivers page changes and soft-button presses, while the main thread
// hands every page a changed data record in every round. Nothing may hang or crash; every update
// a device receives is three lines of one rendering of a record that was sent, never lines of
// two renderings; and after the run, and on every page change and press that follow it, each
// device shows its page's last record with the cursor where the presses, replayed through the
// pages' rules, leave it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "emulator/display/emulated_displays.h"
#include "emulator/simulator/simconnect_emulator_table.h"
#include "host/simconnect_context.h"
#include "pages/text/talvo_adf_rules.h"
#include "pages/text/talvo_autopilot_rules.h"
#include "pages/text/talvo_com_rules.h"
#include "pages/text/talvo_dme_rules.h"
#include "pages/text/talvo_page_factory.h"
#include "pages/text/talvo_vorhdg_rules.h"
#include "pages/text/talvo_xpndr_rules.h"
#include "plugin/nuvik_flight_plugin.h"
#include "tests/support/data_record.h"
#include "tests/support/stress_run.h"
#include "tests/support/known_state.h"

namespace {

constexpr int kRounds = 1000;
constexpr int kRoundsApart = 4;  // how far either thread may run ahead of the other
const char* const kDevices[] = {"text1", "text2"};

// One page as the test drives it: the records it is sent in turn (each differs from the one
// before in every line that shows data, so that lines of two renderings do not pass for one),
// the cursor states it can take, and its rules for lines and buttons.
struct LoadedPage {
    const wchar_t* element;
    std::vector<std::vector<uint8_t>> records;
    std::vector<int32_t> states;
    TalvoLines (*render)(const uint8_t* record, int32_t selection);
    // The cursor after one OnButtonPress call; `mode` is the autopilot's lateral-mode memory.
    int32_t (*press)(int32_t selection, int32_t& mode, uint32_t buttons);
};

int32_t PressTable(CursorTable table, int32_t selection, uint32_t buttons) {
    return PressButtons(table, selection, buttons).selection;
}

const LoadedPage kPages[] = {
    {L"ComNav",
     {Record(0x1850, 0x2190, 0x0870, 0x1390), Record(0x1905, 0x2245, 0x0915, 0x1125),
      Record(0x2000, 0x3600, 0x1000, 0x1795), Record(0x1212, 0x3434, 0x0505, 0x1767)},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
     [](const uint8_t* r, int32_t s) { return ComLines(ReadComData(r), s, true); },
     [](int32_t s, int32_t&, uint32_t b) { return PressTable(ComCursor(), s, b); }},
    {L"Adf",
     {Record(0, 0x01234000, 12.25f), Record(1, 0x03445000, -90.0f), Record(0, 0x17005000, 359.5f),
      Record(1, 0x00500000, 725.0f)},
     {0, 1, 2, 3, 4},
     [](const uint8_t* r, int32_t s) { return AdfLines(ReadAdfData(r), s); },
     [](int32_t s, int32_t&, uint32_t b) { return PressTable(AdfCursor(), s, b); }},
    {L"Dme",
     {Record(1.5f, 22.0f, 100.0f, 250.5f), Record(-1.0f, 3.25f, -1.0f, 90.0f), Record(12.0f, 0.5f, 140.0f, 0.0f),
      Record(300.0f, 7.0f, 480.5f, 33.0f)},
     {0, 1},
     [](const uint8_t* r, int32_t s) { return DmeLines(ReadDmeData(r), s); },
     [](int32_t s, int32_t&, uint32_t b) { return PressDmeButtons(s, b).value_or(s); }},
    {L"Xpndr",
     {Record(0x1200), Record(0x7777), Record(0x0416), Record(0x2345)},
     {0, 1, 2, 3, 4, 5, 6, 7},
     [](const uint8_t* r, int32_t s) { return XpndrLines(ReadXpndrCode(r), s); },
     [](int32_t s, int32_t&, uint32_t b) { return PressTable(XpndrCursor(), s, b); }},
    {L"Autopilot",
     {Record(1, 1, 0, 0, 0, 1, 5000, 500), Record(0, 0, 1, 0, 0, 0, 12000, -700),
      Record(1, 0, 0, 1, 0, 1, 3500, 0), Record(0, 0, 0, 0, 1, 0, 41000, 1800)},
     {0, 1, 3, 4, 5, 6, 7, 8},
     [](const uint8_t* r, int32_t s) { return AutopilotLines(ReadAutopilotData(r), s); },
     [](int32_t s, int32_t& mode, uint32_t b) {
         const AutopilotResult result = PressAutopilotButtons(s, mode, b);
         mode = result.lateralMode;
         return result.selection;
     }},
    {L"VorHdg",
     {Record(0.5, 1.0), Record(6.3831853, 3.0), Record(4.0, -0.0001), Record(1.7, 6.0)},
     {0, 1, 2, 3},
     [](const uint8_t* r, int32_t s) { return VorHdgLines(ReadVorHdgData(r), s); },
     [](int32_t s, int32_t&, uint32_t b) { return PressTable(VorHdgCursor(), s, b); }},
};
constexpr uint32_t kPageCount = std::size(kPages);

uint32_t PageIdOf(size_t index) { return static_cast<uint32_t>(index + 1); }
const std::vector<uint8_t>& RecordOf(size_t page, int round) {
    return kPages[page].records[static_cast<size_t>(round + static_cast<int>(page)) % kPages[page].records.size()];
}

// A rendering as the device receives it: each line cut to what the device shows, the three
// joined with '|'.
std::wstring Shown(const TalvoLines& lines) {
    std::wstring joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        joined += (i ? L"|" : L"") + lines[i].substr(0, kTalvoShownCharacters);
    }
    return joined;
}

// Every rendering the page can make of the records it is sent (and of the zero record it starts
// from) in any of its cursor states.
std::set<std::wstring> PossibleRenderings(const LoadedPage& page) {
    std::vector<std::vector<uint8_t>> records = page.records;
    records.emplace_back(records.front().size(), 0);
    std::set<std::wstring> renderings;
    for (const auto& record : records) {
        for (const int32_t state : page.states) renderings.insert(Shown(page.render(record.data(), state)));
    }
    return renderings;
}

// What a user does in one round on one device.
enum class Action { kPageNext, kPagePrev, kSelect, kUp, kDown };
constexpr Action kActions[] = {Action::kPageNext, Action::kPagePrev, Action::kSelect, Action::kUp, Action::kDown};

uint32_t ButtonsOf(Action action) {
    switch (action) {
        case Action::kSelect: return SoftButton_Select;
        case Action::kUp: return SoftButton_Up;
        case Action::kDown: return SoftButton_Down;
        default: return 0;
    }
}

// How far the run has come, for the watchdog to tell.
std::atomic<int> g_dataRounds{0};
std::atomic<int> g_userRounds{0};

// Ends the process with a failure when the run has not finished within the bound: a thread
// stuck in a deadlock cannot be torn down, and the test must not hang.
class TextDisplayStress : public ::testing::Test {
protected:
    void SetUp() override {
        StartWithFreshSimulator();
        TheEmulatedSimulator().SetRunning(true);
        ASSERT_EQ(GetSimConnectTable().SimConnect_Open(&GetSimConnectContext().hSimConnect, "text display stress",
                                                       nullptr, 0, nullptr, 0),
                  S_OK);
        SetOmnidispTable(EmulatedOmnidispTable());
        TheEmulatedDisplays().Reset();
        g_dataRounds = 0;
        g_userRounds = 0;
    }
    void TearDown() override { plugin.OnFinalize(); }

    NuvikFlightPlugin plugin;
};

}  // namespace

TEST_F(TextDisplayStress, PageChangesAndPressesOnTheLibraryThreadWhileDataArrives) {
    Watchdog watchdog(60000, [](StuckText& text) {
        text << "text display stress run: " << g_dataRounds.load() << " data rounds, " << g_userRounds.load()
             << " user rounds done";
    });
    EmulatedDisplays& displays = TheEmulatedDisplays();
    for (const char* device : kDevices) displays.Plug(device, DisplayKind::Text);
    for (size_t page = 0; page < kPageCount; ++page) {
        ASSERT_TRUE(plugin.AddPage(CreateTalvoPage(kPages[page].element, PageIdOf(page), &plugin, true).release(),
                                   nullptr));
    }
    ASSERT_TRUE(plugin.InitializeOmnidisp());

    // The user's side, replayed through the pages' rules as the library's one thread delivers
    // it: the page each device shows (as an index into kPages) and each page's cursor.
    int shown[std::size(kDevices)] = {};
    for (size_t device = 0; device < std::size(kDevices); ++device) {
        const std::optional<uint32_t> active = displays.ActivePage(kDevices[device]);
        ASSERT_TRUE(active.has_value()) << kDevices[device];
        shown[device] = static_cast<int>(*active) - 1;
    }
    ASSERT_NE(shown[0], shown[1]);  // the second display starts on the second page
    int32_t selection[kPageCount] = {};
    int32_t lateralMode[kPageCount] = {};

    // One action of the user, replayed through the rules as the library will deliver it.
    auto act = [&](size_t device, Action action) {
        const char* name = kDevices[device];
        int& page = shown[device];
        if (action == Action::kPageNext || action == Action::kPagePrev) {
            const bool moved = action == Action::kPageNext ? displays.PageNext(name) : displays.PagePrev(name);
            EXPECT_TRUE(moved) << name;
            page = (page + (action == Action::kPageNext ? 1 : int(kPageCount) - 1)) % int(kPageCount);
            return;
        }
        // Press is a hold and a release: the page hears the button, then no button.
        const uint32_t buttons = ButtonsOf(action);
        EXPECT_TRUE(displays.Press(name, buttons)) << name;
        const LoadedPage& rules = kPages[page];
        selection[page] = rules.press(selection[page], lateralMode[page], buttons);
        selection[page] = rules.press(selection[page], lateralMode[page], 0);
    };
    std::thread user([&] {
        std::mt19937 random(20261213);
        for (int round = 0; round < kRounds; ++round) {
            KeepPace(round, g_dataRounds, kRoundsApart);
            const size_t device = random() % std::size(kDevices);
            act(device, kActions[random() % std::size(kActions)]);
            // Keeps the library's queue short, so that its deliveries meet the data all along.
            if (round % 8 == 7) displays.WaitIdle();
            g_userRounds = round + 1;
        }
    });
    for (int round = 0; round < kRounds; ++round) {
        KeepPace(round, g_userRounds, kRoundsApart);
        for (size_t page = 0; page < kPageCount; ++page) {
            const std::vector<uint8_t>& record = RecordOf(page, round);
            plugin.OnSimData(PageIdOf(page), record.data(), static_cast<uint32_t>(record.size()));
        }
        g_dataRounds = round + 1;
    }
    user.join();
    displays.WaitIdle();

    // Nothing lost: a device shows its page's last record with the cursor the presses left.
    auto expectShows = [&](size_t device, const char* when) {
        const size_t page = static_cast<size_t>(shown[device]);
        EXPECT_EQ(displays.ActivePage(kDevices[device]), PageIdOf(page)) << kDevices[device] << " " << when;
        const std::array<std::wstring, 3> lines = displays.Lines(kDevices[device], PageIdOf(page));
        EXPECT_EQ(lines[0] + L"|" + lines[1] + L"|" + lines[2],
                  Shown(kPages[page].render(RecordOf(page, kRounds - 1).data(), selection[page])))
            << kDevices[device] << " page " << PageIdOf(page) << " " << when;
    };
    for (size_t device = 0; device < std::size(kDevices); ++device) expectShows(device, "after the run");
    // Then each device goes once round all pages, taking on each a press that changes what the
    // page shows: every page sends on activation and on a press, on its own, without data.
    for (size_t device = 0; device < std::size(kDevices); ++device) {
        for (uint32_t step = 0; step < kPageCount; ++step) {
            act(device, Action::kPageNext);
            displays.WaitIdle();
            expectShows(device, "after a page change");
            const size_t page = static_cast<size_t>(shown[device]);
            const std::vector<uint8_t>& last = RecordOf(page, kRounds - 1);
            const std::wstring before = Shown(kPages[page].render(last.data(), selection[page]));
            for (const Action press : {Action::kDown, Action::kSelect}) {
                int32_t mode = lateralMode[page];
                const int32_t after = kPages[page].press(selection[page], mode, ButtonsOf(press));
                if (Shown(kPages[page].render(last.data(), after)) == before) continue;
                act(device, press);
                break;
            }
            ASSERT_NE(Shown(kPages[page].render(last.data(), selection[page])), before) << kDevices[device];
            displays.WaitIdle();
            expectShows(device, "after a press");
        }
    }
    EXPECT_EQ(displays.Misuse(), std::vector<std::string>{});

    // Every update on every device and page: three whole lines of one rendering.
    size_t updates = 0;
    std::vector<std::string> torn;  // where and what, as the failure tells it
    for (size_t page = 0; page < kPageCount; ++page) {
        const std::set<std::wstring> possible = PossibleRenderings(kPages[page]);
        for (const char* device : kDevices) {
            const std::vector<std::wstring> received = displays.AllLinesReceived(device, PageIdOf(page));
            ASSERT_EQ(received.size() % 3, 0u) << device << " page " << PageIdOf(page);
            for (size_t line = 0; line < received.size(); line += 3) {
                const std::wstring update = received[line] + L"|" + received[line + 1] + L"|" + received[line + 2];
                if (possible.count(update)) continue;
                torn.push_back(std::string(device) + " page " + std::to_string(PageIdOf(page)) + " update " +
                               std::to_string(line / 3) + ": " + ::testing::PrintToString(update));
            }
            updates += received.size() / 3;
        }
    }
    torn.resize(std::min<size_t>(torn.size(), 5));  // the first few tell enough
    EXPECT_EQ(torn, std::vector<std::string>{}) << updates << " updates in all";
    // Beyond the first sending of each page to each device, every round brings each device at
    // least one update while it shows a page (the data of every page changes every round).
    EXPECT_GE(updates, kPageCount * std::size(kDevices) + kRounds);
}
