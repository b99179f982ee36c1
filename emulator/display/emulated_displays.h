// The emulated display-device library: text displays and gauge panels that a test or a scenario
// plugs in, pages through and presses buttons on, behind the library's operations. Callbacks
// of arrival, removal, page changes and soft buttons come from the library's own thread, as
// the real library's do; enumeration calls back on the caller's thread. Everything a device
// was sent is recorded per device and page, and so is every misuse of the operations.
#pragma once

#include <windows.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "display/omnidisp_api.h"
#include "emulator/display/display_kind.h"

inline constexpr uint32_t kGaugeImageWidth = 320;
inline constexpr uint32_t kGaugeImageHeight = 240;
inline constexpr uint32_t kGaugeImageBytes = kGaugeImageWidth * kGaugeImageHeight * 3;  // 230,400
inline constexpr uint32_t kTextLineCount = 3;
inline constexpr uint32_t kTextLineShown = 16;  // characters a text line shows
inline constexpr uint32_t kLedCount = 6;

class EmulatedDisplays {
public:
    using RecordSink = std::function<void(const std::string& line)>;

    EmulatedDisplays() = default;
    ~EmulatedDisplays();
    EmulatedDisplays(const EmulatedDisplays&) = delete;
    EmulatedDisplays& operator=(const EmulatedDisplays&) = delete;

    // --- the devices: what a person does ----------------------------------------------------
    // The device is there from now on, under a new handle (never one used before); a device
    // already plugged under the name keeps its handle. A gauge panel's serial defaults to
    // "GP-0001", "GP-0002" ... in the order of plugging. Arrival reaches the device callback.
    OmnidispDevice Plug(const std::string& name, DisplayKind kind, const std::wstring& serial = L"");
    // Gone: its handle is refused from now on; removal reaches the device callback. Its records
    // stay readable until the name is plugged again. False when no such device is plugged.
    bool Unplug(const std::string& name);
    // The user leaves the active page for the next (previous) page in the order the pages were
    // added, round the end: the page callback hears active=false for the old page, then
    // active=true for the new one. False when the device has no page.
    bool PageNext(const std::string& name);
    bool PagePrev(const std::string& name);
    // Soft buttons: Hold sets bits, Release clears them, Press holds then releases. Each change
    // of the state reaches the soft-button callback with the whole state.
    bool Press(const std::string& name, uint32_t bits);
    bool Hold(const std::string& name, uint32_t bits);
    bool Release(const std::string& name, uint32_t bits);

    // Returns once the callback thread has delivered everything queued before the call (at
    // once when called on that thread).
    void WaitIdle();

    // As a new library: not initialised, no device, nothing recorded, no sink, no injected
    // failure. Handles go on counting, so a handle from before is never valid again.
    void Reset();

    // Every line of the record as it happens (plug, page added, active page, lines, LEDs,
    // images, callbacks, misuse); called without the model's lock held.
    void SetRecordSink(RecordSink sink);
    // False: AllLinesReceived gains no more lines (a benchmark of long runs would otherwise see
    // the history grow by every line sent). True again after Reset.
    void KeepLineHistory(bool keep);

    // From now on every call of the operation (its exported name, "Omnidisp_AddPage") answers
    // the result, until AllowCalls. Such a failure is not misuse and is not recorded as one.
    void FailCalls(const std::string& operation, HRESULT result = E_FAIL);
    void AllowCalls(const std::string& operation);

    // --- records --------------------------------------------------------------------------
    OmnidispDevice Handle(const std::string& name) const;  // null when never plugged
    bool IsPlugged(const std::string& name) const;
    // Every device ever plugged, in the order first plugged.
    std::vector<std::string> DeviceNames() const;
    std::wstring Serial(const std::string& name) const;  // empty for a text display
    // The last text of each line of the page, exactly as given (its length as given too).
    std::array<std::wstring, 3> Lines(const std::string& name, uint32_t pageId) const;
    // Every line text the page was ever given, in order of arrival.
    std::vector<std::wstring> AllLinesReceived(const std::string& name, uint32_t pageId) const;
    size_t SetStringCount(const std::string& name, uint32_t pageId) const;
    std::optional<uint32_t> ActivePage(const std::string& name) const;  // none before any page
    std::vector<uint32_t> Pages(const std::string& name) const;         // in the order added
    std::array<bool, 6> Leds(const std::string& name, uint32_t pageId) const;  // LED 1 first
    // The page's last image as sent: 320x240, blue-green-red, bottom row first; empty if none.
    std::vector<uint8_t> Image(const std::string& name, uint32_t pageId) const;
    // The image of the device's active page as a PNG file a person can look at.
    HRESULT WritePng(const std::string& name, const std::wstring& path);
    // Each misuse: "<operation>: <what was wrong>".
    std::vector<std::string> Misuse() const;

