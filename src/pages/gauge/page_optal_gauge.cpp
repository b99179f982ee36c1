#include "pages/gauge/page_optal_gauge.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "display/omnidisp_api.h"
#include "gauge/expression.h"
#include "gauge/gauge_event_list.h"
#include "gauge/gauge_simconnect.h"
#include "host/simconnect_context.h"
#include "host/trace_log.h"
#include "pages/gauge/gauge_package.h"
#include "pages/gauge/gauge_page_config.h"
#include "plugin/nuvik_flight_plugin.h"
#include "support/our_thread.h"
#include "support/xml_node.h"

namespace {

constexpr DWORD kRenderThreadStopMs = 10000;
const wchar_t* const kStillDrawing =
    L"NuvikFlightSimX.exe - RenderThread failed to stop in 10s - waiting for the element it draws\n";
constexpr size_t kMaxNarrowEventBytes = 259;

// The processor time the calling thread has used, in milliseconds. A frame is timed by it, not by
// the wall clock: on a loaded machine a thread waits for a processor for any length of time, and
// a good gauge must not be refused for that.
uint64_t ThreadProcessorMs() {
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return GetTickCount64();
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return (ticks(kernel) + ticks(user)) / 10000;  // 100-ns units
}

uint64_t WallMs() {
    static const int64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<uint64_t>(now.QuadPart / frequency * 1000 + now.QuadPart % frequency * 1000 / frequency);
}

bool IsGaugePanel(const GUID* type) { return type && IsEqualGUID(*type, kDeviceTypeGaugePanel); }

// The event name in the system's narrow code page, as the simulator takes it.
std::string NarrowEventName(const std::wstring& name) {
    char buffer[kMaxNarrowEventBytes + 1] = {};
    const int length = WideCharToMultiByte(CP_ACP, 0, name.c_str(), int(name.size()), buffer,
                                           int(kMaxNarrowEventBytes), nullptr, nullptr);
    return std::string(buffer, length > 0 ? size_t(length) : 0);
}

}  // namespace

CPage_OPTAL_Gauge::CPage_OPTAL_Gauge(uint32_t pageId, NuvikFlightPlugin* plugin)
    : IPage(pageId, plugin),
      m_stopEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_drawEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_frameTimer(ThreadProcessorMs, WallMs),
      m_variables(&GetSimConnectGaugeBinding()) {}

CPage_OPTAL_Gauge::~CPage_OPTAL_Gauge() {
    StopRenderThread();
    if (m_stopEvent) CloseHandle(m_stopEvent);
    if (m_drawEvent) CloseHandle(m_drawEvent);
}

void CPage_OPTAL_Gauge::OnSimInitialize(void* pvInitParams) {
    TraceMessage(L"CPage_OPTAL_Gauge::OnSimInitialize\n");
    SimConnectContext& context = GetSimConnectContext();
    m_defineid = context.NewDefinitionId();
    GetSimConnectTable().SimConnect_SetNotificationGroupPriority(context.hSimConnect, kClientEventGroup, 1);

    {
        std::lock_guard<std::mutex> hold(m_renderLock);
        m_variables.SetDefinitionId(m_defineid);
        LoadGauge(static_cast<const CXmlNode*>(pvInitParams));
        m_variables.CopyReceivedToWorking();
        m_gaugeName = m_renderer.Document().name;
        m_leds = LedStates(m_renderer.Document().buttonBindings);
        m_dirty = true;  // the first frame
        WakeRenderThread();  // one that runs already; a new one draws it first thing
    }
    // A slow first frame keeps only the render thread waiting, not the add-on's start.
    StartRenderThread();
}

void CPage_OPTAL_Gauge::LoadGauge(const CXmlNode* element) {
    bool loaded = false;
    if (element) {
        m_framePeriod = static_cast<DWORD>(FramePeriodFrom(element->GetAttribute(L"Timeout")));
        std::wstring path;
        std::wstring tempFolder;
        bool unknownDialect = false;
        const GaugeDialect dialect = DialectFrom(element->GetAttribute(L"Dialect"), &unknownDialect);
        if (unknownDialect) {
            TraceMessage(L"CPage_OPTAL_Gauge::OnSimInitialize - Dialect \"%s\" is none of Default and Fsx; the "
                         L"default dialect reads the gauge\n",
                         element->GetAttribute(L"Dialect")->c_str());
        }
        if (ResolveGaugeFile(element, &path, &tempFolder)) {
            loaded = m_renderer.LoadFromFile(m_variables, path, dialect);
            for (size_t i = 0; i < element->ChildCount(); ++i) {
                if (IsButtonElement(*element->Child(i))) AddButtonBinding(*element->Child(i));
            }
        }
        // A package's unpacked files are needed only while the gauge loads, loaded or not.
        if (!tempFolder.empty()) DeleteFolderTree(tempFolder);
    }
    if (!loaded) {
        TraceMessage(L"m_renderer.LoadFromFile failed or pvInitParams was NULL - loading debug data\n");
        m_renderer.LoadDebugGauge(m_variables);
    }
}

