// The plugin object: id order of pages and panels, fan-out of the simulator's notifications,
// device-change messages and the order of the shutdown.
#include "plugin/nuvik_flight_plugin.h"

#include <gtest/gtest.h>

#include <dbt.h>

#include <string>
#include <vector>

#include "emulator/panels/radio_display_text.h"
#include "emulator/panels/virtual_panels.h"
#include "emulator/simulator/simconnect_emulator_table.h"
#include "host/simconnect_context.h"
#include "panels/panel_ids.h"
#include "tests/support/known_state.h"
#include "tests/support/trace_capture.h"
#include "tests/support/wait_for.h"

namespace {

// SetUp points this at the fixture's vector and TearDown clears it, so pages record only while a
// test runs.
std::vector<std::string>* g_pageCalls = nullptr;

// Each notification becomes "page<id> <what>" in one shared list, so a test can check the order of
// calls across pages; the destructor records "delete", so the order in which pages are freed shows
// too.
class RecordingPage : public IPage {
public:
    using IPage::IPage;
    ~RecordingPage() override { Record("delete"); }
    void OnPageActivated(DisplayDeviceHandle) override {}
    void OnSimStart() override { Record("start"); }
    void OnSimStop() override { Record("stop"); }
    // The record's byte count is logged, so three uint32_t values appear as "data 12".
    void OnSimRecieveData(const void*, uint32_t size) override { Record("data " + std::to_string(size)); }

private:
    void Record(const std::string& what) { g_pageCalls->push_back("page" + std::to_string(m_pageId) + " " + what); }
};

// Exposes the device-notification handle and the page map, and runs afterInitialize right after
// the base OnInitialize, so a test can look at state in mid-run and send a quit to let Run finish.
class TestPlugin : public NuvikFlightPlugin {
public:
    using NuvikFlightPlugin::m_hDevNotify;
    using NuvikFlightPlugin::m_pages;
    // Does nothing by default, so tests that do not set it see the plain OnInitialize.
    std::function<void()> afterInitialize = [] {};

    bool OnInitialize() override {
        const bool result = NuvikFlightPlugin::OnInitialize();
        afterInitialize();
        return result;
    }
};

class Plugin : public ::testing::Test {
protected:
    void SetUp() override {
        StartWithFreshSimulator();
        StartWithNoPanels();
        TheEmulatedSimulator().SetRunning(true);
        g_pageCalls = &pageCalls;
    }
    void TearDown() override { g_pageCalls = nullptr; }

    std::vector<std::string> pageCalls;
    // Declared before the plugin, so it is built first and destroyed last, and it catches the
    // traces of the plugin's own destruction.
    TraceCapture trace;
    TestPlugin plugin;
};

}  // namespace

TEST_F(Plugin, PanelsTakeConsecutiveDefinitionIdsInPanelOrder) {
    // Quitting straight after initialization makes Run go on to OnFinalize and return, which the
    // third trace check depends on.
    plugin.afterInitialize = [] { TheEmulatedSimulator().SendQuit(); };
    plugin.Run(GetModuleHandleW(nullptr));
    const auto panels = plugin.PanelsInOrder();
    // With no pages the panels hold ids 2 to 5: multi, radio, switch, backlit.
    for (size_t i = 0; i < panels.size(); ++i) EXPECT_EQ(panels[i]->m_defineid, 2u + i);
    EXPECT_TRUE(trace.Contains(L"  NuvikFlightPlugin::OnInitialize\n"));
    EXPECT_TRUE(trace.Contains(L"  NuvikFlightPlugin::OnInitialize\n returned TRUE\n"));
    EXPECT_TRUE(trace.Contains(L"  CNuvikFlightSimX::OnFinalize\n returned TRUE\n"));
}

TEST_F(Plugin, PanelsRequestIdsLieAboveEveryPageId) {
    // Eight pages that declared nothing: the definition ids have not moved past them.
    for (uint32_t id = 1; id <= 8; ++id) plugin.m_pages[id] = new RecordingPage(id, &plugin);
    plugin.afterInitialize = [] { TheEmulatedSimulator().SendQuit(); };
    plugin.Run(GetModuleHandleW(nullptr));
    const auto panels = plugin.PanelsInOrder();
    // With pages 1 to 8 in the map, the four panels take ids 9, 10, 11 and 12.
    for (size_t i = 0; i < panels.size(); ++i) EXPECT_EQ(panels[i]->m_defineid, 9u + i);
}

TEST_F(Plugin, RegistersForDeviceNotificationsOnTheMessageWindow) {
    bool registered = false;
    plugin.afterInitialize = [&] {
        registered = plugin.m_hDevNotify != nullptr;
        TheEmulatedSimulator().SendQuit();
    };
    plugin.Run(GetModuleHandleW(nullptr));
    EXPECT_TRUE(registered);
    // Read after Run has returned, when the handle has been set back to null.
    EXPECT_EQ(plugin.m_hDevNotify, nullptr);  // unregistered in OnFinalize
}

