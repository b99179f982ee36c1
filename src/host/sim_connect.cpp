#include "host/sim_connect.h"

#include <cstring>
#include <string>

#include "host/quit_event.h"
#include "host/simconnect_context.h"
#include "host/trace_log.h"
#include "installer/command_line.h"

namespace {

LRESULT CALLBACK MessageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (create && create->lpCreateParams) {
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        return 0;
    }
    auto* owner = reinterpret_cast<ISimConnect*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (owner && owner->OnWindowMessage(message, wParam, lParam)) return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

// Copies the leading part of a message into its layout; false when the message is shorter.
template <typename Layout>
bool ReadLayout(const SIMCONNECT_RECV& message, DWORD size, Layout& layout) {
    if (size < sizeof(Layout)) return false;
    std::memcpy(&layout, &message, sizeof(Layout));
    return true;
}

enum WaitIndex : DWORD { kSimConnectSignalled = WAIT_OBJECT_0, kQuitSignalled, kInputWaiting };

}  // namespace

bool ISimConnect::InitSimConnect() {
    SimConnectContext& context = GetSimConnectContext();
    const SimConnectTable& sim = GetSimConnectTable();

    HRESULT result = sim.SimConnect_Open(&context.hSimConnect, kSimConnectClientName, nullptr, 0,
                                         m_hSimConnectEvent, m_configIndex);
    TraceResult(result, L"ISimConnect::InitSimConnect - SimConnect_Open");
    if (FAILED(result)) return false;

    struct Subscription {
        DWORD id;
        const char* name;
        const wchar_t* traceName;
    };
    static const Subscription kSubscriptions[] = {
        {SimStart, "SimStart", L"ISimConnect::InitSimConnect - SimConnect_SubscribeToSystemEvent(Start)"},
        {SimStop, "SimStop", L"ISimConnect::InitSimConnect - SimConnect_SubscribeToSystemEvent(Stop)"},
        {SimPaused, "Paused", L"ISimConnect::InitSimConnect - SimConnect_SubscribeToSystemEvent(Paused)"},
        {SimUnpaused, "Unpaused", L"ISimConnect::InitSimConnect - SimConnect_SubscribeToSystemEvent(Unpaused)"},
        {AircraftLoaded, "AircraftLoaded",
         L"ISimConnect::InitSimConnect - SimConnect_SubscribeToSystemEvent(AircraftLoaded)"},
    };
    for (const Subscription& subscription : kSubscriptions) {
        result = sim.SimConnect_SubscribeToSystemEvent(context.hSimConnect, subscription.id, subscription.name);
        TraceResult(result, subscription.traceName);
        if (FAILED(result)) {
            // The next attempt opens a new connection: this one would otherwise stay open for
            // every retry of a forced run. What it signalled (its OPEN) is gone with it, and
            // would only wake the loop for another attempt at once, again and again: the next
            // one waits for the loop's time-out, as when the simulator is away.
            CloseConnection(L"ISimConnect::InitSimConnect - SimConnect_Close");
            return false;
        }
    }
    return true;
}

void ISimConnect::CloseConnection(const wchar_t* traceName) {
    TraceResult(GetSimConnectTable().SimConnect_Close(GetSimConnectContext().hSimConnect), traceName);
    GetSimConnectContext().hSimConnect = nullptr;
    // A message the closed connection signalled would only wake the loop for nothing.
    ResetEvent(m_hSimConnectEvent);
}

bool ISimConnect::Run(HINSTANCE moduleInstance) {
    const CommandLineOptions options = ParseCommandLine();
    m_configIndex = options.configIndex;
    m_outliveSimulator = options.force;
    m_simulatorQuit = false;
    if (m_configIndex != 0) {
        TraceMessage(L"ISimConnect::Run - SimConnect.cfg section %u\n", static_cast<unsigned>(m_configIndex));
    }

    m_hQuitEvent = CreateEventW(nullptr, TRUE, FALSE, kQuitEventName);
    if (!m_hQuitEvent) return false;
    m_hSimConnectEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!m_hSimConnectEvent) {
        CloseHandle(m_hQuitEvent);
        m_hQuitEvent = nullptr;
        return false;
    }

    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MessageWindowProc;
    windowClass.hInstance = moduleInstance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kMessageWindowClass;
    RegisterClassExW(&windowClass);  // a class left registered by an earlier run is as good

    m_hWnd = CreateWindowExW(0, kMessageWindowClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, moduleInstance,
                             this);
    if (IsWindow(m_hWnd) == TRUE) {
        bool connected = false;
        bool shutDown = false;  // true: the connection was made and must be taken down in order
        const HANDLE waitList[2] = {m_hSimConnectEvent, m_hQuitEvent};

        // One connection attempt; false when the loop must end (without force, the first
        // failure ends the add-on; a failed OnInitialize shuts down what was set up).
        auto attempt = [&]() -> bool {
            if (InitSimConnect()) {
                connected = true;
                if (!OnInitialize()) {
                    shutDown = true;
                    return false;
                }
            }
            return !(options.run && !options.force && !connected);
        };

        bool running = true;
        while (running) {
            if (!connected && !attempt()) break;
            const DWORD wait = MsgWaitForMultipleObjects(2, waitList, FALSE, 1000, QS_ALLINPUT);
            switch (wait) {
                case kSimConnectSignalled:
                    if (connected) {
                        GetSimConnectTable().SimConnect_CallDispatch(GetSimConnectContext().hSimConnect,
                                                                     &ISimConnect::OnSimConnectData, this);
                        if (m_simulatorQuit) {
                            // Forced run: everything set up for this connection goes with it, and
                            // the next attempt comes at the loop's time-out.
                            m_simulatorQuit = false;
                            OnFinalize();
                            CloseConnection(L"ISimConnect::CleanupSimConnect - SimConnect_Close");
                            connected = false;
                            TraceMessage(L"ISimConnect::Run - the simulator quit; waiting for it to start again\n");
                        }
                    } else if (!attempt()) {
                        running = false;
                    }
                    break;
                case kQuitSignalled:
                    shutDown = connected;
                    running = false;
                    break;
                case kInputWaiting: {
                    MSG message;
                    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                        TranslateMessage(&message);
                        DispatchMessageW(&message);
                    }
                    break;
                }
                default:
                    break;
            }
        }

        if (shutDown) {
            StopTransition();
            OnFinalize();
            CloseConnection(L"ISimConnect::CleanupSimConnect - SimConnect_Close");
        }
    }

    // The window goes with the loop: it holds this object, which may not outlive the return.
    if (m_hWnd) {
        DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
    }
    CloseHandle(m_hSimConnectEvent);
    CloseHandle(m_hQuitEvent);
    m_hSimConnectEvent = nullptr;
    m_hQuitEvent = nullptr;
    return false;
}

