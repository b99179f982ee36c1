#include "pages/gauge/page_optal_gauge.h"

#include <array>
#include <string>

#include "display/omnidisp_api.h"
#include "gauge/expression.h"
#include "gauge/gauge_event_list.h"
#include "gauge/gauge_simconnect.h"
#include "host/simconnect_context.h"
#include "host/trace_log.h"
#include "pages/gauge/gauge_package.h"
#include "pages/gauge/gauge_page_config.h"
#include "plugin/nuvik_flight_plugin.h"
#include "support/xml_node.h"

namespace {

constexpr DWORD kRenderThreadStopMs = 10000;
constexpr size_t kMaxNarrowEventBytes = 259;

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
      m_variables(&GetSimConnectGaugeBinding()) {}

CPage_OPTAL_Gauge::~CPage_OPTAL_Gauge() {
    StopRenderThread();
    if (m_stopEvent) CloseHandle(m_stopEvent);
}

void CPage_OPTAL_Gauge::OnSimInitialize(void* pvInitParams) {
    TraceMessage(L"CPage_OPTAL_Gauge::OnSimInitialize\n");
    SimConnectContext& context = GetSimConnectContext();
    m_defineid = context.NewDefinitionId();
    GetSimConnectTable().SimConnect_SetNotificationGroupPriority(context.hSimConnect, kClientEventGroup, 1);

    std::lock_guard<std::mutex> hold(m_renderLock);
    m_variables.SetDefinitionId(m_defineid);
    const auto* element = static_cast<const CXmlNode*>(pvInitParams);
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
    m_variables.CopyReceivedToWorking();
    RenderFrame();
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
    if (!stored.empty()) activate = stored == m_renderer.Document().name;
    TraceResult(typeResult, L"CPage_OPTAL_Gauge::AddToDevice - Omnidisp_GetDeviceType");
    if (FAILED(typeResult) || !IsGaugePanel(&type)) return false;
    const HRESULT added =
        CallOmnidisp(table, &OmnidispTable::Omnidisp_AddPage, device, DWORD{m_pageId}, DWORD{activate ? 1u : 0u});
    TraceResult(added, L"CPage_OPTAL_Gauge::AddToDevice - Omnidisp_AddPage");
    if (FAILED(added)) return false;
    SendToDevice(device, &type);
    SendLedsToDevice(device, &type);
    if (activate && m_plugin) m_plugin->SetGaugeName(device, m_renderer.Document().name);
    if (activated) *activated = activate;
    return true;
}

void CPage_OPTAL_Gauge::OnPageActivated(DisplayDeviceHandle device) {
    TraceMessage(L"CPage_OPTAL_Gauge::OnPageActivated\n");
    if (m_plugin) m_plugin->SetGaugeName(device, m_renderer.Document().name);
}

void CPage_OPTAL_Gauge::SendToDevice(DisplayDeviceHandle device, const GUID* deviceType) {
    const OmnidispTable& table = GetOmnidispTable();
    if (!IsGaugePanel(deviceType)) return;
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
    // The bindings are fixed once the page is set up, so no lock is needed to read them.
    const std::array<bool, kNumberedSoftButtons> leds = LedStates(m_renderer.Document().buttonBindings);
    for (DWORD led = 1; led <= kNumberedSoftButtons; ++led) {
        const HRESULT result = CallOmnidisp(table, &OmnidispTable::Omnidisp_SetLed, device, DWORD{m_pageId}, led,
                                            DWORD{leds[led - 1] ? 1u : 0u});
        TraceResult(result, L"CPage_OPTAL_Gauge::SendToDevice - Omnidisp_SetLed");
    }
}

void CPage_OPTAL_Gauge::OnSimStart() {
    RequestGaugeData(m_pageId, m_defineid);
    if (m_renderThread) return;
    m_renderThread = CreateThread(nullptr, 0, RenderThread, this, 0, nullptr);
}

void CPage_OPTAL_Gauge::OnSimStop() { StopRenderThread(); }

void CPage_OPTAL_Gauge::StopRenderThread() {
    if (!m_renderThread) return;
    SetEvent(m_stopEvent);
    if (WaitForSingleObject(m_renderThread, kRenderThreadStopMs) == WAIT_TIMEOUT) {
        OutputDebugStringW(L"NuvikFlightSimX.exe - RenderThread failed to stop in 10s - Terminating it\n");
        TraceMessage(L"NuvikFlightSimX.exe - RenderThread failed to stop in 10s - Terminating it\n");
        TerminateThread(m_renderThread, 1);
    }
    CloseHandle(m_renderThread);
    m_renderThread = nullptr;
}

void CPage_OPTAL_Gauge::OnSimRecieveData(const void* data, uint32_t size) {
    std::lock_guard<std::mutex> hold(m_renderLock);
    if (m_variables.ReceiveValues(data, size)) m_dirty = true;
}

DWORD WINAPI CPage_OPTAL_Gauge::RenderThread(void* page) {
    static_cast<CPage_OPTAL_Gauge*>(page)->RenderLoop();
    return 0;
}

void CPage_OPTAL_Gauge::RenderLoop() {
    while (WaitForSingleObject(m_stopEvent, m_framePeriod) == WAIT_TIMEOUT) {
        {
            std::lock_guard<std::mutex> hold(m_renderLock);
            if (!m_dirty) continue;
            m_variables.CopyReceivedToWorking();
            m_dirty = false;
            RenderFrame();
        }
        if (m_plugin) m_plugin->UpdatePageOnDevices(this);
    }
}

void CPage_OPTAL_Gauge::RenderFrame() {
    m_renderer.Render(m_frame.Canvas());
    m_frame.Publish();
}

void CPage_OPTAL_Gauge::OnButtonPress(uint32_t buttons) {
    const GaugeDocument& document = m_renderer.Document();
    for (const SoftButtonStep& step : DecideSoftButtons(buttons, document.arrowPairs, document.buttonBindings)) {
        TraceMessage(step.trace);
        if (step.action) RunAction(*step.action);
        if (step.binding) TransmitGaugeEvent(static_cast<uint32_t>(step.binding->clientEventId));
    }
}

void CPage_OPTAL_Gauge::RunAction(const GaugeAction& action) {
    switch (DecideAction(action)) {
    case GaugeActionKind::SendEvent:
        TransmitGaugeEvent(static_cast<uint32_t>(action.clientEventId));
        break;
    case GaugeActionKind::RunScript: {
        // The result is not used; what the script stores shows with the next frame that new
        // simulator data bring about. The events it asks for go out once the render lock is
        // released, in the order asked, each with the value it popped as its data.
        GaugeEventList asked;
        {
            std::lock_guard<std::mutex> hold(m_renderLock);
            GaugeExpressionContext context{&m_variables, false, &asked};
            EvaluateGaugeExpression(action.dialect, context, action.script);
        }
        for (const auto& [name, data] : asked.events) {
            const uint32_t id = GetSimConnectContext().MapClientEvent(NarrowEventName(name).c_str());
            TransmitGaugeEvent(id, ClientEventData(data));
        }
        break;
    }
    case GaugeActionKind::Nothing:
        break;
    }
}
