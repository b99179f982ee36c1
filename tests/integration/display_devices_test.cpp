// The plugin's display-device handling against the emulated display library in-process: which
// page each device shows first, the user's page changes and soft buttons, and pages pushing
// their content to the devices that show them. Callbacks come from the library's own thread.
#include <gtest/gtest.h>

#include <objbase.h>

#include <mutex>
#include <string>
#include <vector>

#include "emulator/display/emulated_displays.h"
#include "plugin/gauge_assignments.h"
#include "plugin/nuvik_flight_plugin.h"
#include "tests/support/known_state.h"
#include "tests/support/trace_capture.h"

namespace {

// What the pages were asked to do, from whichever thread asked.
class PageLog {
public:
    void Add(const std::string& entry) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_entries.push_back(entry);
    }
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> hold(m_lock);
        return std::exchange(m_entries, {});
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_entries;
};

// A page of one device type, registered on the device as a real page is.
class TypedPage : public IPage {
public:
    TypedPage(uint32_t id, NuvikFlightPlugin* plugin, const GUID& accepts, PageLog& log)
        : IPage(id, plugin), m_accepts(accepts), m_log(log) {}

    bool AddToDevice(DisplayDeviceHandle device, bool activate, bool* activated) override {
        GUID type = {};
        if (FAILED(CallOmnidisp(&OmnidispTable::Omnidisp_GetDeviceType, device, &type)) ||
            !IsEqualGUID(type, m_accepts)) {
            return false;
        }
        if (FAILED(CallOmnidisp(&OmnidispTable::Omnidisp_AddPage, device, DWORD{m_pageId}, DWORD{activate}))) return false;
        *activated = activate;
        return true;
    }
    void OnPageActivated(DisplayDeviceHandle device) override { Log("activated", device); }
    void SendToDevice(DisplayDeviceHandle device, const GUID*) override { Log("sent", device); }
    void SendLedsToDevice(DisplayDeviceHandle device, const GUID*) override { Log("leds", device); }
    void OnButtonPress(uint32_t buttons) override { m_log.Add("page" + std::to_string(m_pageId) + " buttons " + std::to_string(buttons)); }

private:
    void Log(const char* what, DisplayDeviceHandle device) {
        m_log.Add("page" + std::to_string(m_pageId) + " " + what + " " + DeviceName(device));
    }
    static std::string DeviceName(DisplayDeviceHandle device) {
        for (const char* name : {"text1", "text2", "text3", "gauge1", "gauge2"}) {
            if (TheEmulatedDisplays().Handle(name) == device) return name;
        }
        return "?";
    }

    GUID m_accepts;
    PageLog& m_log;
};

// The library as it is when a gauge panel arrives between the registration of the device
// callback and the enumeration: the callback reports it, and so does the enumeration.
HRESULT WINAPI RegisterWhileAPanelArrives(OmnidispDeviceCallback callback, void* context) {
    const HRESULT result = EmulatedOmnidispTable().Omnidisp_RegisterDeviceCallback(callback, context);
    TheEmulatedDisplays().Plug("gauge1", DisplayKind::Gauge);
    return result;
}

class TestPlugin : public NuvikFlightPlugin {
public:
    using NuvikFlightPlugin::m_devices;
    using NuvikFlightPlugin::m_pages;
};

class DisplayDevices : public ::testing::Test {
protected:
    void SetUp() override {
        StartWithFreshSimulator();
        SetOmnidispTable(EmulatedOmnidispTable());
        TheEmulatedDisplays().Reset();
    }
    void TearDown() override {
        plugin.OnFinalize();
        TheEmulatedDisplays().SetRecordSink(nullptr);
    }

    // Pages 1, 2, ... of the kinds given: 't' accepts text displays, 'g' gauge panels.
    void AddPages(const std::string& kinds) { AddPagesTo(plugin, kinds); }
    void AddPagesTo(TestPlugin& target, const std::string& kinds = "g") {
        uint32_t id = 1;
        for (char kind : kinds) {
            target.AddPage(new TypedPage(id++, &target, kind == 't' ? kDeviceTypeTextDisplay : kDeviceTypeGaugePanel, log),
                           nullptr);
        }
    }
    uint32_t RecordedActivePage(const char* name) {
        const auto record = plugin.m_devices.find(TheEmulatedDisplays().Handle(name));
        return record == plugin.m_devices.end() ? 0 : record->second.activePage;
    }

    PageLog log;
    PageLog added;  // the library's record of the pages added, where a test collects it
    TraceCapture trace;
    TestPlugin plugin;
};

}  // namespace

