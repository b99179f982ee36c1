// The six text pages against the emulated simulator (definitions, events, requests and data
// records through its real operations) and a recording display library (what reaches a device).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "display/omnidisp_api.h"
#include "emulator/simulator/simconnect_emulator_table.h"
#include "host/simconnect_context.h"
#include "pages/text/page_talvo_adf.h"
#include "pages/text/page_talvo_autopilot.h"
#include "pages/text/page_talvo_com.h"
#include "pages/text/page_talvo_dme.h"
#include "pages/text/page_talvo_vorhdg.h"
#include "pages/text/page_talvo_xpndr.h"
#include "pages/text/talvo_page_factory.h"
#include "plugin/nuvik_flight_plugin.h"
#include "tests/support/data_record.h"
#include "tests/support/known_state.h"
#include "tests/support/trace_capture.h"

namespace {

// Shorthand for the process-wide emulated simulator. Every test drives it and reads its transcript
// through this accessor.
emulator::EmulatedSimulator& Sim() { return TheEmulatedSimulator(); }

// --- a display library that records what the pages ask of it --------------------------------

const OmnidispDevice kTextDevice = reinterpret_cast<OmnidispDevice>(0x7E01);
// RecordGetDeviceType reports the gauge-panel type for this handle, so a page must refuse it even
// though the query succeeds.
const OmnidispDevice kGaugePanel = reinterpret_cast<OmnidispDevice>(0x7E02);
const OmnidispDevice kUnknownDevice = reinterpret_cast<OmnidispDevice>(0x7E03);  // its type cannot be read

// Shared state of the recording display library. The Record* functions append to it from whichever
// thread calls them, and tests set addPageResult, failingLine and slowDevice to script how the
// device answers. The mutex matters because UpdatesFromTwoThreadsAreNeverTorn calls SetString from
// two threads at once.
struct DisplayRecord {
    std::mutex lock;
    std::vector<std::wstring> calls;  // guarded by lock
    HRESULT addPageResult = S_OK;
    DWORD failingLine = 0xFFFFFFFF;  // the line whose SetString fails
    bool slowDevice = false;         // gives the other threads a turn inside every SetString