    // --- the library's operations (the table and Omnidisp.dll call these) -------------------
    HRESULT Initialize(const wchar_t* programName);
    HRESULT Deinitialize();
    HRESULT RegisterDeviceCallback(OmnidispDeviceCallback callback, void* context);
    HRESULT Enumerate(OmnidispEnumerateCallback callback, void* context);
    HRESULT RegisterPageCallback(OmnidispDevice device, OmnidispPageCallback callback, void* context);
    HRESULT RegisterSoftButtonCallback(OmnidispDevice device, OmnidispSoftButtonCallback callback, void* context);
    HRESULT GetDeviceType(OmnidispDevice device, GUID* type);
    HRESULT GetSerialNumber(OmnidispDevice device, wchar_t* serial, DWORD size);
    HRESULT AddPage(OmnidispDevice device, DWORD page, DWORD makeActive);
    HRESULT SetString(OmnidispDevice device, DWORD page, DWORD line, DWORD length, const wchar_t* text);
    HRESULT SetImage(OmnidispDevice device, DWORD page, DWORD index, DWORD size, const BYTE* pixels);
    HRESULT SetLed(OmnidispDevice device, DWORD page, DWORD led, DWORD on);
    // The library's other operations, which the add-on never calls: the emulated devices do
    // not offer them; a call is answered E_NOTIMPL and recorded as misuse.
    HRESULT NotOffered(const char* operation, OmnidispDevice device);

private:
    struct Page {
        uint32_t id = 0;
        std::array<std::wstring, 3> lines;
        std::vector<std::wstring> received;
        size_t setStringCount = 0;
        std::array<bool, 6> leds{};
        std::vector<uint8_t> image;
    };
    struct Device {
        std::string name;
        DisplayKind kind = DisplayKind::Text;
        OmnidispDevice handle = nullptr;
        std::wstring serial;
        bool plugged = false;
        std::vector<Page> pages;  // in the order added
        std::optional<uint32_t> active;
        uint32_t buttons = 0;
        OmnidispPageCallback pageCallback = nullptr;
        void* pageContext = nullptr;
        OmnidispSoftButtonCallback buttonCallback = nullptr;
        void* buttonContext = nullptr;
    };

    class Locked;  // m_lock for a scope; afterwards the scope's record lines go to the sink

    // All private helpers run with m_lock held unless their name says otherwise.
    Device* FindByName(const std::string& name);
    const Device* FindByName(const std::string& name) const;
    const Page* FindPage(const std::string& name, uint32_t pageId) const;
    // The initialised library's plugged device of the handle, or the answer to give: misuse
    // before initialisation, of an unknown handle, or an injected failure.
    HRESULT CheckCall(const char* operation, OmnidispDevice device, Device** found);
    HRESULT Misused(const char* operation, HRESULT result, const std::string& what);
    void Record(const std::string& line);
    void Queue(std::function<void()> call);
    void QueuePageChange(Device& device, uint32_t page, bool active);
    void QueueButtons(Device& device);
    bool MovePage(const std::string& name, int step);
    bool ChangeButtons(const std::string& name, uint32_t set, uint32_t clear);
    void FlushRecordsUnlocked();              // hands the pending record lines to the sink
    void DeliverLoopUnlocked(uint64_t generation);  // the callback thread of one initialisation
    // Ends the callback thread: joins it, or lets it go when called on it. Outside the lock.
    void EndThreadUnlocked(std::thread thread);

    // Lock order: m_sinkLock, then m_lock. m_lock is never held while calling back, calling the
    // sink or joining; m_sinkLock only while calling the sink.
    mutable std::mutex m_lock;
    // Guarded by m_lock:
    bool m_initialized = false;
    bool m_everInitialized = false;
    std::vector<std::unique_ptr<Device>> m_devices;  // in the order first plugged
    uintptr_t m_nextHandle = 0x4d00;
    uint32_t m_gaugesPlugged = 0;
    OmnidispDeviceCallback m_deviceCallback = nullptr;
    void* m_deviceContext = nullptr;
    std::vector<std::string> m_misuse;
    std::map<std::string, HRESULT> m_failing;
    std::deque<std::function<void()>> m_queue;  // callbacks with their targets as at the event
    int m_delivering = 0;  // callbacks being made (a let-go thread may still finish one)
    uint64_t m_generation = 0;  // one per initialisation; a thread of another one ends
    std::thread m_thread;
    std::thread::id m_threadId;
    std::vector<std::string> m_pendingRecords;
    bool m_keepLineHistory = true;
    // Guards m_sink and keeps its lines in order across threads.
    std::mutex m_sinkLock;
    RecordSink m_sink;
    std::condition_variable m_wake;  // the callback thread: something queued or stop
    std::condition_variable m_idle;  // WaitIdle and Deinitialize: queue empty, nothing delivering
};

// The process's one emulated display library; it lives until the process ends.
EmulatedDisplays& TheEmulatedDisplays();

// The library's 23 operations bound to TheEmulatedDisplays(); `module` is non-null so that
// CallOmnidisp calls through.
const OmnidispTable& EmulatedOmnidispTable();