void CPage_OPTAL_Gauge::AddButtonBinding(const CXmlNode& element) {
    std::optional<SoftButtonBinding> binding = ReadButtonBinding(element);
    std::vector<SoftButtonBinding>& bindings = m_renderer.Document().buttonBindings;
    if (!binding || FindBinding(bindings, binding->id)) return;  // the first binding of an id wins
    binding->clientEventId =
        static_cast<int32_t>(GetSimConnectContext().MapClientEvent(NarrowEventName(binding->eventName).c_str()));
    bindings.push_back(std::move(*binding));
}

bool CPage_OPTAL_Gauge::AddToDevice(DisplayDeviceHandle device, bool activate, bool* activated) {
    TraceMessage(L"CPage_OPTAL_Gauge::AddToDevice\n");
    const OmnidispTable& table = GetOmnidispTable();
    GUID type = {};
    const HRESULT typeResult = CallOmnidisp(table, &OmnidispTable::Omnidisp_GetDeviceType, device, &type);
    // A panel that last showed a gauge opens on that gauge, whichever page the order would pick.
    const std::wstring stored = m_plugin ? m_plugin->GetGaugeName(device) : std::wstring();
    // A name that no page shows any more (its gauge was taken out, or its page shows the
    // built-in gauge) leaves the order to decide, or the panel would open on no page at all.
    if (!stored.empty() && m_plugin->IsGaugeShown(stored)) activate = stored == m_gaugeName;
    TraceResult(typeResult, L"CPage_OPTAL_Gauge::AddToDevice - Omnidisp_GetDeviceType");
    if (FAILED(typeResult) || !IsGaugePanel(&type)) return false;
    const HRESULT added =
        CallOmnidisp(table, &OmnidispTable::Omnidisp_AddPage, device, DWORD{m_pageId}, DWORD{activate ? 1u : 0u});
    TraceResult(added, L"CPage_OPTAL_Gauge::AddToDevice - Omnidisp_AddPage");
    if (FAILED(added)) return false;
    {
        std::lock_guard<std::mutex> hold(m_firstFrameLock);
        if (!m_firstFrameDone) m_awaitingFirstFrame.emplace_back(device, type);
    }
    SendToDevice(device, &type);
    SendLedsToDevice(device, &type);
    if (activate && m_plugin) m_plugin->SetGaugeName(device, m_gaugeName);
    if (activated) *activated = activate;
    return true;
}

void CPage_OPTAL_Gauge::OnPageActivated(DisplayDeviceHandle device) {
    TraceMessage(L"CPage_OPTAL_Gauge::OnPageActivated\n");
    if (m_plugin) m_plugin->SetGaugeName(device, m_gaugeName);
}

void CPage_OPTAL_Gauge::SendToDevice(DisplayDeviceHandle device, const GUID* deviceType) {
    const OmnidispTable& table = GetOmnidispTable();
    if (!IsGaugePanel(deviceType)) return;
    {
        // Until the first frame is finished there is nothing to show; it follows once it is.
        std::lock_guard<std::mutex> hold(m_firstFrameLock);
        if (!m_firstFrameDone) return;
    }
    try {
        m_frame.WithFrame([&](const uint8_t* pixels, DWORD size) {
            const HRESULT result = CallOmnidisp(table, &OmnidispTable::Omnidisp_SetImage, device, DWORD{m_pageId},
                                                DWORD{0}, size, static_cast<const BYTE*>(pixels));
            if (FAILED(result)) TraceResult(result, L"CPage_OPTAL_Gauge::SendToDevice - Omnidisp_SetImage");
        });
    } catch (...) {
        OutputDebugStringW(L"Exception caught on SetImage\n");
    }
}

void CPage_OPTAL_Gauge::SendLedsToDevice(DisplayDeviceHandle device, const GUID* deviceType) {
    const OmnidispTable& table = GetOmnidispTable();
    if (!IsGaugePanel(deviceType)) return;
    for (DWORD led = 1; led <= kNumberedSoftButtons; ++led) {
        const HRESULT result = CallOmnidisp(table, &OmnidispTable::Omnidisp_SetLed, device, DWORD{m_pageId}, led,
                                            DWORD{m_leds[led - 1] ? 1u : 0u});
        TraceResult(result, L"CPage_OPTAL_Gauge::SendToDevice - Omnidisp_SetLed");
    }
}

