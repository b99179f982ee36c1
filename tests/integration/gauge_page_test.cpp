// The gauge page through the plugin, against the emulated display library (gauge panels with
// serials, soft buttons, LEDs and images) and the emulated simulator (its data definitions,
// requests, data frames and the events the page sends).
#include "pages/gauge/page_optal_gauge.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "emulator/display/emulated_displays.h"
#include "emulator/simulator/simconnect_emulator_table.h"
#include "gauge/expression.h"
#include "gauge/expression_tokens.h"
#include "host/simconnect_context.h"
#include "plugin/gauge_assignments.h"
#include "plugin/nuvik_flight_plugin.h"
#include "support/path_rules.h"
#include "support/simulator_folders.h"
#include "support/xml_node.h"
#include "tests/support/known_state.h"
#include "tests/support/temp_folder.h"
#include "tests/support/thread_stack_use.h"
#include "tests/support/trace_capture.h"
#include "tests/support/wait_for.h"
#include "tests/tool/png_pixels.h"

namespace {

const wchar_t* const kNewerGauge = L"examples\\airspeed-newer\\Airspeed.xml";  // below the program's folder
const wchar_t* const kOlderGauge = L"examples\\airspeed-older\\Airspeed.xml";
const wchar_t* const kNotStopped = L"RenderThread failed to stop in 10s";

std::wstring WinePath(const char* unixPath) {
    std::wstring path = L"Z:";
    for (const char* c = unixPath; *c; ++c) path += (*c == '/') ? L'\\' : static_cast<wchar_t>(*c);
    return path;
}

emulator::EmulatedSimulator& Sim() { return TheEmulatedSimulator(); }
EmulatedDisplays& Displays() { return TheEmulatedDisplays(); }

class TestPlugin : public NuvikFlightPlugin {
public:
    using NuvikFlightPlugin::m_pages;
    void ForgetGaugeNames() {
        std::lock_guard<std::mutex> hold(m_displayLock);
        m_gaugeAssignments.clear();
    }
    void StoreGaugeName(const std::wstring& serial, const std::wstring& name) {
        std::lock_guard<std::mutex> hold(m_displayLock);
        m_gaugeAssignments[serial] = name;
    }
    std::wstring StoredGaugeName(const std::wstring& serial) {
        std::lock_guard<std::mutex> hold(m_displayLock);
        const auto found = m_gaugeAssignments.find(serial);
        return found == m_gaugeAssignments.end() ? std::wstring() : found->second;
    }
};

class OpenGaugePage : public CPage_OPTAL_Gauge {
public:
    // clock: the frame clock the page times its frames by, if not the system's.
    OpenGaugePage(uint32_t pageId, NuvikFlightPlugin* plugin, std::function<uint64_t()> clock)
        : CPage_OPTAL_Gauge(pageId, plugin) {
        if (clock) SetFrameClock(std::move(clock));
        m_frame.SetPublishHook([this](const uint8_t* pixels, size_t size) {
            std::lock_guard<std::mutex> hold(m_publishedLock);
            m_lastPublished.assign(pixels, pixels + size);
            ++m_published;
        });
    }
    // Frames finished so far, and the last of them as the panel takes it.
    int Published() {
        std::lock_guard<std::mutex> hold(m_publishedLock);
        return m_published;
    }
    std::vector<uint8_t> LastPublished() {
        std::lock_guard<std::mutex> hold(m_publishedLock);
        return m_lastPublished;
    }
    bool StopRequested() const { return m_stopping; }
    std::wstring GaugeName() const { return m_gaugeName; }
    DWORD FramePeriod() const { return m_framePeriod; }
    bool HasRenderThread() const { return m_renderThread != nullptr; }
    std::optional<ThreadStackUse> RenderThreadStack() const { return MeasureThreadStack(m_renderThread); }
    using CPage_OPTAL_Gauge::kRenderThreadStack;
    int32_t SimulatorVariables() {
        std::lock_guard<std::mutex> hold(m_renderLock);
        return m_variables.Count();
    }
    float Evaluate(const std::wstring& text) {
        std::lock_guard<std::mutex> hold(m_renderLock);
        GaugeExpressionContext context{&m_variables, false};
        return EvaluateExpression(context, text.c_str(), text.size());
    }

private:
    std::mutex m_publishedLock;
    int m_published = 0;
    std::vector<uint8_t> m_lastPublished;
};

// A frame clock that stands still. Asked to, it holds the render thread at a later reading, in
// the middle of a frame, until released; it tells which thread read it first.
class HeldClock {
public:
    HeldClock() : m_held(CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_release(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~HeldClock() {
        CloseHandle(m_held);
        CloseHandle(m_release);
    }
    uint64_t Read() {
        DWORD none = 0;
        m_firstReader.compare_exchange_strong(none, GetCurrentThreadId());
        if (m_untilHold.load() > 0 && --m_untilHold == 0) {
            SetEvent(m_held);
            WaitForSingleObject(m_release, INFINITE);
        }
        return 0;
    }
    // Holds the reader at the reading-th reading from now on.
    void HoldAt(int reading) { m_untilHold = reading; }
    bool WaitHeld() { return WaitForSingleObject(m_held, 30000) == WAIT_OBJECT_0; }
    void Release() { SetEvent(m_release); }
    DWORD FirstReader() const { return m_firstReader; }

private:
    HANDLE m_held;
    HANDLE m_release;
    std::atomic<int> m_untilHold{0};
    std::atomic<DWORD> m_firstReader{0};
};

// A "Gauge" element as PluginPages.xml gives one.
struct GaugeElement {
    CXmlNode node;
    explicit GaugeElement(const wchar_t* file = nullptr) {
        node.SetName(L"Gauge");
        if (file) node.SetAttribute(L"File", file);
    }
    GaugeElement& Button(const wchar_t* id, const wchar_t* name, const wchar_t* event) {
        CXmlNode* button = node.AddChild();
        button->SetName(L"Button");
        button->SetAttribute(L"Id", id);
        button->SetAttribute(L"Name", name);
        button->SetAttribute(L"Event", event);
        return *this;
    }
};

void CALLBACK DeliverToPlugin(SIMCONNECT_RECV* message, DWORD size, void* context) {
    if (message->dwID != SIMCONNECT_RECV_ID_SIMOBJECT_DATA) return;
    const auto* data = reinterpret_cast<const SIMCONNECT_RECV_SIMOBJECT_DATA*>(message);
    static_cast<NuvikFlightPlugin*>(context)->OnSimData(data->dwRequestID, &data->dwData,
                                                        size - kSimObjectDataHeaderBytes);
}

// The render thread runs code of the system's and of the display library's beside the engine's,
// which take more stack on Windows than under Wine: what it needs at its deepest here must leave
// most of the stack the page reserves for it free. (Wine reserves at least 1 MB whatever is asked.)
void ExpectRenderStackWithinMargin(OpenGaugePage* page, const char* what) {
    const std::optional<ThreadStackUse> stack = page->RenderThreadStack();
    ASSERT_TRUE(stack) << what << ": the render thread's stack could not be read";
    std::printf("%s: the render thread went %.1f KB deep; the page reserves %.0f KB\n", what, stack->deepest / 1024.0,
                OpenGaugePage::kRenderThreadStack / 1024.0);
    EXPECT_LE(stack->deepest, OpenGaugePage::kRenderThreadStack / 4) << what;
}

// A gauge of the newer format in the sample airspeed gauge's art: its background, and the given
// elements.
std::string NewerGauge(const std::string& elements) {
    return "<SimBase.Document><SimGauge.Gauge><FloatPosition>0,0</FloatPosition>"
           "<Image Name=\"Airspeed_Background.bmp\"/>" +
           elements + "</SimGauge.Gauge></SimBase.Document>";
}

std::string NeedleTurnedBy(const std::string& script) {
    return "<Element><FloatPosition>73,76</FloatPosition><Image Name=\"Airspeed_Needle.bmp\">"
           "<Axis>24.117647,6.5</Axis></Image><Rotation><Expression><Script>" +
           script + "</Script></Expression></Rotation></Element>";
}

std::string TextElement(const std::string& gaugeString) {
    return "<GaugeText><GaugeString>" + gaugeString +
           "</GaugeString><Size>300,120</Size><FontHeight>90</FontHeight><FontColor>0xFFFFFF</FontColor></GaugeText>";
}

class GaugePage : public ::testing::Test {
protected:
    void SetUp() override {
        // Gauge files are read, and PNG files decoded, through COM.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        StartWithFreshSimulator();
        Sim().SetRunning(true);
        ASSERT_EQ(GetSimConnectTable().SimConnect_Open(&GetSimConnectContext().hSimConnect, "gauge page", nullptr, 0,
                                                       nullptr, 0),
                  S_OK);
        SetOmnidispTable(EmulatedOmnidispTable());
        Displays().Reset();
        // Every stop writes the gauge list, which the next plugin reads: each case starts without one.
        DeleteFileW(GaugeListPath().c_str());
        plugin.ForgetGaugeNames();
        Displays().SetRecordSink([this](const std::string& line) {
            if (line.find(" image 230400 bytes") != std::string::npos) ++images;
            if (line.find(" added") != std::string::npos) {
                std::lock_guard<std::mutex> hold(addedLock);
                added.push_back(line);
            }
        });
    }
    void TearDown() override {
        heldClock.Release();  // a render thread a failed case left held must reach its stop
        plugin.OnFinalize();
        Displays().SetRecordSink(nullptr);
        DeleteFileW(GaugeListPath().c_str());
        CoUninitialize();
    }

    OpenGaugePage* AddGaugePage(GaugeElement* element, std::function<uint64_t()> clock = {}) {
        const uint32_t id = static_cast<uint32_t>(plugin.m_pages.size() + 1);
        auto* page = new OpenGaugePage(id, &plugin, std::move(clock));
        EXPECT_TRUE(plugin.AddPage(page, element ? &element->node : nullptr));
        return page;
    }

    // What the panel shows of the page once that is the page's last finished frame: the first
    // frame is drawn on the page's render thread, after the panel may have been sent black.
    std::vector<uint8_t> ShownFrame(OpenGaugePage* page, const char* panel) {
        std::vector<uint8_t> shown;
        EXPECT_TRUE(WaitFor([&] {
            shown = Displays().Image(panel, page->m_pageId);
            return page->Published() > 0 && shown == page->LastPublished();
        })) << panel << " never showed the last frame of page " << page->m_pageId;
        return shown;
    }

    // The pages the library was asked to add, "<panel> page <id> added[ as active]", in order.
    std::vector<std::string> TakeAdded() {
        std::lock_guard<std::mutex> hold(addedLock);
        return std::exchange(added, {});
    }

    // One simulation frame, its records handed to the plugin as its dispatch procedure does.
    void RunFrame() {
        Sim().RunFrame();
        GetSimConnectTable().SimConnect_CallDispatch(GetSimConnectContext().hSimConnect, DeliverToPlugin, &plugin);
    }

    bool TraceHas(const std::wstring& text) const {
        for (const std::wstring& line : trace.Texts()) {
            if (line.find(text) != std::wstring::npos) return true;
        }
        return false;
    }

    std::vector<std::string> Transmitted() const {
        std::vector<std::string> names;
        for (const std::string& line : Sim().Transcript()) {
            if (line.rfind("transmit ", 0) != 0) continue;
            const size_t open = line.find('(');
            names.push_back(line.substr(open + 1, line.find(')') - open - 1));
        }
        return names;
    }

    TraceCapture trace;
    // Frame clocks a case may give its page; they outlive the page.
    HeldClock heldClock;
    std::atomic<uint64_t> clockNow{0};
    TestPlugin plugin;
    std::atomic<int> images{0};
    std::mutex addedLock;
    std::vector<std::string> added;
};

}  // namespace

TEST_F(GaugePage, TheBuiltInGaugeReachesThePanelBottomRowFirstAndRedrawsOnNewData) {
    GaugeElement missing(L"no-such-gauge.xml");
    OpenGaugePage* page = AddGaugePage(&missing);
    EXPECT_TRUE(TraceHas(L"m_renderer.LoadFromFile failed or pvInitParams was NULL - loading debug data\n"));
    EXPECT_EQ(page->FramePeriod(), 200u);

    Displays().Plug("gauge1", DisplayKind::Gauge);
    ASSERT_TRUE(plugin.InitializeOmnidisp());
    EXPECT_EQ(Displays().ActivePage("gauge1"), std::optional<uint32_t>(1));
    const std::vector<uint8_t> atRest = ShownFrame(page, "gauge1");
    ASSERT_EQ(atRest.size(), 230400u);

    // The reviewed picture is top-down; the panel takes the bottom row first.
    PngPixels expected;
    ASSERT_TRUE(ReadPngPixels(WinePath(NUVIK_SOURCE_DIR) + L"\\tests\\fixtures\\frames\\debug_at_rest.png", expected));
    ASSERT_EQ(expected.bgr.size(), 230400u);
    for (int row = 0; row < 240; ++row) {
        const auto sent = atRest.begin() + (239 - row) * 960;
        ASSERT_TRUE(std::equal(sent, sent + 960, expected.bgr.begin() + row * 960)) << "picture row " << row;
    }

    plugin.OnSimStart();
    EXPECT_EQ(Sim().CountTranscriptLines("request 1 define=2 object=0 period=3 flags=1 origin=0 interval=0 limit=0"), 1u);
    const int before = images;
    // Past its frame period the render thread sleeps until something new comes: the data must wake it.
    Sleep(2 * page->FramePeriod());
    Sim().SetVariable("AIRSPEED SELECT INDICATED OR TRUE", 120);
    RunFrame();
    ASSERT_TRUE(WaitFor([&] { return images > before; }));
    const std::vector<uint8_t> moved = Displays().Image("gauge1", 1);
    EXPECT_EQ(moved.size(), 230400u);
    EXPECT_NE(moved, atRest);
    plugin.OnSimStop();
}

TEST_F(GaugePage, AFolderGaugeTakesItsTimeoutAndIsDrawnFromItsData) {
    GaugeElement element(kNewerGauge);
    element.node.SetAttribute(L"Timeout", L"0x64");
    OpenGaugePage* page = AddGaugePage(&element);
    EXPECT_FALSE(TraceHas(L"loading debug data"));
    EXPECT_EQ(page->FramePeriod(), 100u);
    EXPECT_GE(page->SimulatorVariables(), 3);

    Displays().Plug("gauge1", DisplayKind::Gauge);
    ASSERT_TRUE(plugin.InitializeOmnidisp());
    const std::vector<uint8_t> first = ShownFrame(page, "gauge1");
    ASSERT_EQ(first.size(), 230400u);

    plugin.OnSimStart();
    const int before = images;
    Sim().SetVariable("ELECTRICAL MASTER BATTERY", 1);
    Sim().SetVariable("AIRSPEED INDICATED", 150);
    RunFrame();
    ASSERT_TRUE(WaitFor([&] { return images > before; }));
    EXPECT_FLOAT_EQ(page->Evaluate(L"(A:Airspeed indicated,knots)"), 150.0f);
    EXPECT_NE(Displays().Image("gauge1", 1), first);
    plugin.OnSimStop();
}

TEST_F(GaugePage, SoftButtonsSendTheirBindingsAndLedsShowThem) {
    GaugeElement element(L"no-such-gauge.xml");
    element.Button(L"1", L"SWAP", L"COM_STBY_RADIO_SWAP")
        .Button(L"2", L"AP", L"AP_MASTER")
        .Button(L"2", L"GEAR", L"GEAR_TOGGLE")  // a second Id 2: ignored
        .Button(L"7", L"SEVEN", L"PAUSE_TOGGLE");  // no seventh button
    OpenGaugePage* page = AddGaugePage(&element);
    Displays().Plug("gauge1", DisplayKind::Gauge);
    ASSERT_TRUE(plugin.InitializeOmnidisp());
    EXPECT_EQ(Displays().Leds("gauge1", 1), (std::array<bool, 6>{true, true, false, false, false, false}));

    for (uint32_t bit = 0x20; bit <= 0x400; bit <<= 1) ASSERT_TRUE(Displays().Press("gauge1", bit));
    Displays().WaitIdle();
    EXPECT_EQ(Transmitted(), (std::vector<std::string>{"COM_STBY_RADIO_SWAP", "AP_MASTER"}));
    EXPECT_TRUE(TraceHas(L"CPage_OPTAL_Gauge::OnButtonPress(SoftButton_6)\n"));

    // The built-in gauge's Up and Down step its G:Var1 by script; they send nothing.
    ASSERT_TRUE(Displays().Press("gauge1", SoftButton_Up));
    ASSERT_TRUE(Displays().Press("gauge1", SoftButton_Up));
    ASSERT_TRUE(Displays().Press("gauge1", SoftButton_Down));
    Displays().WaitIdle();
    EXPECT_FLOAT_EQ(page->Evaluate(L"(G:Var1)"), -1.0f);
    EXPECT_EQ(Transmitted().size(), 2u);
}

TEST_F(GaugePage, AStoredGaugeNameOpensThePanelOnItsPageWhileSomePageShowsIt) {
    GaugeElement newer(kNewerGauge), older(kOlderGauge);
    OpenGaugePage* first = AddGaugePage(&newer);  // a gauge of the newer format has no name
    OpenGaugePage* second = AddGaugePage(&older);
    ASSERT_EQ(first->GaugeName(), L"");
    ASSERT_EQ(second->GaugeName(), L"Airspeed (older format)");
    // By the plugin's order the first panel would open on the first page and the second panel
    // on the second.
    plugin.StoreGaugeName(L"GP-A", second->GaugeName());
    plugin.StoreGaugeName(L"GP-B", L"A gauge taken out of the pages");
    Displays().Plug("gauge1", DisplayKind::Gauge, L"GP-A");
    Displays().Plug("gauge2", DisplayKind::Gauge, L"GP-B");
    ASSERT_TRUE(plugin.InitializeOmnidisp());
    // The first panel opens on its stored gauge's page and on no other; the second panel's gauge
    // is on no page, so the order decides.
    EXPECT_EQ(TakeAdded(), (std::vector<std::string>{"gauge1 page 1 added", "gauge1 page 2 added as active",
                                                     "gauge2 page 1 added", "gauge2 page 2 added as active"}));
    EXPECT_EQ(plugin.StoredGaugeName(L"GP-B"), second->GaugeName());

    // The user's page change is remembered for the panel.
    ASSERT_TRUE(Displays().PageNext("gauge1"));  // round the end, to page 1
    Displays().WaitIdle();
    EXPECT_EQ(Displays().ActivePage("gauge1"), std::optional<uint32_t>(1));
    EXPECT_EQ(plugin.StoredGaugeName(L"GP-A"), first->GaugeName());
}

// A frame is drawn whenever a value of the gauge changes; one that shows exactly what the last
// frame showed is not sent again. With the battery off the needle is hidden, so the airspeed moves
// no pixel.
TEST_F(GaugePage, AFrameThatShowsNothingNewIsNotSentAgain) {
    GaugeElement element(kNewerGauge);
    OpenGaugePage* page = AddGaugePage(&element);
    Displays().Plug("gauge1", DisplayKind::Gauge);
    ASSERT_TRUE(plugin.InitializeOmnidisp());
    ShownFrame(page, "gauge1");
    plugin.OnSimStart();
    // Once the page reads a value, the frame drawn from it is finished: the page draws and
    // publishes under the lock that reading takes.
    auto drawnWith = [&](float knots) {
        return WaitFor([&] { return page->Evaluate(L"(A:Airspeed indicated,knots)") == knots; });
    };
    Sim().SetVariable("ELECTRICAL MASTER BATTERY", 0);
    Sim().SetVariable("AIRSPEED INDICATED", 100);
    RunFrame();
    ASSERT_TRUE(drawnWith(100));
    const int before = page->Published();

    Sim().SetVariable("AIRSPEED INDICATED", 150);
    RunFrame();
    ASSERT_TRUE(drawnWith(150));
    EXPECT_EQ(page->Published(), before) << "the same picture was made the frame to send again";

    Sim().SetVariable("ELECTRICAL MASTER BATTERY", 1);
    RunFrame();
    ASSERT_TRUE(WaitFor([&] { return page->Published() > before; }));
    EXPECT_EQ(ShownFrame(page, "gauge1"), page->LastPublished());
    plugin.OnSimStop();
}

TEST_F(GaugePage, AnArrowScriptIsDrawnWithoutWaitingForNewSimulatorData) {
    GaugeElement element(L"no-such-gauge.xml");  // the built-in gauge: Up turns its knob
    OpenGaugePage* page = AddGaugePage(&element);
    Displays().Plug("gauge1", DisplayKind::Gauge);
    ASSERT_TRUE(plugin.InitializeOmnidisp());
    const std::vector<uint8_t> atRest = ShownFrame(page, "gauge1");
    plugin.OnSimStart();  // a steady cockpit: the simulator sends nothing

    const int before = page->Published();
    Sleep(2 * page->FramePeriod());  // the render thread sleeps until something new comes: the script must wake it
    ASSERT_TRUE(Displays().Press("gauge1", SoftButton_Up));
    ASSERT_TRUE(WaitFor([&] { return page->Published() > before; }));
    EXPECT_NE(ShownFrame(page, "gauge1"), atRest);
    plugin.OnSimStop();
}

TEST_F(GaugePage, AFrameIsDrawnOnTheRenderThreadAndAStopEndsItBetweenElementsWithoutHoldingUpData) {
    HeldClock& clock = heldClock;
    GaugeElement element(L"no-such-gauge.xml");  // the built-in gauge: four elements
    OpenGaugePage* page = AddGaugePage(&element, [this] { return heldClock.Read(); });
    Displays().Plug("gauge1", DisplayKind::Gauge);
    ASSERT_TRUE(plugin.InitializeOmnidisp());
    ShownFrame(page, "gauge1");
    EXPECT_NE(clock.FirstReader(), GetCurrentThreadId()) << "the first frame was drawn by the caller";
    const std::vector<float> block(static_cast<size_t>(page->SimulatorVariables()), 120.0f);
    const uint32_t bytes = static_cast<uint32_t>(block.size() * sizeof(float));

    plugin.OnSimStart();
    const int finished = page->Published();
    clock.HoldAt(3);  // the frame's start, its first element, then held before the second
    page->OnSimRecieveData(block.data(), bytes);
    ASSERT_TRUE(clock.WaitHeld());

    // The main thread's next data message is taken while the frame is still being drawn.
    std::atomic<bool> taken{false};
    std::thread data([&] {
        const std::vector<float> next(block.size(), 60.0f);
        page->OnSimRecieveData(next.data(), bytes);
        taken = true;
    });
    EXPECT_TRUE(WaitFor([&] { return taken.load(); }));
    // A stop ends the frame before its next element, without finishing it or killing the thread.
    std::thread stopper([&] { page->OnSimStop(); });
    EXPECT_TRUE(WaitFor([&] { return page->StopRequested(); }));
    clock.Release();
    stopper.join();
    data.join();
    EXPECT_FALSE(page->HasRenderThread());
    EXPECT_EQ(page->Published(), finished) << "the stopped frame was finished";
    EXPECT_FALSE(TraceHas(kNotStopped));

    // What the stopped frame was to show is drawn by the next render thread.
    plugin.OnSimStart();
    EXPECT_TRUE(WaitFor([&] { return page->Published() > finished; }));
    plugin.OnSimStop();
}

TEST_F(GaugePage, AGaugeWhoseFrameTakesTooLongGivesWayToTheBuiltInGauge) {
    // Every reading of the clock a second after the one before: the first frame of the folder
    // gauge has run past its time before its first element.
    GaugeElement element(kOlderGauge);
    OpenGaugePage* page = AddGaugePage(&element, [this] { return clockNow += 1000; });
    EXPECT_FALSE(TraceHas(L"loading debug data"));
    Displays().Plug("gauge1", DisplayKind::Gauge, L"GP-A");
    ASSERT_TRUE(plugin.InitializeOmnidisp());
    const std::vector<uint8_t> shown = ShownFrame(page, "gauge1");
    EXPECT_TRUE(TraceHas(L"CPage_OPTAL_Gauge::RenderFrame - a frame of the gauge \"Airspeed (older format)\" took "
                         L"1000 ms, more than the 500 ms a frame may take; the built-in gauge is shown in its place\n"));

    // The built-in gauge at rest, exactly as a page without a gauge file shows it.
    PngPixels expected;
    ASSERT_TRUE(ReadPngPixels(WinePath(NUVIK_SOURCE_DIR) + L"\\tests\\fixtures\\frames\\debug_at_rest.png", expected));
    ASSERT_EQ(shown.size(), 230400u);
    for (int row = 0; row < 240; ++row) {
        const auto sent = shown.begin() + (239 - row) * 960;
        ASSERT_TRUE(std::equal(sent, sent + 960, expected.bgr.begin() + row * 960)) << "picture row " << row;
    }
    // The panel still knows the page by the gauge it was set up with.
    EXPECT_EQ(plugin.StoredGaugeName(L"GP-A"), L"Airspeed (older format)");
    // The built-in gauge's images were read on the render thread.
    ExpectRenderStackWithinMargin(page, "the built-in gauge loaded in place of a refused one");

    // Its data now move the built-in gauge's needle.
    plugin.OnSimStart();
    const int before = page->Published();
    Sim().SetVariable("AIRSPEED SELECT INDICATED OR TRUE", 120);
    RunFrame();
    ASSERT_TRUE(WaitFor([&] { return page->Published() > before; }));
    EXPECT_FLOAT_EQ(page->Evaluate(L"(A:Airspeed select indicated or true,knots)"), 120.0f);
    plugin.OnSimStop();
}

TEST_F(GaugePage, OnSimStopEndsTheRenderThreadWhileFramesAreDrawnAndSent) {
    GaugeElement element(L"no-such-gauge.xml");
    element.node.SetAttribute(L"Timeout", L"1x1");  // a frame every millisecond
    OpenGaugePage* page = AddGaugePage(&element);
    Displays().Plug("gauge1", DisplayKind::Gauge);
    ASSERT_TRUE(plugin.InitializeOmnidisp());
    const size_t count = static_cast<size_t>(page->SimulatorVariables());
    ASSERT_GT(count, 0u);

    for (int round = 0; round < 2; ++round) {  // stopped, then started afresh
        plugin.OnSimStart();
        ASSERT_TRUE(page->HasRenderThread());
        std::atomic<bool> feeding{true};
        // New data all the time, and the panel's buttons running scripts under the render lock.
        std::thread feeder([&] {
            std::vector<float> block(count);
            for (int step = 0; feeding; ++step) {
                std::fill(block.begin(), block.end(), float(step % 2 ? 60 : 180));
                page->OnSimRecieveData(block.data(), uint32_t(block.size() * sizeof(float)));
                if (step % 8 == 0) Displays().Press("gauge1", SoftButton_Up);
                SwitchToThread();
            }
        });
        const int before = images;
        ASSERT_TRUE(WaitFor([&] { return images >= before + 5; }));
        plugin.OnSimStop();
        EXPECT_FALSE(page->HasRenderThread());
        feeding = false;
        feeder.join();
    }
    plugin.OnSimStop();  // nothing left to stop
    EXPECT_FALSE(TraceHas(kNotStopped));
}

// The engine's deepest recursion is the strict dialect's blocks nested in one token as long as
// the tokenizer keeps; the simulator's dialect nests elements as deep as the reader takes, with
// long scripts and large text. Each hostile gauge is drawn whole on a real render thread (an
// overflow would end the test program), shows what its plain twin shows, and leaves the thread's
// stack mostly unused.
TEST_F(GaugePage, TheDeepestGaugesTheEngineAcceptsAreDrawnOnTheRenderThreadWithinItsStack) {
    CTempFolder folder(L"hostile-gauges");
    const std::wstring art = GetDirectoryPart(GetProgramPath(), true) + L"examples\\airspeed-newer\\";
    for (const wchar_t* image : {L"Airspeed_Background.bmp", L"Airspeed_Needle.bmp"}) {
        ASSERT_TRUE(CopyFileW((art + image).c_str(), (folder / image).c_str(), FALSE)) << "no sample art";
    }

    // "els{" runs its block on a fresh condition, so each level costs the six characters of
    // "els{" and " }": the deepest nesting whose token the tokenizer keeps whole.
    const size_t levels = (kMaxGaugeTokenLength - 1) / 6;
    std::string nested = "2";
    for (size_t i = 0; i < levels; ++i) nested = "els{" + nested + " }";
    ASSERT_EQ(nested.size(), 6 * levels + 1);
    ASSERT_GT(nested.size() + 6, kMaxGaugeTokenLength) << "one level more would still be kept";

    // The simulator's dialect: elements nested as deep as the reader takes them, each shown by a
    // long script, the innermost a text whose value comes from another.
    const int depth = 32;
    std::string longScript;
    for (int i = 0; i < 5000; ++i) longScript += "1 ";
    std::string sum = "0";
    for (int i = 0; i < 5000; ++i) sum += " 1 +";
    std::string deepElements = "<Element><FloatPosition>10,60</FloatPosition>" + TextElement("%(" + sum + ")%!d!") + "</Element>";
    for (int i = 1; i < depth; ++i) {
        deepElements = "<Element><FloatPosition>0,0</FloatPosition><Visibility>" + longScript + "</Visibility>" +
                       deepElements + "</Element>";
    }
    const std::string flatElement =
        "<Element><FloatPosition>10,60</FloatPosition>" + TextElement("%(5000)%!d!") + "</Element>";

    struct Case {
        const wchar_t* file;
        std::string gauge;
        const wchar_t* dialect;
    };
    const Case cases[] = {
        {L"nested-blocks.xml", NewerGauge(NeedleTurnedBy(nested)), L"Default"},
        {L"plain-turn.xml", NewerGauge(NeedleTurnedBy("2")), L"Default"},
        {L"nested-elements.xml", NewerGauge(deepElements), L"Fsx"},
        {L"flat-element.xml", NewerGauge(flatElement), L"Fsx"},
    };
    std::vector<OpenGaugePage*> pages;
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFileBytes(folder / c.file, c.gauge));
        GaugeElement element((folder / c.file).c_str());
        element.node.SetAttribute(L"RootFolder", L"Absolute");
        element.node.SetAttribute(L"Dialect", c.dialect);
        pages.push_back(AddGaugePage(&element));
        ASSERT_FALSE(TraceHas(L"loading debug data")) << "not loaded: " << c.gauge.substr(0, 200);
    }
    EXPECT_FLOAT_EQ(pages[0]->Evaluate(std::wstring(nested.begin(), nested.end())), 2.0f);

    for (OpenGaugePage* page : pages) ASSERT_TRUE(WaitFor([&] { return page->Published() > 0; }));
    EXPECT_EQ(pages[0]->LastPublished(), pages[1]->LastPublished()) << "the nested blocks did not turn the needle";
    EXPECT_EQ(pages[2]->LastPublished(), pages[3]->LastPublished()) << "the nested elements did not show the text";
    ExpectRenderStackWithinMargin(pages[0], "blocks nested in one expression");
    ExpectRenderStackWithinMargin(pages[2], "elements nested with long scripts and text");
}