TEST_F(DisplayDevices, TheNthDeviceOfATypeShowsTheNthPageThatAcceptsIt) {
    AddPages("gtgtgt");
    EmulatedDisplays& displays = TheEmulatedDisplays();
    displays.Plug("text1", DisplayKind::Text);
    displays.Plug("gauge1", DisplayKind::Gauge);
    ASSERT_TRUE(plugin.InitializeOmnidisp());  // these two arrive through the enumeration
    displays.Plug("text2", DisplayKind::Text);  // these through the library's thread
    displays.Plug("gauge2", DisplayKind::Gauge);
    displays.Plug("text3", DisplayKind::Text);
    displays.WaitIdle();

    const std::pair<const char*, uint32_t> expected[] = {
        {"text1", 2}, {"text2", 4}, {"text3", 6}, {"gauge1", 1}, {"gauge2", 3}};
    for (const auto& [name, page] : expected) {
        EXPECT_EQ(displays.ActivePage(name), page) << name;
        EXPECT_EQ(RecordedActivePage(name), page) << name;
        EXPECT_EQ(displays.Pages(name).size(), 3u) << name;  // every page of its type, none of the other
    }
}

TEST_F(DisplayDevices, LeavingAndReturningToAPageActivatesAndSendsItAgain) {
    AddPages("tt");
    EmulatedDisplays& displays = TheEmulatedDisplays();
    displays.Plug("text1", DisplayKind::Text);
    ASSERT_TRUE(plugin.InitializeOmnidisp());
    log.Take();

    ASSERT_TRUE(displays.PageNext("text1"));
    displays.WaitIdle();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"page2 activated text1", "page2 sent text1", "page2 leds text1"}));
    EXPECT_EQ(RecordedActivePage("text1"), 2u);

    ASSERT_TRUE(displays.PageNext("text1"));  // round the end, back to page 1
    displays.WaitIdle();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"page1 activated text1", "page1 sent text1", "page1 leds text1"}));

    // The library's own double call for the page already shown changes nothing.
    trace.Clear();
    plugin.OnPageChange(displays.Handle("text1"), 1, true);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_TRUE(trace.Contains(L"  NuvikFlightPlugin::OnPageChange - not changed\n"));

    // Left, then shown again: shown and sent once more.
    plugin.OnPageChange(displays.Handle("text1"), 1, false);
    EXPECT_EQ(RecordedActivePage("text1"), NuvikFlightPlugin::kPageLeft);
    plugin.OnPageChange(displays.Handle("text1"), 1, true);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"page1 activated text1", "page1 sent text1", "page1 leds text1"}));
}

TEST_F(DisplayDevices, OnlyNewlyPressedButtonsReachTheShownPage) {
    AddPages("tt");
    EmulatedDisplays& displays = TheEmulatedDisplays();
    displays.Plug("text1", DisplayKind::Text);
    ASSERT_TRUE(plugin.InitializeOmnidisp());
    log.Take();

    displays.Hold("text1", SoftButton_Select);
    displays.Hold("text1", SoftButton_Down);  // Select still held
    displays.Release("text1", SoftButton_Select | SoftButton_Down);
    displays.Press("text1", SoftButton_Up);
    displays.WaitIdle();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"page1 buttons 1", "page1 buttons 4", "page1 buttons 0",
                                                    "page1 buttons 2", "page1 buttons 0"}));
}

TEST_F(DisplayDevices, APageIsSentOnlyToTheDevicesThatShowIt) {
    AddPages("tt");
    EmulatedDisplays& displays = TheEmulatedDisplays();
    displays.Plug("text1", DisplayKind::Text);
    displays.Plug("text2", DisplayKind::Text);
    ASSERT_TRUE(plugin.InitializeOmnidisp());
    log.Take();

    plugin.UpdatePageOnDevices(plugin.m_pages.at(2));
    EXPECT_EQ(log.Take(), std::vector<std::string>{"page2 sent text2"});

    ASSERT_TRUE(displays.PageNext("text1"));  // now both show page 2, in handle order
    displays.WaitIdle();
    log.Take();
    plugin.UpdatePageOnDevices(plugin.m_pages.at(2));
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"page2 sent text1", "page2 sent text2"}));
    plugin.UpdatePageOnDevices(plugin.m_pages.at(1));
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(DisplayDevices, GaugeNamesFollowThePanelSerialAndAnUnpluggedDeviceIsForgotten) {
    AddPages("g");
    EmulatedDisplays& displays = TheEmulatedDisplays();
    const OmnidispDevice gauge = displays.Plug("gauge1", DisplayKind::Gauge, L"GP-'42\"");
    const OmnidispDevice text = displays.Plug("text1", DisplayKind::Text);
    ASSERT_TRUE(plugin.InitializeOmnidisp());

    EXPECT_EQ(plugin.GetGaugeName(gauge), L"");
    plugin.SetGaugeName(gauge, L"Airspeed");
    EXPECT_EQ(plugin.GetGaugeName(gauge), L"Airspeed");
    EXPECT_EQ(plugin.m_devices.at(gauge).serial, L"GP-'42\"");
    EXPECT_EQ(plugin.m_devices.at(text).serial, L"");  // only gauge panels are asked

    displays.Unplug("gauge1");
    displays.WaitIdle();
    EXPECT_EQ(plugin.m_devices.count(gauge), 0u);
    EXPECT_EQ(plugin.GetGaugeName(gauge), L"");
    plugin.SetGaugeName(gauge, L"ignored");  // no record, nothing stored
}

