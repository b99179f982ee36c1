// ISimConnect: the run loop of the add-on. It owns the quit event, the SimConnect event and
// the message-only window, keeps the connection open, and turns SimConnect's messages into
// calls of its virtual operations, all on the thread that called Run.
#pragma once

#include <windows.h>

#include <cstdint>

#include "host/simconnect_api.h"

class ISimConnect {
public:
    ISimConnect() = default;
    ISimConnect(const ISimConnect&) = delete;
    ISimConnect& operator=(const ISimConnect&) = delete;
    virtual ~ISimConnect() = default;

    virtual bool OnInitialize() = 0;  // false shuts the loop down at once
    virtual void OnFinalize() = 0;
    virtual void OnSimStart() = 0;
    virtual void OnSimStop() = 0;
    virtual void OnSimData(uint32_t requestId, const void* data, uint32_t size) = 0;
    virtual bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;  // true = handled
    // The simulator loaded an aircraft: its file, as the simulator names it (never null).
    virtual void OnAircraftLoaded(const char* aircraftFile) = 0;
    // One page of the user aircraft's input events, the whole message as it came.
    virtual void OnInputEventPage(const uint8_t* message, uint32_t size) = 0;

    // Returns when the add-on ends; false on every path, an orderly shutdown included.
    bool Run(HINSTANCE moduleInstance);

    static void CALLBACK OnSimConnectData(SIMCONNECT_RECV* message, DWORD size, void* context);

protected:
    bool InitSimConnect();
    // Closes the connection and forgets it; the trace names the step that closed it.
    void CloseConnection(const wchar_t* traceName);

    HANDLE m_hSimConnectEvent = nullptr;
    HANDLE m_hQuitEvent = nullptr;
    HWND m_hWnd = nullptr;
    int32_t m_simStopped = 1;  // 1 while stopped or paused, 0 while the simulation runs
    uint32_t m_configIndex = 0;  // section of SimConnect.cfg to connect through (-c)
    // With force the add-on outlives the simulator: its QUIT shuts the connection down in order
    // and the loop waits for the simulator to start again, instead of ending.
    bool m_outliveSimulator = false;
    bool m_simulatorQuit = false;  // a QUIT arrived that the loop has yet to act on

private:
    void StartTransition();
    void StopTransition();
    void DispatchMessageRecord(const SIMCONNECT_RECV& message, DWORD size);
};

// Window class of the message-only window.
inline constexpr const wchar_t* kMessageWindowClass = L"SIMX.MSG.WINDOW";
// Client name handed to SimConnect_Open.
inline constexpr const char* kSimConnectClientName = "Korvane FSX Plugin";