TEST_F(Plugin, NotificationsFanOutToPagesInIdOrderAndDataToTheMatchingPage) {
    plugin.m_pages[2] = new RecordingPage(2, &plugin);
    plugin.m_pages[1] = new RecordingPage(1, &plugin);
    // The expected list has no page3 entry, so a null slot is passed over for start, stop and
    // delete alike.
    plugin.m_pages[3] = nullptr;  // empty entries are skipped
    plugin.OnSimStart();
    const uint32_t record[3] = {1, 2, 3};
    plugin.OnSimData(2, record, sizeof record);
    // Nothing in the expected list comes from this call: data goes only to the page whose id
    // matches.
    plugin.OnSimData(42, record, sizeof record);  // no page has this id
    plugin.OnSimStop();
    // Pages are deleted in id order, and the map is left empty.
    plugin.OnFinalize();
    const std::vector<std::string> expected = {"page1 start", "page2 start", "page2 data 12", "page1 stop",
                                               "page2 stop",  "page1 delete", "page2 delete"};
    EXPECT_EQ(pageCalls, expected);
    EXPECT_TRUE(plugin.m_pages.empty());
    EXPECT_TRUE(trace.Contains(L"  CNuvikFlightSimX::OnSimStart\n"));
    EXPECT_TRUE(trace.Contains(L"  CNuvikFlightSimX::OnSimStop\n"));
    EXPECT_TRUE(trace.Contains(L"  CNuvikFlightSimX::OnFinalize\n"));
}

TEST_F(Plugin, DeviceChangeMessagesAreAlwaysHandled) {
    DEV_BROADCAST_HDR volume = {};
    volume.dbch_size = sizeof volume;
    volume.dbch_devicetype = DBT_DEVTYP_VOLUME;
    // A volume header is not a device interface, yet the message still counts as handled.
    EXPECT_TRUE(plugin.OnWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume)));

    // The extra room after the header holds the rest of the name that wcscpy writes past
    // dbcc_name, and dbcc_size covers all of it.
    struct {
        DEV_BROADCAST_DEVICEINTERFACE_W header;
        wchar_t rest[64];
    } device = {};
    device.header.dbcc_size = sizeof device;
    device.header.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    wcscpy(device.header.dbcc_name, L"\\\\?\\HID#VID_0000&PID_0000#1#{4d1e55b2}");
    for (WPARAM change : {DBT_DEVICEARRIVAL, DBT_DEVICEQUERYREMOVE, DBT_DEVICEREMOVECOMPLETE, DBT_DEVNODES_CHANGED}) {
        EXPECT_TRUE(plugin.OnWindowMessage(WM_DEVICECHANGE, change, reinterpret_cast<LPARAM>(&device)));
    }
    // A nodes-changed message with no header (lParam 0) is handled too.
    EXPECT_TRUE(plugin.OnWindowMessage(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0));
    // A message other than WM_DEVICECHANGE is not handled, so it returns false.
    EXPECT_FALSE(plugin.OnWindowMessage(WM_TIMER, 0, 0));
}

// The add-on ends without OnFinalize (an early exit) while a panel device is open and its read
// thread runs: destroying the plugin closes the device in order, and the device sees its close.
TEST_F(Plugin, DestroyedWithADeviceOpenClosesItCleanly) {
    const wchar_t* const path = L"\\\\?\\hid#vid_f3a1&pid_5201#early-exit#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    const PanelUsbIds& ids = GetPanelUsbIds();
    virtual_panels::Plug({path, ids.vendorId, ids.radioProductId, L"E-1", 4, 23});
    {
        // Leaving this block destroys the plugin without OnFinalize having run.
        TestPlugin early;
        early.OnHidArrival(path);
        // The device, and its read thread's own handle with a read pending on it.
        ASSERT_TRUE(WaitFor([] { return virtual_panels::PendingReadCount() == 1; }));
        // Two handles are open: the device's own and the one its read thread reads on.
        EXPECT_EQ(virtual_panels::OpenHandleCount(), 2u);
    }
    EXPECT_EQ(virtual_panels::OpenHandleCount(), 0u);
    EXPECT_EQ(virtual_panels::PendingReadCount(), 0u);
    const auto written = virtual_panels::FeatureReportsWritten(path);
    ASSERT_FALSE(written.empty());
    // The last feature report written decodes to a blank display, twelve spaces on each side of
    // the bar, which is how the device sees the close.
    EXPECT_EQ(RadioDisplayText(written.back()), std::string(12, ' ') + "|" + std::string(12, ' '));
}