void CPage_OPTAL_Gauge::OnSimStart() {
    RequestGaugeData(m_pageId, m_defineid);
    m_dataRequested = true;
    StartRenderThread();
}

void CPage_OPTAL_Gauge::OnSimStop() { StopRenderThread(); }

void CPage_OPTAL_Gauge::StartRenderThread() {
    if (m_renderThread) return;
    m_stopping = false;
    ResetEvent(m_stopEvent);
    {
        std::lock_guard<std::mutex> data(m_dataLock);
        m_renderIdle = false;
    }
    m_renderThread = StartOurThread(L"gauge render", kRenderThreadStack, RenderThread, this);
}

void CPage_OPTAL_Gauge::StopRenderThread() {
    if (!m_renderThread) return;
    m_stopping = true;
    SetEvent(m_stopEvent);
    if (WaitForSingleObject(m_renderThread, kRenderThreadStopMs) == WAIT_TIMEOUT) {
        // Killing the thread could leave a lock held for ever, the heap's among them. It stops
        // as soon as the element it is drawing is done.
        OutputDebugStringW(kStillDrawing);
        TraceMessage(kStillDrawing);
        WaitForSingleObject(m_renderThread, INFINITE);
    }
    CloseHandle(m_renderThread);
    m_renderThread = nullptr;
}

void CPage_OPTAL_Gauge::OnSimRecieveData(const void* data, uint32_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    bool wake = false;
    {
        std::lock_guard<std::mutex> hold(m_dataLock);
        if (bytes) {
            m_receivedData.assign(bytes, bytes + size);
        } else {
            m_receivedData.clear();
        }
        m_dataWaiting = true;
        wake = std::exchange(m_renderIdle, false);
    }
    // Only a thread that waits is woken: data that come while it draws, or while it waits out
    // the frame period, are taken by its next frame without a wake of their own.
    if (wake) SetEvent(m_drawEvent);
}

void CPage_OPTAL_Gauge::WakeRenderThread() {
    bool wake = false;
    {
        std::lock_guard<std::mutex> hold(m_dataLock);
        m_drawAsked = true;
        wake = std::exchange(m_renderIdle, false);
    }
    if (wake) SetEvent(m_drawEvent);
}

DWORD WINAPI CPage_OPTAL_Gauge::RenderThread(void* page) {
    static_cast<CPage_OPTAL_Gauge*>(page)->RenderLoop();
    return 0;
}

// A frame is drawn as soon as there is something new, and the next one no sooner than a frame
// period later; with nothing new the thread sleeps until something comes.
void CPage_OPTAL_Gauge::RenderLoop() {
    for (;;) {
        const PendingFrame frame = DrawPendingFrame();
        if (frame == PendingFrame::None) {
            if (!WaitForSomethingToDraw()) return;
            continue;
        }
        if (frame == PendingFrame::DrawnNew) {
            std::vector<std::pair<DisplayDeviceHandle, GUID>> awaiting;
            {
                std::lock_guard<std::mutex> hold(m_firstFrameLock);
                m_firstFrameDone = true;
                awaiting.swap(m_awaitingFirstFrame);
            }
            if (m_plugin) m_plugin->UpdatePageOnDevices(this);
            for (const auto& [device, type] : awaiting) SendToDevice(device, &type);
        }
        // Also after a frame that showed nothing new: data that keep changing what the picture
        // does not show would otherwise have a frame drawn for each of them.
        if (WaitForSingleObject(m_stopEvent, m_framePeriod) != WAIT_TIMEOUT) return;
    }
}

bool CPage_OPTAL_Gauge::WaitForSomethingToDraw() {
    {
        std::lock_guard<std::mutex> hold(m_dataLock);
        if (m_dataWaiting || m_drawAsked) return !m_stopping;  // came after the frame began
        m_renderIdle = true;
    }
    const HANDLE events[] = {m_stopEvent, m_drawEvent};
    return WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1;
}