    // Restores every scripted answer to success as well as clearing the calls, so a failure set up
    // by one test or case cannot leak into the next.
    void Reset() {
        std::lock_guard<std::mutex> hold(lock);
        calls.clear();
        addPageResult = S_OK;
        failingLine = 0xFFFFFFFF;
        slowDevice = false;
    }
    void Add(std::wstring call) {
        std::lock_guard<std::mutex> hold(lock);
        calls.push_back(std::move(call));
    }
    // Returns a copy taken under the lock, so a test can inspect or compare it while other threads
    // may still be adding calls.
    std::vector<std::wstring> Calls() {
        std::lock_guard<std::mutex> hold(lock);
        return calls;
    }
};
// The display table holds plain function pointers with no context argument, so the recording
// functions can only reach their state through this global.
DisplayRecord g_display;

// Gives each handle the label used in the recorded call strings. The label follows the handle, not
// the reported type, so kGaugePanel still reads "gauge" when a test registers it as a text device.
std::wstring DeviceName(OmnidispDevice device) {
    if (device == kTextDevice) return L"text";
    if (device == kGaugePanel) return L"gauge";
    return L"unknown";
}

// Writes *type only for the two known handles. For kUnknownDevice it leaves *type untouched and
// fails with E_INVALIDARG, which the trace shows as 80070057.
HRESULT WINAPI RecordGetDeviceType(OmnidispDevice device, GUID* type) {
    if (device == kTextDevice) *type = kDeviceTypeTextDisplay;
    if (device == kGaugePanel) *type = kDeviceTypeGaugePanel;
    return device == kUnknownDevice ? E_INVALIDARG : S_OK;
}

// The call is recorded before the scripted result is returned, so a refused AddPage still appears
// in the call list.
HRESULT WINAPI RecordAddPage(OmnidispDevice device, DWORD page, DWORD makeActive) {
    g_display.Add(L"AddPage " + DeviceName(device) + L" page=" + std::to_wstring(page) +
                  L" active=" + std::to_wstring(makeActive));
    return g_display.addPageResult;
}

// The call is recorded before anything else, so a line whose SetString fails is still listed. With
// slowDevice set, the SwitchToThread yield widens the window in which another thread could slip in
// between two lines of one update. Only the line equal to failingLine gets E_FAIL.
HRESULT WINAPI RecordSetString(OmnidispDevice device, DWORD page, DWORD line, DWORD length, const wchar_t* text) {
    g_display.Add(L"SetString " + DeviceName(device) + L" page=" + std::to_wstring(page) + L" line=" +
                  std::to_wstring(line) + L" length=" + std::to_wstring(length) + L" \"" + text + L"\"");
    if (g_display.slowDevice) SwitchToThread();
    return line == g_display.failingLine ? E_FAIL : S_OK;
}

// Only three entries are filled; the rest stay zero from the value-initialisation. The module is
// the test executable's own handle.
OmnidispTable RecordingTable() {
    OmnidispTable table = {};
    table.module = GetModuleHandleW(nullptr);
    table.Omnidisp_GetDeviceType = RecordGetDeviceType;
    table.Omnidisp_AddPage = RecordAddPage;
    table.Omnidisp_SetString = RecordSetString;
    return table;
}

// rfind(start, 0) can match only at position 0, so this counts prefix matches. For example,
// "SetString text page=6 " counts the line updates sent for page 6 on the text device.
size_t CountStartingWith(const std::vector<std::wstring>& calls, const std::wstring& start) {
    size_t count = 0;
    for (const std::wstring& call : calls) count += call.rfind(start, 0) == 0 ? 1 : 0;
    return count;
}

// --- the plugin and the pages, opened up for the tests ----------------------------------------

class TestPlugin : public NuvikFlightPlugin {
public:
    // A device record as the plugin keeps one for a device that shows the page now.
    void Show(OmnidispDevice device, const GUID& type, uint32_t pageId) {
        // m_devices[device] inserts a record when the device is new. The tests then expect a page
        // whose id equals activePage to send its updates to that device, and a page with no such
        // record to send none.
        std::lock_guard<std::mutex> hold(m_displayLock);
        DisplayDevice& record = m_devices[device];
        record.type = type;
        record.activePage = pageId;
    }
};

// Exposes a page's protected state for assertions; the using-declaration keeps every constructor
// of the page.
template <typename Page>
class Open : public Page {
public:
    using Page::Page;
    // Reads under the page's own recursive lock, so it never returns a line while another thread
    // is rewriting it. The index is not checked against the number of lines.
    std::wstring Line(size_t index) {
        std::lock_guard<std::recursive_mutex> hold(this->m_pageLock);
        return this->m_lines[index];
    }
    // The page's data definition id. DataIsRequestedAtEveryStart builds its expected request line
    // from it instead of assuming a number.
    uint32_t DefineId() const { return this->m_defineid; }
};

// Dispatch callback, with the page passed as context. Only simobject-data messages whose request
// id equals the page id are forwarded. The payload starts at dwData, and its size is the message
// size minus kSimObjectDataHeaderBytes. Every other message is ignored.
void CALLBACK DeliverToPage(SIMCONNECT_RECV* message, DWORD size, void* context) {
    auto* page = static_cast<IPage*>(context);
    if (message->dwID != SIMCONNECT_RECV_ID_SIMOBJECT_DATA) return;
    const auto* data = reinterpret_cast<const SIMCONNECT_RECV_SIMOBJECT_DATA*>(message);
    if (data->dwRequestID == page->m_pageId) page->OnSimRecieveData(&data->dwData, size - kSimObjectDataHeaderBytes);
}

// Each test starts from a fresh connected simulator, an empty display record and the recording
// table installed in place of the process table. TearDown puts the process table back.
class TextPages : public ::testing::Test {
protected:
    void SetUp() override {
        Connect();
        g_display.Reset();
        // The process table is saved before it is replaced, so TearDown can restore it even after
        // a failing test.
        processTable = GetOmnidispTable();
        SetOmnidispTable(RecordingTable());
    }
    void TearDown() override { SetOmnidispTable(processTable); }

    // A fresh simulator, connected; ids are counted from the start again.
    static void Connect() {
        // StartWithFreshSimulator restarts the id counters that the expected transcripts depend
        // on. An ASSERT in this helper returns only from Connect; the calling test goes on, but
        // the failure is still recorded.
        StartWithFreshSimulator();
        Sim().SetRunning(true);
        ASSERT_EQ(GetSimConnectTable().SimConnect_Open(&GetSimConnectContext().hSimConnect, "text pages", nullptr, 0,
                                                       nullptr, 0),
                  S_OK);
    }

    // One simulation frame, its records handed to the page.
    static void RunFrame(IPage& page) {
        // The frame runs first so the simulator queues the periodic records. CallDispatch then
        // hands them to the page through DeliverToPage.
        Sim().RunFrame();
        GetSimConnectTable().SimConnect_CallDispatch(GetSimConnectContext().hSimConnect, DeliverToPage, &page);
    }

    // Callers take Transcript().size() before acting, so the lines returned are only those caused
    // by that action.
    static std::vector<std::string> TranscriptFrom(size_t first) {
        const std::vector<std::string> transcript = Sim().Transcript();
        return std::vector<std::string>(transcript.begin() + static_cast<std::ptrdiff_t>(first), transcript.end());
    }

    // For each line beginning "transmit ", keeps the text between its first '(' and its first ')',
    // which is the event name the assertions compare.
    static std::vector<std::string> Transmitted(size_t first) {
        std::vector<std::string> names;
        for (const std::string& line : TranscriptFrom(first)) {
            if (line.rfind("transmit ", 0) != 0) continue;
            const size_t open = line.find('(');
            names.push_back(line.substr(open + 1, line.find(')') - open - 1));
        }
        return names;
    }

    // Captures trace lines for the length of each test; the plugin is the owner handed to every
    // page.
    TraceCapture trace;
    TestPlugin plugin;
    OmnidispTable processTable = {};
};

}  // namespace