TEST_F(DisplayDevices, NothingReachesThePagesAfterTheLibraryIsClosed) {
    AddPages("t");
    EmulatedDisplays& displays = TheEmulatedDisplays();
    const OmnidispDevice text = displays.Plug("text1", DisplayKind::Text);
    ASSERT_TRUE(plugin.InitializeOmnidisp());
    log.Take();

    plugin.FinalizeOmnidisp();
    EXPECT_TRUE(plugin.m_devices.empty());
    plugin.OnSoftButtonChange(text, SoftButton_Select);  // a late callback
    plugin.OnPageChange(text, 1, true);
    plugin.OnDeviceChange(text, true);
    displays.Press("text1", SoftButton_Select);
    displays.WaitIdle();
    EXPECT_TRUE(log.Take().empty());
    EXPECT_TRUE(plugin.m_devices.empty());
}

TEST_F(DisplayDevices, EveryStopWritesTheGaugeListAndANewPluginReadsIt) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));  // as the process entry does
    const std::wstring path = GaugeListPath();
    ASSERT_FALSE(path.empty());
    DeleteFileW(path.c_str());

    AddPages("g");
    EmulatedDisplays& displays = TheEmulatedDisplays();
    const OmnidispDevice gauge = displays.Plug("gauge1", DisplayKind::Gauge, L"GP-77");
    ASSERT_TRUE(plugin.InitializeOmnidisp());
    plugin.SetGaugeName(gauge, L"Airspeed");
    plugin.OnSimStop();
    EXPECT_EQ(LoadGaugeAssignments(path), (GaugeAssignments{{L"GP-77", L"Airspeed"}}));
    plugin.SetGaugeName(gauge, L"Altimeter");
    plugin.OnSimStop();  // a pause writes it too
    EXPECT_EQ(LoadGaugeAssignments(path), (GaugeAssignments{{L"GP-77", L"Altimeter"}}));

    TestPlugin restarted;  // reads the list when made
    AddPagesTo(restarted);
    displays.Reset();
    SetOmnidispTable(EmulatedOmnidispTable());
    const OmnidispDevice again = displays.Plug("gauge1", DisplayKind::Gauge, L"GP-77");
    ASSERT_TRUE(restarted.InitializeOmnidisp());
    EXPECT_EQ(restarted.GetGaugeName(again), L"Altimeter");
    restarted.OnFinalize();
    DeleteFileW(path.c_str());
    CoUninitialize();
}

TEST_F(DisplayDevices, APanelReportedTwiceWhileTheLibraryIsSetUpIsOfferedEveryPageOnce) {
    AddPages("gg");
    OmnidispTable table = EmulatedOmnidispTable();
    table.Omnidisp_RegisterDeviceCallback = RegisterWhileAPanelArrives;
    SetOmnidispTable(table);
    EmulatedDisplays& displays = TheEmulatedDisplays();
    displays.SetRecordSink([this](const std::string& line) {
        if (line.find(" added") != std::string::npos) added.Add(line);
    });
    ASSERT_TRUE(plugin.InitializeOmnidisp());
    displays.WaitIdle();
    EXPECT_EQ(added.Take(), (std::vector<std::string>{"gauge1 page 1 added as active", "gauge1 page 2 added"}));
    EXPECT_EQ(RecordedActivePage("gauge1"), 1u);
    EXPECT_EQ(displays.ActivePage("gauge1"), std::optional<uint32_t>(1));

    // Gone and back: offered the pages again, as a new arrival.
    displays.Unplug("gauge1");
    displays.Plug("gauge1", DisplayKind::Gauge);
    displays.WaitIdle();
    EXPECT_EQ(added.Take(), (std::vector<std::string>{"gauge1 page 1 added as active", "gauge1 page 2 added"}));
}