CPage_OPTAL_Gauge::PendingFrame CPage_OPTAL_Gauge::DrawPendingFrame() {
    std::lock_guard<std::mutex> hold(m_renderLock);
    bool taken = false;
    {
        std::lock_guard<std::mutex> data(m_dataLock);
        m_drawAsked = false;  // what it asked for is in m_dirty, read below under the render lock
        if (m_dataWaiting) {
            m_takenData.swap(m_receivedData);
            m_dataWaiting = false;
            taken = true;
        }
    }
    // Only the latest block counts: each holds every value of the gauge.
    if (taken && m_variables.ReceiveValues(m_takenData.data(), m_takenData.size())) m_dirty = true;
    if (!m_dirty) return PendingFrame::None;
    m_variables.CopyReceivedToWorking();
    m_dirty = false;
    uint64_t tookMs = 0;
    FrameOutcome outcome = RenderFrame(&tookMs);
    if (outcome == FrameOutcome::OverBudget) {
        RefuseGauge(tookMs);
        outcome = RenderFrame(&tookMs);
    }
    if (outcome == FrameOutcome::Stopped) {
        m_dirty = true;  // the next render thread draws it
        return PendingFrame::None;
    }
    return outcome == FrameOutcome::Finished ? PendingFrame::DrawnNew : PendingFrame::Drawn;
}

CPage_OPTAL_Gauge::FrameOutcome CPage_OPTAL_Gauge::RenderFrame(uint64_t* tookMs) {
    // What the check before each element needs, behind one pointer: the renderer's callback then
    // fits in a std::function without an allocation of its own each frame.
    struct BudgetCheck {
        CPage_OPTAL_Gauge* page;
        uint64_t* tookMs;
        bool overBudget;
        bool Within() const { return page->m_refused || page->m_frameTimer.Within(kFrameTimeBudgetMs, tookMs); }
    } check{this, tookMs, false};
    m_frameTimer.Start();
    const bool finished = m_renderer.Render(m_frame.Canvas(), [&check] {
        if (check.page->m_stopping) return false;
        check.overBudget = !check.Within();
        return !check.overBudget;
    });
    if (!finished) return check.overBudget ? FrameOutcome::OverBudget : FrameOutcome::Stopped;
    if (!check.Within()) return FrameOutcome::OverBudget;  // its last element, or the labels
    return m_frame.Publish() ? FrameOutcome::Finished : FrameOutcome::Unchanged;
}

void CPage_OPTAL_Gauge::RefuseGauge(uint64_t tookMs) {
    TraceMessage(L"CPage_OPTAL_Gauge::RenderFrame - a frame of the gauge \"%s\" took %u ms, more than the %u ms a "
                 L"frame may take; the built-in gauge is shown in its place\n",
                 m_gaugeName.c_str(), static_cast<unsigned>(std::min<uint64_t>(tookMs, UINT32_MAX)),
                 static_cast<unsigned>(kFrameTimeBudgetMs));
    m_refused = true;
    // What the gauge left half drawn goes too; the page's button bindings stay.
    m_renderer.Document().elements.clear();
    m_renderer.LoadDebugGauge(m_variables);
    m_frame.Canvas() = NewGaugeFrame();
    // The built-in gauge's variables joined the definition and every value started again at 0:
    // asked again, the simulator sends the whole block once more.
    if (m_dataRequested) RequestGaugeData(m_pageId, m_defineid);
    m_variables.CopyReceivedToWorking();
}

void CPage_OPTAL_Gauge::OnButtonPress(uint32_t buttons) {
    // Events go out once the gauge is released, in the order the buttons asked for them.
    std::vector<std::pair<uint32_t, uint32_t>> events;
    {
        std::lock_guard<std::mutex> hold(m_renderLock);
        const GaugeDocument& document = m_renderer.Document();
        for (const SoftButtonStep& step : DecideSoftButtons(buttons, document.arrowPairs, document.buttonBindings)) {
            TraceMessage(step.trace);
            if (step.action) RunAction(*step.action, events);
            if (step.binding) events.emplace_back(static_cast<uint32_t>(step.binding->clientEventId), 0u);
        }
    }
    for (const auto& [id, data] : events) TransmitGaugeEvent(id, data);
}

void CPage_OPTAL_Gauge::RunAction(const GaugeAction& action, std::vector<std::pair<uint32_t, uint32_t>>& events) {
    switch (DecideAction(action)) {
    case GaugeActionKind::SendEvent:
        events.emplace_back(static_cast<uint32_t>(action.clientEventId), 0u);
        break;
    case GaugeActionKind::RunScript: {
        // The events the script asks for carry the value it popped as their data.
        GaugeEventList asked;
        GaugeExpressionContext context{&m_variables, false, &asked};
        EvaluateGaugeExpression(action.dialect, context, action.script);
        for (const auto& [name, data] : asked.events) {
            events.emplace_back(GetSimConnectContext().MapClientEvent(NarrowEventName(name).c_str()),
                                ClientEventData(data));
        }
        // What the script changed shows at once, not only when the simulator's values next change.
        m_dirty = true;
        WakeRenderThread();
        break;
    }
    case GaugeActionKind::Nothing:
        break;
    }
}