// --- set-up and requests ----------------------------------------------------------------------

TEST_F(TextPages, SetUpDefinesTheVariablesAndMapsTheEventsInOrder) {
    // Expected simulator traffic and trace lines for one element. datumTraces lists only some of
    // the datum traces and is checked by presence, not order.
    struct Case {
        const wchar_t* element;
        bool radio1;
        const wchar_t* entryTrace;  // null: the page writes none
        std::vector<std::string> datums;
        std::vector<std::string> events;
        std::vector<std::wstring> datumTraces;
    };
    const std::wstring com = L"CPage_Talvo_Com::OnSimInitialize - SimConnect_AddToDataDefinition(";
    const std::wstring ap = L"CPage_Talvo_Autopilot::OnSimInitialize - SimConnect_AddToDataDefinition(";
    const Case cases[] = {
        {L"ComNav", false, L"CPage_Talvo_Com::OnSimInitialize\n",
         {"\"com active frequency:2\" \"Frequency BCD16\" type=1 epsilon=0",
          "\"com standby frequency:2\" \"Frequency BCD16\" type=1 epsilon=0",
          "\"nav active frequency:2\" \"Frequency BCD16\" type=1 epsilon=0",
          "\"nav standby frequency:2\" \"Frequency BCD16\" type=1 epsilon=0"},
         {"COM2_RADIO_WHOLE_INC", "COM2_RADIO_WHOLE_DEC", "COM2_RADIO_FRACT_INC_CARRY", "COM2_RADIO_FRACT_DEC_CARRY",
          "COM2_RADIO_SWAP", "NAV2_RADIO_WHOLE_INC", "NAV2_RADIO_WHOLE_DEC", "NAV2_RADIO_FRACT_INC_CARRY",
          "NAV2_RADIO_FRACT_DEC_CARRY", "NAV2_RADIO_SWAP"},
         {com + L"com active frequency)", com + L"com standby frequency)", com + L"nav active frequency)",
          com + L"nav standby frequency)"}},
        {L"ComNav", true, L"CPage_Talvo_Com::OnSimInitialize\n",
         {"\"com active frequency:1\" \"Frequency BCD16\" type=1 epsilon=0",
          "\"com standby frequency:1\" \"Frequency BCD16\" type=1 epsilon=0",
          "\"nav active frequency:1\" \"Frequency BCD16\" type=1 epsilon=0",
          "\"nav standby frequency:1\" \"Frequency BCD16\" type=1 epsilon=0"},
         {"COM_RADIO_WHOLE_INC", "COM_RADIO_WHOLE_DEC", "COM_RADIO_FRACT_INC_CARRY", "COM_RADIO_FRACT_DEC_CARRY",
          "COM_STBY_RADIO_SWAP", "NAV1_RADIO_WHOLE_INC", "NAV1_RADIO_WHOLE_DEC", "NAV1_RADIO_FRACT_INC_CARRY",
          "NAV1_RADIO_FRACT_DEC_CARRY", "NAV1_RADIO_SWAP"},
         {com + L"com active frequency)"}},
        {L"Adf", false, nullptr,
         {"\"ADF SOUND:1\" \"Bool\" type=1 epsilon=0",
          "\"adf active frequency:1\" \"Frequency ADF BCD32\" type=1 epsilon=0",
          "\"adf radial:1\" \"Degrees\" type=3 epsilon=0.100000001"},
         {"ADF1_WHOLE_INC", "ADF1_WHOLE_DEC", "ADF1_RADIO_TENTHS_INC", "ADF1_RADIO_TENTHS_DEC",
          "RADIO_ADF_IDENT_TOGGLE"},
         {L"CPage_Talvo_Adf::OnSimInitialize - SimConnect_AddToDataDefinition(adf radial)"}},
        {L"Dme", false, L"CPage_Talvo_Dme::OnSimInitialize\n",
         {"\"nav dme:1\" \"nmiles\" type=3 epsilon=0", "\"nav dme:2\" \"nmiles\" type=3 epsilon=0",
          "\"nav dmespeed:1\" \"Knots\" type=3 epsilon=0", "\"nav dmespeed:2\" \"Knots\" type=3 epsilon=0"},
         {},
         {L"CPage_Talvo_Dme::OnSimInitialize - SimConnect_AddToDataDefinition(nav1 dme)",
          L"CPage_Talvo_Dme::OnSimInitialize - SimConnect_AddToDataDefinition(nav2 dmespeed)"}},
        {L"Xpndr", false, L"CPage_Talvo_Xpndr::OnSimInitialize\n",
         {"\"transponder code:1\" \"BCO16\" type=1 epsilon=0"},
         {"XPNDR_1000_INC", "XPNDR_100_INC", "XPNDR_10_INC", "XPNDR_1_INC", "XPNDR_1000_DEC", "XPNDR_100_DEC",
          "XPNDR_10_DEC", "XPNDR_1_DEC"},
         {L"CPage_Talvo_Xpndr::OnSimInitialize - SimConnect_AddToDataDefinition(XPNDR)"}},
        {L"Autopilot", false, L"CPage_Talvo_Autopilot::OnSimInitialize\n",
         {"\"autopilot master\" \"Bool\" type=1 epsilon=0", "\"autopilot heading lock\" \"Bool\" type=1 epsilon=0",
          "\"autopilot nav1 lock\" \"Bool\" type=1 epsilon=0",
          "\"autopilot approach hold\" \"Bool\" type=1 epsilon=0",
          "\"autopilot backcourse hold\" \"Bool\" type=1 epsilon=0",
          "\"autopilot altitude lock\" \"Bool\" type=1 epsilon=0",
          "\"autopilot altitude lock var\" \"Feet\" type=1 epsilon=0",
          "\"autopilot vertical hold var\" \"Feet/minute\" type=1 epsilon=0"},
         {"AP_MASTER", "AP_HDG_HOLD_ON", "AP_NAV1_HOLD_ON", "AP_APR_HOLD_ON", "AP_BC_HOLD_ON", "AP_HDG_HOLD_OFF",
          "AP_NAV1_HOLD_OFF", "AP_APR_HOLD_OFF", "AP_BC_HOLD_OFF", "AP_ALT_HOLD", "AP_ALT_VAR_INC", "AP_ALT_VAR_DEC",
          "AP_VS_VAR_INC", "AP_VS_VAR_DEC"},
         {ap + L"autopilot master)", ap + L"autopilot vertical hold var)"}},
        {L"VorHdg", false, L"CPage_Talvo_VorHdg::OnSimInitialize\n",
         {"\"NAV1 OBS\" \"radians\" type=4 epsilon=0", "\"Autopilot heading lock dir\" \"radians\" type=4 epsilon=0"},
         {"VOR1_OBI_INC", "VOR1_OBI_DEC", "HEADING_BUG_INC", "HEADING_BUG_DEC"},
         {L"CPage_Talvo_VorHdg::OnSimInitialize - SimConnect_AddToDataDefinition(Autopilot heading lock dir)"}},
    };
    // Each case reconnects, so the ids restart. That lets every case expect definition 2, group 3
    // and event ids from 5. Clearing the trace leaves only this page's lines.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element, c.element + wcslen(c.element)) + (c.radio1 ? " radio 1" : ""));
        Connect();
        trace.Clear();
        const size_t before = Sim().Transcript().size();
        // Page id 7 with a null context for OnSimInitialize; radio1 chooses between the COM1/NAV1
        // and COM2/NAV2 sets.
        const std::unique_ptr<IPage> page = CreateTalvoPage(c.element, 7, &plugin, c.radio1);
        ASSERT_NE(page, nullptr);
        page->OnSimInitialize(nullptr);

        // Definition 2 and events from 5 on: the first of a fresh connection.
        std::vector<std::string> expected;
        // Datums are numbered from 0 in definition order. For example, the Xpndr case expects
        // "define 2 datum=0" followed by the transponder code datum.
        for (size_t i = 0; i < c.datums.size(); ++i) {
            expected.push_back("define 2 datum=" + std::to_string(i) + " " + c.datums[i]);
        }
        // Each event gives a map line and a group-add line, with ids counting up from 5. For
        // example, VorHdg maps VOR1_OBI_INC as 5 through HEADING_BUG_DEC as 8. One group-priority
        // line always closes the list, even for Dme with no events.
        for (size_t i = 0; i < c.events.size(); ++i) {
            const std::string id = std::to_string(5 + i);
            expected.push_back("map " + id + " " + c.events[i]);
            expected.push_back("group-add group=3 event=" + id + " maskable=0");
        }
        expected.push_back("group-priority group=3 priority=1");
        EXPECT_EQ(TranscriptFrom(before), expected);

        const std::vector<std::wstring> texts = trace.Texts();
        ASSERT_FALSE(texts.empty());
        // Any element whose kind equals ComNav's traces under CPage_Talvo_Com; every other element
        // traces under CPage_Talvo_ followed by the element name.
        const std::wstring name = FindTalvoPageKind(c.element) == FindTalvoPageKind(L"ComNav")
                                      ? L"CPage_Talvo_Com"
                                      : std::wstring(L"CPage_Talvo_") + c.element;
        // With an entry trace, it must be the very first text. The Adf page writes none, so only
        // the absence of such a line is checked.
        if (c.entryTrace) {
            EXPECT_EQ(texts.front(), std::wstring(L"  ") + c.entryTrace);
        } else {
            EXPECT_FALSE(trace.Contains(L"  " + name + L"::OnSimInitialize\n"));
        }
        for (const std::wstring& datumTrace : c.datumTraces) {
            EXPECT_TRUE(trace.Contains(L"  " + datumTrace + L" returned 00000000\n")) << datumTrace;
        }
        // The priority call must be the last traced step, for every element including those with
        // no events.
        EXPECT_EQ(texts.back(),
                  L"  " + name + L"::OnSimInitialize - SimConnect_SetNotificationGroupPriority returned 00000000\n");
    }
}

