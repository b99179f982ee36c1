// CPanelClass: the base of the four panel kinds: device matching, the open devices by interface
// path, the registry flag that silences the panels, and the shared SimConnect operations.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "panels/panel_device.h"
#include "panels/panel_output.h"
#include "support/ascii_case.h"

struct DefinitionEntry {
    uint32_t defineId;
    const char* datumName;
    const char* unitsName;
    int datumType;
    float epsilon;
    uint32_t datumId;
};

class CProfileBindings;
struct AircraftProfile;

class CPanelClass {
public:
    CPanelClass();
    CPanelClass(const CPanelClass&) = delete;
    CPanelClass& operator=(const CPanelClass&) = delete;

    virtual bool IsPanelDevice(const std::wstring& path) = 0;
    virtual bool WantsInputReports() { return true; }
    virtual void SetupDefinitions(int32_t* nextPageId) = 0;
    // Every data message; a panel acts only on its own request id. A record shorter than the
    // panel's definition is ignored.
    virtual void OnSimData(uint32_t requestId, const void* data, uint32_t size) = 0;
    virtual void OnDeviceAdded(CPanelDevice& device) = 0;
    virtual void OnDeviceRemoved(CPanelDevice& device) = 0;
    // One input report, on the device's read thread, with the report before it.
    virtual void OnDeviceData(CPanelDevice& device, uint32_t byteCount, const uint8_t* previous,
                              const uint8_t* current) = 0;

    static bool ReadTransmitFlag();

    // The aircraft profile the panel asks before its built-in behaviour: a control, display or
    // lamp the profile binds acts as the profile says. Null (the default): built-in only. Set
    // on the main thread before any device opens.
    void SetProfileBindings(CProfileBindings* bindings) { m_bindings = bindings; }
    // Main thread: the profile changed, or a value its displays or lamps read moved: every open
    // device's displays and lamps are decided again, and per-knob state of the profile before
    // (acceleration) is forgotten when the profile is another.
    virtual void OnProfileValues() {}

    void OpenDevice(const std::wstring& path);
    void CloseDevice(const std::wstring& path);
    void CloseAllDevices();
    size_t OpenDeviceCount() const { return m_hidDevices.size(); }

    uint32_t MapEvent(const char* name);
    void TransmitEvent(uint32_t eventId, uint32_t data);
    // Sends the events, then writes the reports; with no panel lock held.
    void Deliver(const PanelOutput& output);
    bool AddPowerDefinitions(int32_t* nextDatumId);
    bool AddDefinitions(const std::vector<DefinitionEntry>& entries);
    bool CheckGroupPriority(long result);

    uint32_t m_defineid = 0;  // data-definition id and request id; 0 until SetupDefinitions

    // How long Close waits for a device's read thread to end before it kills it, if it is stuck
    // in a call to its device or the simulator then (30 s unless a test sets its own). Main
    // thread only, like Close.
    void SetReadThreadStopTimeout(uint32_t ms) { m_stopTimeoutMs = ms; }
    uint32_t ReadThreadStopTimeoutMs() const { return m_stopTimeoutMs; }

protected:
    // Closes nothing: by now the panel kind that a device's read thread and its removal call
    // into is gone. Whoever owns the panel closes its devices first (CloseAllDevices).
    ~CPanelClass();

    // True when the device at the path has the panels' vendor id and this product id.
    static bool HasUsbIds(const std::wstring& path, uint16_t productId);

    // Open devices by interface path, letters folded. Changed only on the main thread.
    std::map<std::wstring, std::unique_ptr<CPanelDevice>, AsciiCaseLess> m_hidDevices;
    bool m_transmit;
    CProfileBindings* m_bindings = nullptr;  // not owned; see SetProfileBindings
    // The profile the panel acts on now, or null (no bindings, or no profile): built-in only. Any
    // thread, with or without the panel lock (the bindings' lock is innermost).
    std::shared_ptr<const AircraftProfile> Profile() const;
    uint32_t m_stopTimeoutMs = 30000;

    // The panel lock. Guards each panel kind's shared state (cached record, device states,
    // filters) between the main thread and the read threads: taken by OnSimData, OnDeviceAdded,
    // OnDeviceRemoved and OnDeviceData only to decide what to send and write (a PanelOutput);
    // they send and write after releasing it (Deliver). So no thread holds it inside a
    // simulator or device call: a read thread stuck in one and killed after its stop timeout
    // leaves it free, and the main thread goes on. Never held while Close waits for a thread.
    // Lock order: it is never held together with another lock; a device's write lock
    // (CPanelDevice::m_writeLock) is taken only after it has been released.
    std::mutex m_lock;
};