void ISimConnect::StartTransition() {
    if (m_simStopped != 0) {
        OnSimStart();
        m_simStopped = 0;
    }
}

void ISimConnect::StopTransition() {
    if (m_simStopped != 1) {
        OnSimStop();
        m_simStopped = 1;
    }
}

void CALLBACK ISimConnect::OnSimConnectData(SIMCONNECT_RECV* message, DWORD size, void* context) {
    if (!message || !context) return;
    static_cast<ISimConnect*>(context)->DispatchMessageRecord(*message, size);
}

void ISimConnect::DispatchMessageRecord(const SIMCONNECT_RECV& message, DWORD size) {
    switch (message.dwID) {
        case SIMCONNECT_RECV_ID_OPEN:
            TraceMessage(L"ISimConnect::OnSimConnectData(): SIMCONNECT_RECV_ID_OPEN\n");
            StartTransition();
            break;
        case SIMCONNECT_RECV_ID_QUIT:
            TraceMessage(L"ISimConnect::OnSimConnectData(): SIMCONNECT_RECV_ID_QUIT\n");
            StopTransition();
            if (m_outliveSimulator) {
                m_simulatorQuit = true;
            } else {
                SetEvent(m_hQuitEvent);
            }
            break;
        case SIMCONNECT_RECV_ID_EVENT: {
            SIMCONNECT_RECV_EVENT event;
            if (!ReadLayout(message, size, event)) break;
            switch (event.uEventID) {
                case SimStart:
                    TraceMessage(L"ISimConnect::OnSimConnectData(): SIMCONNECT_RECV_ID_EVENT: SimEvents::SimStart\n");
                    StartTransition();
                    break;
                case SimStop:
                    TraceMessage(L"ISimConnect::OnSimConnectData(): SIMCONNECT_RECV_ID_EVENT: SimEvents::SimStop\n");
                    StopTransition();
                    break;
                case SimPaused:
                    TraceMessage(L"ISimConnect::OnSimConnectData(): SIMCONNECT_RECV_ID_EVENT: SimEvents::SimPaused\n");
                    StopTransition();
                    break;
                case SimUnpaused:
                    TraceMessage(
                        L"ISimConnect::OnSimConnectData(): SIMCONNECT_RECV_ID_EVENT: SimEvents::SimUnpaused\n");
                    StartTransition();
                    break;
                default:  // client events of group 3 come back here too
                    break;
            }
            break;
        }
        case SIMCONNECT_RECV_ID_EVENT_FILENAME: {
            SIMCONNECT_RECV_EVENT_FILENAME event;
            if (!ReadLayout(message, size, event) || event.event.uEventID != AircraftLoaded) break;
            // The simulator fills the name's field; a name without its end is cut at the field's end.
            const std::string file(event.szFileName, strnlen(event.szFileName, sizeof event.szFileName));
            OnAircraftLoaded(file.c_str());
            break;
        }
        case SIMCONNECT_RECV_ID_ENUMERATE_INPUT_EVENTS:
            OnInputEventPage(reinterpret_cast<const uint8_t*>(&message), size);
            break;
        case SIMCONNECT_RECV_ID_EXCEPTION: {
            SIMCONNECT_RECV_EXCEPTION exception;
            if (!ReadLayout(message, size, exception)) break;
            TraceMessage(L"ISimConnect::OnSimConnectData(): SIMCONNECT_RECV_ID_EXCEPTION: %u (send id %u, index %u)\n",
                         static_cast<unsigned>(exception.dwException), static_cast<unsigned>(exception.dwSendID),
                         static_cast<unsigned>(exception.dwIndex));
            break;
        }
        case SIMCONNECT_RECV_ID_SIMOBJECT_DATA: {
            // A record shorter than its header carries no data; handing on size - 40 would wrap around.
            if (size < kSimObjectDataHeaderBytes) break;
            const auto* bytes = reinterpret_cast<const uint8_t*>(&message);
            DWORD requestId = 0;
            std::memcpy(&requestId, bytes + offsetof(SIMCONNECT_RECV_SIMOBJECT_DATA, dwRequestID), sizeof requestId);
            OnSimData(requestId, bytes + kSimObjectDataHeaderBytes, size - kSimObjectDataHeaderBytes);
            break;
        }
        default:
            TraceMessage(L"ISimConnect::OnSimConnectData(): Unused SimEvent: %d\n", message.dwID);
            break;
    }
}