TEST_F(TextPages, ElementNamesAreFoldedAndOthersMakeNoPage) {
    // Mixed-case names all produce a page, so matching ignores case.
    for (const wchar_t* name : {L"comnav", L"ADF", L"dMe", L"XPNDR", L"autopilot", L"vorhdg"}) {
        EXPECT_NE(CreateTalvoPage(name, 1, &plugin, false), nullptr) << name;
    }
    EXPECT_EQ(CreateTalvoPage(L"Gauge", 1, &plugin, false), nullptr);
    // A longer name makes no page, so a matching prefix alone is not enough.
    EXPECT_EQ(CreateTalvoPage(L"ComNav2", 1, &plugin, false), nullptr);
    ASSERT_NE(FindTalvoPageKind(L"vorHDG"), nullptr);
    EXPECT_STREQ(FindTalvoPageKind(L"vorHDG")->traceLine, L"CNuvikFlightSimX::LoadTalvoPages - VOR/HDG Page\n");
}

// A second OnSimStart issues the same request again rather than being skipped; the request id is
// the page id, 9.
TEST_F(TextPages, DataIsRequestedAtEveryStart) {
    Open<CPage_Talvo_Xpndr> page(9, &plugin);
    page.OnSimInitialize(nullptr);
    const size_t before = Sim().Transcript().size();
    page.OnSimStart();
    page.OnSimStart();
    const std::string request = "request 9 define=" + std::to_string(page.DefineId()) +
                                " object=0 period=3 flags=1 origin=0 interval=0 limit=0";
    EXPECT_EQ(TranscriptFrom(before), (std::vector<std::string>{request, request}));
    EXPECT_EQ(trace.Count(L"  SimConnect_RequestDataOnSimObject returned 00000000\n"), 2u);
}

// --- the whole way round: simulator data to the device, buttons to the simulator ------------

TEST_F(TextPages, ComPageShowsAndTunesTheEmulatedRadio) {
    // With radio1 true the page shows COM1 and NAV1. The page is registered as shown before the
    // first frame, so that frame's record produces all three lines.
    Open<CPage_Talvo_Com> page(1, &plugin, true);
    page.OnSimInitialize(nullptr);
    page.OnSimStart();
    plugin.Show(kTextDevice, kDeviceTypeTextDisplay, 1);
    RunFrame(page);
    EXPECT_EQ(g_display.Calls(), (std::vector<std::wstring>{
                                     L"SetString text page=1 line=0 length=16 \"  COM1    NAV1  \"",
                                     L"SetString text page=1 line=1 length=16 \"[118.00] 110.50 \"",
                                     L"SetString text page=1 line=2 length=16 \" 118.50  113.90 \"",
                                 }));

    // Down, Down: the COM standby fraction; Select edits it; Up tunes 25 kHz up.
    const size_t before = Sim().Transcript().size();
    for (const uint32_t button : {SoftButton_Down, SoftButton_Down, SoftButton_Select, SoftButton_Up}) {
        page.OnButtonPress(button);
    }
    // Four presses transmit a single event: the two Downs and Select only move the cursor and
    // enter editing.
    EXPECT_EQ(Transmitted(before), std::vector<std::string>{"COM_RADIO_FRACT_INC_CARRY"});
    // Exactly one transcript line carries data 0 in group 3, the value of the single transmitted
    // event.
    EXPECT_EQ(Sim().CountTranscriptLines("data=0 group=3 flags=0"), 1u);
    EXPECT_EQ(page.Line(2), L" 118.50\u00AB 113.90 ");  // the new value comes as data, not before
    RunFrame(page);
    EXPECT_EQ(page.Line(2), L" 118.52\u00AB 113.90 ");
    EXPECT_EQ(g_display.Calls().back(), L"SetString text page=1 line=2 length=16 \" 118.52\u00AB 113.90 \"");
}

TEST_F(TextPages, AutopilotLateralStepSendsFourEventsInOrder) {
    Open<CPage_Talvo_Autopilot> page(3, &plugin);
    page.OnSimInitialize(nullptr);
    page.OnSimStart();
    // Four Downs bring the cursor to the lateral mode and Select starts editing it; the transcript
    // is measured only after that.
    for (const uint32_t button : {SoftButton_Down, SoftButton_Down, SoftButton_Down, SoftButton_Down}) {
        page.OnButtonPress(button);
    }
    page.OnButtonPress(SoftButton_Select);
    const size_t before = Sim().Transcript().size();
    page.OnButtonPress(SoftButton_Select | SoftButton_Up);  // a combination: nothing at all
    page.OnButtonPress(SoftButton_Up);
    // One Up sends the chosen mode's ON followed by the other three modes' OFF, in this order.
    EXPECT_EQ(Transmitted(before),
              (std::vector<std::string>{"AP_HDG_HOLD_ON", "AP_NAV1_HOLD_OFF", "AP_APR_HOLD_OFF", "AP_BC_HOLD_OFF"}));
    // The mode shown is the simulator's, which has none yet (the emulated autopilot knows only
    // the toggling events); it arrives as data.
    EXPECT_EQ(page.Line(2), L" --     \u00AB---\u00BB");
    // Setting the simulator variable directly stands in for the mode the emulated autopilot does
    // not set itself; the frame carries it to the page.
    Sim().SetVariable("AUTOPILOT HEADING LOCK", 1);
    RunFrame(page);
    EXPECT_EQ(page.Line(2), L" --     \u00ABHDG\u00BB");
}

TEST_F(TextPages, TransponderTracesEveryButtonBeforeItsStep) {
    Open<CPage_Talvo_Xpndr> page(2, &plugin);
    page.OnSimInitialize(nullptr);
    trace.Clear();
    const size_t before = Sim().Transcript().size();
    // Three buttons are pressed together, but only one event, XPNDR_1000_INC, is transmitted.
    page.OnButtonPress(SoftButton_Select | SoftButton_Up | SoftButton_Left);
    EXPECT_EQ(Transmitted(before), std::vector<std::string>{"XPNDR_1000_INC"});
    const std::vector<std::wstring> texts = trace.Texts();
    ASSERT_GE(texts.size(), 3u);
    // The Select and Up traces come before the TriggerEvent trace, so each button is traced before
    // its step runs.
    EXPECT_EQ(texts[0], L"  CPage_Talvo_Xpndr::OnButtonPress(SoftButton_Select)\n");
    EXPECT_EQ(texts[1], L"  CPage_Talvo_Xpndr::OnButtonPress(SoftButton_Up)\n");
    EXPECT_EQ(texts[2], L"  TriggerEvent returned 00000000\n");
    EXPECT_EQ(page.Line(2), L"     -          ");
}

// --- what reaches a device --------------------------------------------------------------------

TEST_F(TextPages, OnlyATextDeviceTakesThePage) {
    struct Case {
        OmnidispDevice device;
        bool activate;
        HRESULT addPageResult;
        bool accepted;
        std::vector<std::wstring> calls;
    };
    const std::wstring title = L"SetString text page=4 line=0 length=16 \"   Transponder  \"";
    const std::wstring digits = L"SetString text page=4 line=1 length=16 \"     0000       \"";
    const std::wstring cursor = L"SetString text page=4 line=2 length=16 \"     ^          \"";
    // Only a text device whose AddPage succeeds gets the three lines. A failed AddPage stops
    // before any SetString. The gauge and unknown devices make no display call at all.
    const Case cases[] = {
        {kTextDevice, true, S_OK, true, {L"AddPage text page=4 active=1", title, digits, cursor}},
        {kTextDevice, false, S_OK, true, {L"AddPage text page=4 active=0", title, digits, cursor}},
        {kTextDevice, true, E_FAIL, false, {L"AddPage text page=4 active=1"}},
        {kGaugePanel, true, S_OK, false, {}},
        {kUnknownDevice, true, S_OK, false, {}},
    };
    // Each case builds a new page with id 4 and resets the display after initialisation, so only
    // the calls made by AddToDevice are compared.
    for (const Case& c : cases) {
        Open<CPage_Talvo_Xpndr> page(4, &plugin);
        page.OnSimInitialize(nullptr);
        g_display.Reset();
        g_display.addPageResult = c.addPageResult;
        // Starting from the opposite value shows whether the page wrote the flag: an accepting
        // page stores c.activate, and a refusing one leaves it alone.
        bool activated = !c.activate;  // the opposite of what an accepting page stores
        EXPECT_EQ(page.AddToDevice(c.device, c.activate, &activated), c.accepted);
        EXPECT_EQ(g_display.Calls(), c.calls);
        EXPECT_EQ(activated, c.accepted ? c.activate : !c.activate);
    }
    // 80070057 is the E_INVALIDARG from RecordGetDeviceType for kUnknownDevice, and 80004005 is
    // the E_FAIL scripted for AddPage.
    EXPECT_TRUE(trace.Contains(L"  Omnidisp_GetDeviceType returned 80070057\n"));
    EXPECT_TRUE(trace.Contains(L"  Omnidisp_AddPage returned 80004005\n"));
}

TEST_F(TextPages, EachLineIsSentOnItsOwn) {
    Open<CPage_Talvo_Dme> page(5, &plugin);
    page.OnSimInitialize(nullptr);
    g_display.failingLine = 1;
    page.SendToDevice(kTextDevice, &kDeviceTypeTextDisplay);
    page.SendToDevice(kGaugePanel, &kDeviceTypeGaugePanel);  // not a text device: nothing
    EXPECT_EQ(g_display.Calls(), (std::vector<std::wstring>{
                                     L"SetString text page=5 line=0 length=13 \" DME     [R1]\"",
                                     L"SetString text page=5 line=1 length=10 \" 0000.0 NM\"",
                                     L"SetString text page=5 line=2 length=13 \" 0000.0 Knots\"",
                                 }));
    EXPECT_TRUE(trace.Contains(L"  Omnidisp_SetString(0, \" DME     [R1]\") returned 00000000\n"));
    EXPECT_TRUE(trace.Contains(L"  Omnidisp_SetString(1, \" 0000.0 NM\") returned 80004005\n"));
    EXPECT_TRUE(trace.Contains(L"  Omnidisp_SetString(2, \" 0000.0 Knots\") returned 00000000\n"));
}

// Per page: a record of its size is taken once; a record of another size is dropped with the
// page's trace line, the lines as they were.
TEST_F(TextPages, DataOfEachPageIsTakenOnceAndOfTheWrongSizeDropped) {
    struct Case {
        const wchar_t* element;
        uint32_t bytes;
        const wchar_t* mismatch;
    };
    const Case cases[] = {
        {L"ComNav", 16, L"  CPage_Talvo_Com::OnSimRecieveData - Data Format Size Mismatch\n"},
        {L"Adf", 12, L"  CPage_Talvo_Adf::OnSimRecieveData - Data Format Size Mismatch\n"},
        {L"Dme", 16, L"  CPage_Talvo_Dme::OnSimRecieveData - Data Format Size Mismatch\n"},
        {L"Xpndr", 4, L"  CPage_Talvo_Xpndr::OnSimRecieveData - Data Format Size Mismatch\n"},
        {L"Autopilot", 32, L"  CPage_Talvo_Autopilot::OnSimRecieveData - Data Format Size Mismatch\n"},
        {L"VorHdg", 16, L"  CPage_Talvo_VorHdg::OnSimRecieveData - Data Format Size Mismatch\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element, c.element + wcslen(c.element)));
        const std::unique_ptr<IPage> page = CreateTalvoPage(c.element, 6, &plugin, true);
        page->OnSimInitialize(nullptr);
        plugin.Show(kTextDevice, kDeviceTypeTextDisplay, 6);
        g_display.Reset();
        trace.Clear();

        // Eight spare bytes let the over-long size c.bytes + 4 still read inside the buffer. The
        // repeating pattern gives non-zero content.
        std::vector<uint8_t> record(c.bytes + 8, 0);
        for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(0x11 * (i % 4 + 1));
        page->OnSimRecieveData(record.data(), c.bytes);
        page->OnSimRecieveData(record.data(), c.bytes);  // identical: no second update
        // Both deliveries together cause three line updates, so the identical second record adds
        // none.
        EXPECT_EQ(CountStartingWith(g_display.Calls(), L"SetString text page=6 "), 3u);
        const std::vector<std::wstring> shown = g_display.Calls();

        // Sizes one byte short, four bytes over and zero are each refused; flipping record[0]
        // changes the content every time.
        for (const uint32_t size : {c.bytes - 1, c.bytes + 4, 0u}) {
            record[0] ^= 0xFF;  // other content, so that only the size can refuse it
            page->OnSimRecieveData(record.data(), size);
        }
        EXPECT_EQ(trace.Count(c.mismatch), 3u);
        EXPECT_EQ(g_display.Calls(), shown);
        page->SendToDevice(kTextDevice, &kDeviceTypeTextDisplay);  // the lines as they were
        const std::vector<std::wstring> again = g_display.Calls();
        // SendToDevice adds three more calls. Those three must equal what was shown before the
        // refused records.
        EXPECT_EQ(std::vector<std::wstring>(again.begin() + 3, again.end()), shown);
    }
}

TEST_F(TextPages, AdfTracesNewDataBeforeShowingIt) {
    Open<CPage_Talvo_Adf> page(8, &plugin);
    page.OnSimInitialize(nullptr);
    // Two identical records: "new Data" is traced only for the first. The radial of -90 degrees is
    // shown as 270.00 degrees.
    const std::vector<uint8_t> record = Record(int32_t{1}, int32_t{0x03445000}, -90.0f);
    page.OnSimRecieveData(record.data(), static_cast<uint32_t>(record.size()));
    page.OnSimRecieveData(record.data(), static_cast<uint32_t>(record.size()));
    EXPECT_EQ(trace.Count(L"  CPage_Talvo_Adf::OnSimRecieveData - new Data\n"), 1u);
    EXPECT_EQ(page.Line(0), L" ADF  [ON] ");
    EXPECT_EQ(page.Line(1), L" 0344.5 ");
    EXPECT_EQ(page.Line(2), L" 270.00\u00B0");
}

TEST_F(TextPages, ButtonsThatChangeNothingSendNothing) {
    Open<CPage_Talvo_Dme> dme(1, &plugin);
    Open<CPage_Talvo_Autopilot> autopilot(2, &plugin);
    Open<CPage_Talvo_Com> com(3, &plugin, false);
    dme.OnSimInitialize(nullptr);
    autopilot.OnSimInitialize(nullptr);
    com.OnSimInitialize(nullptr);
    // kGaugePanel is registered with the text type, so it takes updates for page 2 and its calls
    // are labelled "gauge".
    plugin.Show(kTextDevice, kDeviceTypeTextDisplay, 1);
    plugin.Show(kGaugePanel, kDeviceTypeTextDisplay, 2);  // stands in for a second text device
    g_display.Reset();

    // None of these presses changes a shown line, so none reaches a device. The COM press changes
    // nothing sent because no device shows page 3.
    dme.OnButtonPress(SoftButton_Up);
    dme.OnButtonPress(SoftButton_Down);
    autopilot.OnButtonPress(SoftButton_Select | SoftButton_Up);
    autopilot.OnButtonPress(SoftButton_Left);
    com.OnButtonPress(SoftButton_Down);  // no device shows the COM page
    EXPECT_EQ(g_display.Calls(), std::vector<std::wstring>{});

    // Select with Up switches the DME page to receiver 2 and resends all three lines; the
    // autopilot Down re-renders page 2 on the second device.
    dme.OnButtonPress(SoftButton_Select | SoftButton_Up);
    autopilot.OnButtonPress(SoftButton_Down);
    EXPECT_EQ(g_display.Calls(), (std::vector<std::wstring>{
                                     L"SetString text page=1 line=0 length=13 \" DME     [R2]\"",
                                     L"SetString text page=1 line=1 length=10 \" 0000.0 NM\"",
                                     L"SetString text page=1 line=2 length=13 \" 0000.0 Knots\"",
                                     L"SetString gauge page=2 line=0 length=15 \" ---    000000<\"",
                                     L"SetString gauge page=2 line=1 length=15 \" VS      00000 \"",
                                     L"SetString gauge page=2 line=2 length=13 \" --      --- \"",
                                 }));
}

TEST_F(TextPages, ActivationTracesAndRendersWithoutSending) {
    Open<CPage_Talvo_VorHdg> page(2, &plugin);
    page.OnSimInitialize(nullptr);
    plugin.Show(kTextDevice, kDeviceTypeTextDisplay, 2);
    // The OBS of 2π+0.1 rad wraps to about 5.7 degrees and shows as 005; the heading of -0.0001
    // rad shows as 359.
    const std::vector<uint8_t> record = Record(2 * 3.1415926535 + 0.1, -0.0001);
    page.OnSimRecieveData(record.data(), static_cast<uint32_t>(record.size()));
    g_display.Reset();
    // Activation traces and renders the lines into the page but makes no SetString call.
    page.OnPageActivated(kTextDevice);
    EXPECT_TRUE(trace.Contains(L"  \nPAGE_ACTIVATED : CPage_Talvo_VorHdg\n"));
    EXPECT_EQ(g_display.Calls(), std::vector<std::wstring>{});
    EXPECT_EQ(page.Line(1), L" >005\u00B0    359\u00B0  ");
}

// Data on the main thread and buttons on the display library's thread at once: every update a
// device receives is three whole lines of one rendering, never a mix of two.
TEST_F(TextPages, UpdatesFromTwoThreadsAreNeverTorn) {
    Open<CPage_Talvo_Dme> page(1, &plugin);
    page.OnSimInitialize(nullptr);
    plugin.Show(kTextDevice, kDeviceTypeTextDisplay, 1);
    const std::vector<uint8_t> records[2] = {Record(1.0f, 2.0f, 10.0f, 20.0f), Record(3.0f, 4.0f, 30.0f, 40.0f)};
    constexpr int kRounds = 200;
    page.OnSimRecieveData(records[1].data(), 16);  // no rendering of the zero record comes after this
    g_display.Reset();
    // Yielding inside every SetString gives the other thread the chance to interleave between the
    // lines of one update.
    g_display.slowDevice = true;
    // Alternating records make each delivery differ from the last, and each Select changes the
    // receiver, so every call should produce an update.
    std::thread data([&] {
        for (int i = 0; i < kRounds; ++i) page.OnSimRecieveData(records[i % 2].data(), 16);
    });
    std::thread buttons([&] {
        for (int i = 0; i < kRounds; ++i) page.OnButtonPress(SoftButton_Select);
    });
    data.join();
    buttons.join();

    // Receiver 1 shows 1 or 3 NM with 10 or 30 knots from the same record; receiver 2 likewise.
    const std::set<std::wstring> whole = {
        L"[R1]| 0001.0 NM| 0010.0 Knots", L"[R1]| 0003.0 NM| 0030.0 Knots",
        L"[R2]| 0002.0 NM| 0020.0 Knots", L"[R2]| 0004.0 NM| 0040.0 Knots",
    };
    const std::vector<std::wstring> calls = g_display.Calls();
    // 200 records and 200 presses, each sending three lines, give 1200 calls.
    ASSERT_EQ(calls.size(), 3u * 2 * kRounds);
    for (size_t i = 0; i < calls.size(); i += 3) {
        auto text = [&](size_t k) {
            const std::wstring& call = calls[i + k];
            EXPECT_NE(call.find(L" line=" + std::to_wstring(k) + L" "), std::wstring::npos) << call;
            const size_t open = call.find(L'"');
            return call.substr(open + 1, call.size() - open - 2);
        };
        const std::wstring title = text(0);
        // The last four characters of the title name the receiver. Together with both lines, they
        // must match one whole rendering in the set.
        const std::wstring update = title.substr(title.size() - 4) + L"|" + text(1) + L"|" + text(2);
        EXPECT_TRUE(whole.count(update)) << update;
    }
}
