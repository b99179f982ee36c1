/*
 * Emulates the display-device library as one mutex-guarded model that tests drive from the
 * person's side (plug, page, press) and the add-on drives through the library's operations. Each
 * operation validates through CheckCall, changes the device or page under m_lock and appends
 * record lines that Locked hands to the sink after unlocking. Callbacks for arrival, removal, page
 * changes and buttons are queued with their targets captured at the event and run one at a time by
 * a thread started in Initialize. Each initialisation gets a new generation number, so a thread
 * from an earlier one stops at its next wake-up. Initialize must succeed before any other
 * operation is accepted; Deinitialize and Reset end the thread outside the lock.
 */
#include "emulator/display/emulated_displays.h"

#include <algorithm>
#include <cstdio>

#include "emulator/display/display_png.h"

namespace {

// Converts UTF-16 to UTF-8 in two passes: the first call asks for the byte count, the second fills
// a string of exactly that size. Empty text returns early because a zero-length conversion gives
// no size to allocate.
std::string Narrow(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string narrow(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr,
                        nullptr);
    return narrow;
}

// Formats the handle's pointer value with %p for record and misuse lines; 31 characters plus the
// terminator fit any pointer text.
std::string HandleText(OmnidispDevice device) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", device);
    return text;
}

const char* KindText(DisplayKind kind) { return kind == DisplayKind::Text ? "text display" : "gauge panel"; }

}  // namespace

// Holds m_lock for a scope and flushes records afterwards. The destructor unlocks first because
// the flush takes m_sinkLock and then m_lock, so flushing while still holding m_lock would take
// the locks in the reverse order.
class EmulatedDisplays::Locked {
public:
    explicit Locked(EmulatedDisplays& displays) : m_displays(displays), m_hold(displays.m_lock) {}
    ~Locked() {
        m_hold.unlock();
        m_displays.FlushRecordsUnlocked();
    }

private:
    EmulatedDisplays& m_displays;
    std::unique_lock<std::mutex> m_hold;
};

// Ends the callback thread as Deinitialize does, whether or not the library was deinitialised.
// Bumping the generation makes the delivery loop return, and clearing the queue drops undelivered
// callbacks. The thread is moved out under the lock but woken and joined after release, because
// the loop needs m_lock to see the new generation.
EmulatedDisplays::~EmulatedDisplays() {
    std::thread thread;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        ++m_generation;
        m_queue.clear();
        thread = std::move(m_thread);
    }
    m_wake.notify_all();
    EndThreadUnlocked(std::move(thread));
}

// --- the devices ----------------------------------------------------------------------------

OmnidispDevice EmulatedDisplays::Plug(const std::string& name, DisplayKind kind, const std::wstring& serial) {
    // Re-plugging an unplugged name reuses its Device slot, so the name keeps its place in
    // DeviceNames but loses its pages, lines and callbacks.
    Locked locked(*this);
    Device* device = FindByName(name);
    // Already plugged: nothing changes, nothing is recorded and no arrival callback is queued.
    if (device && device->plugged) return device->handle;
    if (!device) {
        m_devices.push_back(std::make_unique<Device>());
        device = m_devices.back().get();
    }
    *device = Device{};
    device->name = name;
    device->kind = kind;
    // Handles step by 0x10 from m_nextHandle and Reset never rewinds it, so a handle is never
    // reused: the first plug gives 0x4d10, the second 0x4d20.
    m_nextHandle += 0x10;
    device->handle = reinterpret_cast<OmnidispDevice>(m_nextHandle);
    device->plugged = true;
    if (kind == DisplayKind::Gauge) {
        // The counter rises on every gauge plug, re-plugs included, so a gauge unplugged and
        // plugged again without a serial gets a new number: first plug "GP-0001", re-plug
        // "GP-0002". Reset sets it back to zero.
        ++m_gaugesPlugged;
        wchar_t fallback[16];
        std::swprintf(fallback, 16, L"GP-%04u", m_gaugesPlugged);
        device->serial = serial.empty() ? std::wstring(fallback) : serial;
    }
    Record("plug " + name + " (" + KindText(kind) + (kind == DisplayKind::Gauge ? ", serial " + Narrow(device->serial) : "") +
           ") as " + HandleText(device->handle));
    // Arrival is reported only to a device callback registered while initialised; devices plugged
    // before registration are found through Enumerate. Callback and context are copied now, so a
    // later registration does not redirect this event.
    if (m_initialized && m_deviceCallback) {
        const OmnidispDeviceCallback callback = m_deviceCallback;
        void* const context = m_deviceContext;
        const OmnidispDevice handle = device->handle;
        Queue([=] { callback(handle, true, context); });
    }
    return device->handle;
}

bool EmulatedDisplays::Unplug(const std::string& name) {
    Locked locked(*this);
    Device* device = FindByName(name);
    // Unplugging keeps the Device and its pages; CheckCall refuses the handle from now on because
    // it only matches plugged devices.
    if (!device || !device->plugged) return false;
    device->plugged = false;
    Record("unplug " + name);
    if (m_initialized && m_deviceCallback) {
        const OmnidispDeviceCallback callback = m_deviceCallback;
        void* const context = m_deviceContext;
        const OmnidispDevice handle = device->handle;
        Queue([=] { callback(handle, false, context); });
    }
    return true;
}

bool EmulatedDisplays::PageNext(const std::string& name) { return MovePage(name, 1); }
bool EmulatedDisplays::PagePrev(const std::string& name) { return MovePage(name, -1); }

bool EmulatedDisplays::MovePage(const std::string& name, int step) {
    Locked locked(*this);
    Device* device = FindByName(name);
    // Paging needs at least one page added through AddPage; with none, nothing is recorded or
    // called back.
    if (!device || !device->plugged || device->pages.empty()) return false;
    const auto count = static_cast<int>(device->pages.size());
    int next = step > 0 ? 0 : count - 1;  // from no active page: the first (last) page
    if (device->active) {
        int current = 0;
        while (current < count && device->pages[static_cast<size_t>(current)].id != *device->active) ++current;
        QueuePageChange(*device, *device->active, false);
        // Double modulo wraps in both directions, since % on a negative left operand stays
        // negative in C++. With 3 pages, current 0 and step -1: ((0 - 1) % 3 + 3) % 3 = 2, the
        // last page; with current 2 and step 1 it gives 0.
        next = ((current + step) % count + count) % count;
    }
    const uint32_t page = device->pages[static_cast<size_t>(next)].id;
    device->active = page;
    QueuePageChange(*device, page, true);
    return true;
}

// Always records the change; queues the page callback only when the library is initialised and the
// device has one. Callers queue the leave before the enter, so the callback thread delivers them
// in that order.
void EmulatedDisplays::QueuePageChange(Device& device, uint32_t page, bool active) {
    Record(device.name + (active ? " enters page " : " leaves page ") + std::to_string(page));
    if (!m_initialized || !device.pageCallback) return;
    const OmnidispPageCallback callback = device.pageCallback;
    void* const context = device.pageContext;
    const OmnidispDevice handle = device.handle;
    Queue([=] { callback(handle, page, active, context); });
}

bool EmulatedDisplays::Press(const std::string& name, uint32_t bits) {
    // Hold then Release. If the bits were already held, Hold changes nothing and queues nothing,
    // so only the release reaches the callback. If the device is not plugged, Hold fails and
    // Release is never tried.
    return ChangeButtons(name, bits, 0) && ChangeButtons(name, 0, bits);
}
bool EmulatedDisplays::Hold(const std::string& name, uint32_t bits) { return ChangeButtons(name, bits, 0); }
bool EmulatedDisplays::Release(const std::string& name, uint32_t bits) { return ChangeButtons(name, 0, bits); }

bool EmulatedDisplays::ChangeButtons(const std::string& name, uint32_t set, uint32_t clear) {
    Locked locked(*this);
    Device* device = FindByName(name);
    if (!device || !device->plugged) return false;
    // Set bits are applied before clear bits, so a bit in both ends cleared. Example: state 0x001,
    // set 0x004 gives 0x005, recorded as "buttons 0x005".
    const uint32_t buttons = (device->buttons | set) & ~clear;
    // No change means no record and no callback, yet the call still counts as done.
    if (buttons == device->buttons) return true;
    device->buttons = buttons;
    char text[16];
    std::snprintf(text, sizeof text, "0x%03X", buttons);
    Record(name + " buttons " + text);
    if (m_initialized && device->buttonCallback) {
        const OmnidispSoftButtonCallback callback = device->buttonCallback;
        void* const context = device->buttonContext;
        const OmnidispDevice handle = device->handle;
        // Captures the whole button state as it is now, so a later change cannot alter what this
        // callback reports.
        Queue([=] { callback(handle, buttons, context); });
    }
    return true;
}

// --- the callback thread --------------------------------------------------------------------

void EmulatedDisplays::Queue(std::function<void()> call) {
    // Called with m_lock held. The notify only wakes the delivery loop; it runs the call after
    // this scope unlocks.
    m_queue.push_back(std::move(call));
    m_wake.notify_one();
}

// Each turn waits until something is queued or this thread's generation is over, then takes one
// call. A finished generation returns at once, leaving any remaining calls for whoever cleared the
// queue.
void EmulatedDisplays::DeliverLoopUnlocked(uint64_t generation) {
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
        m_wake.wait(hold, [&] { return m_generation != generation || !m_queue.empty(); });
        if (m_generation != generation) return;
        std::function<void()> call = std::move(m_queue.front());
        m_queue.pop_front();
        ++m_delivering;
        // The lock is released around the call so a callback can call the library's operations,
        // which lock m_lock, without deadlock.
        hold.unlock();
        call();
        hold.lock();
        --m_delivering;
        // m_delivering covers the call in flight, so WaitIdle does not return while the last
        // callback is still running.
        if (m_queue.empty() && m_delivering == 0) m_idle.notify_all();
    }
}

void EmulatedDisplays::WaitIdle() {
    std::unique_lock<std::mutex> hold(m_lock);
    // A callback waiting for its own thread to go idle would never return.
    if (std::this_thread::get_id() == m_threadId) return;  // the caller is a callback
    m_idle.wait(hold, [&] { return m_queue.empty() && m_delivering == 0; });
}

void EmulatedDisplays::EndThreadUnlocked(std::thread thread) {
    if (!thread.joinable()) return;
    // When Deinitialize or Reset runs inside a callback, the thread cannot join itself; after
    // detaching, its loop returns on the changed generation once the callback is done.
    if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach();  // a callback ends the library: its thread ends when the callback returns
    } else {
        thread.join();
    }
}

// --- records --------------------------------------------------------------------------------

void EmulatedDisplays::Record(const std::string& line) { m_pendingRecords.push_back(line); }

// Stores the misuse and records it, then returns the given result so callers can write return
// Misused(...). Must run with m_lock held.
HRESULT EmulatedDisplays::Misused(const char* operation, HRESULT result, const std::string& what) {
    const std::string line = std::string(operation) + ": " + what;
    m_misuse.push_back(line);
    Record("misuse " + line);
    return result;
}

void EmulatedDisplays::FlushRecordsUnlocked() {
    // m_sinkLock is held across the swap and the sink calls, so two threads flushing at once pass
    // their batches to the sink whole and in the order they were taken.
    std::lock_guard<std::mutex> sinkHold(m_sinkLock);
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        lines.swap(m_pendingRecords);
    }
    // Without a sink, the taken lines are dropped, not kept for a later sink.
    if (!m_sink) return;
    for (const std::string& line : lines) m_sink(line);
}

// Takes only m_sinkLock, so a sink change waits for a flush in progress; callers must not hold
// m_lock here.
void EmulatedDisplays::SetRecordSink(RecordSink sink) {
    std::lock_guard<std::mutex> sinkHold(m_sinkLock);
    m_sink = std::move(sink);
}

void EmulatedDisplays::KeepLineHistory(bool keep) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_keepLineHistory = keep;
}

void EmulatedDisplays::FailCalls(const std::string& operation, HRESULT result) {
    std::lock_guard<std::mutex> hold(m_lock);
    // A second call for the same operation replaces the injected result.
    m_failing[operation] = result;
}

void EmulatedDisplays::AllowCalls(const std::string& operation) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_failing.erase(operation);
}

// Clears every piece of state and queued callback under the lock, then ends the thread like
// Deinitialize. m_nextHandle is left as is, so old handles stay unknown. Record lines not yet
// flushed are discarded.
void EmulatedDisplays::Reset() {
    std::thread thread;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_initialized = false;
        m_everInitialized = false;
        m_devices.clear();
        m_gaugesPlugged = 0;
        m_deviceCallback = nullptr;
        m_deviceContext = nullptr;
        m_misuse.clear();
        m_failing.clear();
        m_keepLineHistory = true;
        m_queue.clear();
        m_pendingRecords.clear();
        ++m_generation;
        thread = std::move(m_thread);
    }
    m_wake.notify_all();
    EndThreadUnlocked(std::move(thread));
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Wakes WaitIdle waiters so they can check the emptied queue again.
        m_idle.notify_all();
    }
    // The sink is removed last, after the thread has ended.
    SetRecordSink(nullptr);
}

// Finds plugged and unplugged devices alike by name; a linear search over the devices ever
// plugged.
EmulatedDisplays::Device* EmulatedDisplays::FindByName(const std::string& name) {
    for (const auto& device : m_devices) {
        if (device->name == name) return device.get();
    }
    return nullptr;
}

const EmulatedDisplays::Device* EmulatedDisplays::FindByName(const std::string& name) const {
    // Reuses the non-const search; the result is handed out only as const.
    return const_cast<EmulatedDisplays*>(this)->FindByName(name);
}

// Looks up by name, so the pages of an unplugged device remain readable.
const EmulatedDisplays::Page* EmulatedDisplays::FindPage(const std::string& name, uint32_t pageId) const {
    const Device* device = FindByName(name);
    if (!device) return nullptr;
    for (const Page& page : device->pages) {
        if (page.id == pageId) return &page;
    }
    return nullptr;
}

// The handle stays readable after unplugging; it is the last handle given to the name.
OmnidispDevice EmulatedDisplays::Handle(const std::string& name) const {
    std::lock_guard<std::mutex> hold(m_lock);
    const Device* device = FindByName(name);
    return device ? device->handle : nullptr;
}

bool EmulatedDisplays::IsPlugged(const std::string& name) const {
    std::lock_guard<std::mutex> hold(m_lock);
    const Device* device = FindByName(name);
    return device && device->plugged;
}

std::vector<std::string> EmulatedDisplays::DeviceNames() const {
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<std::string> names;
    for (const auto& device : m_devices) names.push_back(device->name);
    return names;
}

std::wstring EmulatedDisplays::Serial(const std::string& name) const {
    std::lock_guard<std::mutex> hold(m_lock);
    const Device* device = FindByName(name);
    return device ? device->serial : std::wstring();
}

std::array<std::wstring, 3> EmulatedDisplays::Lines(const std::string& name, uint32_t pageId) const {
    std::lock_guard<std::mutex> hold(m_lock);
    const Page* page = FindPage(name, pageId);
    return page ? page->lines : std::array<std::wstring, 3>{};
}

std::vector<std::wstring> EmulatedDisplays::AllLinesReceived(const std::string& name, uint32_t pageId) const {
    std::lock_guard<std::mutex> hold(m_lock);
    const Page* page = FindPage(name, pageId);
    return page ? page->received : std::vector<std::wstring>{};
}

size_t EmulatedDisplays::SetStringCount(const std::string& name, uint32_t pageId) const {
    std::lock_guard<std::mutex> hold(m_lock);
    const Page* page = FindPage(name, pageId);
    return page ? page->setStringCount : 0;
}

// Empty when no page has ever been made active, either by AddPage with makeActive or by paging.
std::optional<uint32_t> EmulatedDisplays::ActivePage(const std::string& name) const {
    std::lock_guard<std::mutex> hold(m_lock);
    const Device* device = FindByName(name);
    return device ? device->active : std::nullopt;
}

std::vector<uint32_t> EmulatedDisplays::Pages(const std::string& name) const {
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<uint32_t> pages;
    if (const Device* device = FindByName(name)) {
        for (const Page& page : device->pages) pages.push_back(page.id);
    }
    return pages;
}

std::array<bool, 6> EmulatedDisplays::Leds(const std::string& name, uint32_t pageId) const {
    std::lock_guard<std::mutex> hold(m_lock);
    const Page* page = FindPage(name, pageId);
    return page ? page->leds : std::array<bool, 6>{};
}

std::vector<uint8_t> EmulatedDisplays::Image(const std::string& name, uint32_t pageId) const {
    std::lock_guard<std::mutex> hold(m_lock);
    const Page* page = FindPage(name, pageId);
    return page ? page->image : std::vector<uint8_t>{};
}

// Copies the active page's image under the lock and writes the PNG outside it, so file I/O does
// not block other threads; a second Locked scope records the result.
HRESULT EmulatedDisplays::WritePng(const std::string& name, const std::wstring& path) {
    std::vector<uint8_t> image;
    {
        Locked locked(*this);
        const Device* device = FindByName(name);
        const Page* page = device && device->active ? FindPage(name, *device->active) : nullptr;
        if (!page || page->image.empty()) {
            Record("png " + name + ": no image on the active page");
            // A device that is missing, has no active page, or whose active page has no image
            // gives ERROR_NOT_FOUND and is recorded but not counted as misuse.
            return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
        }
        image = page->image;
    }
    const HRESULT result = WriteGaugeImagePng(path, image);
    Locked locked(*this);
    char code[16];
    // The result is printed as eight hex digits and added to the record only on failure.
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    Record("png " + name + " to " + Narrow(path) + (SUCCEEDED(result) ? "" : std::string(" failed ") + code));
    return result;
}

std::vector<std::string> EmulatedDisplays::Misuse() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_misuse;
}

// --- the library's operations ---------------------------------------------------------------

HRESULT EmulatedDisplays::CheckCall(const char* operation, OmnidispDevice handle, Device** found) {
    // An injected failure is returned before any other check, so it applies even before
    // Initialize, and it is never recorded as misuse.
    const auto failing = m_failing.find(operation);
    if (failing != m_failing.end()) return failing->second;
    if (!m_initialized) {
        return Misused(operation, E_UNEXPECTED,
                       m_everInitialized ? "called after Omnidisp_Deinitialize" : "called before Omnidisp_Initialize");
    }
    // Operations that take no handle pass a null found and skip the device lookup.
    if (!found) return S_OK;
    for (const auto& device : m_devices) {
        // Matches only plugged devices, so the handle of an unplugged device is treated as
        // unknown.
        if (device->plugged && device->handle == handle) {
            *found = device.get();
            return S_OK;
        }
    }
    return Misused(operation, E_HANDLE, "unknown device handle " + HandleText(handle));
}

HRESULT EmulatedDisplays::Initialize(const wchar_t* programName) {
    Locked locked(*this);
    // Initialize checks for an injected failure itself because it cannot use CheckCall, which
    // rejects calls before initialisation.
    const auto failing = m_failing.find("Omnidisp_Initialize");
    if (failing != m_failing.end()) return failing->second;
    if (!programName) return Misused("Omnidisp_Initialize", E_POINTER, "null program name");
    // A second Initialize answers S_FALSE and starts no second thread.
    if (m_initialized) return S_FALSE;
    m_initialized = true;
    m_everInitialized = true;
    Record("initialize for " + Narrow(programName));
    // A thread of an earlier initialisation is joined or on its way out (its generation is over).
    const uint64_t generation = ++m_generation;
    // The thread gets its generation by value; any later bump of m_generation tells this thread to
    // stop.
    m_thread = std::thread([this, generation] { DeliverLoopUnlocked(generation); });
    m_threadId = m_thread.get_id();
    return S_OK;
}

HRESULT EmulatedDisplays::Deinitialize() {
    std::thread thread;
    {
        Locked locked(*this);
        // Deinitialising when not initialised is misuse (E_UNEXPECTED), as with every other
        // operation.
        const HRESULT check = CheckCall("Omnidisp_Deinitialize", nullptr, nullptr);
        if (FAILED(check)) return check;
        m_initialized = false;
        // All callbacks are cleared, so events after this queue nothing and a new Initialize needs
        // them registered again.
        m_deviceCallback = nullptr;
        m_deviceContext = nullptr;
        for (const auto& device : m_devices) {
            device->pageCallback = nullptr;
            device->buttonCallback = nullptr;
        }
        m_queue.clear();
        ++m_generation;
        thread = std::move(m_thread);
        // The queue was just emptied, so waiters in WaitIdle may proceed, unless a callback is
        // still being delivered.
        m_idle.notify_all();
        Record("deinitialize");
    }
    m_wake.notify_all();
    // Once the thread has ended, no callback can come any more.
    EndThreadUnlocked(std::move(thread));
    return S_OK;
}

// Only events after registration are delivered; an earlier arrival is not replayed.
HRESULT EmulatedDisplays::RegisterDeviceCallback(OmnidispDeviceCallback callback, void* context) {
    Locked locked(*this);
    const HRESULT check = CheckCall("Omnidisp_RegisterDeviceCallback", nullptr, nullptr);
    if (FAILED(check)) return check;
    if (!callback) return Misused("Omnidisp_RegisterDeviceCallback", E_POINTER, "null callback");
    m_deviceCallback = callback;
    m_deviceContext = context;
    return S_OK;
}

HRESULT EmulatedDisplays::Enumerate(OmnidispEnumerateCallback callback, void* context) {
    // Handles are collected under the lock and the callback runs after it is released, on the
    // caller's thread, so the callback may call other operations. A device unplugged in between is
    // still reported.
    std::vector<OmnidispDevice> present;
    {
        Locked locked(*this);
        const HRESULT check = CheckCall("Omnidisp_Enumerate", nullptr, nullptr);
        if (FAILED(check)) return check;
        if (!callback) return Misused("Omnidisp_Enumerate", E_POINTER, "null callback");
        for (const auto& device : m_devices) {
            if (device->plugged) present.push_back(device->handle);
        }
        Record("enumerate " + std::to_string(present.size()) + " devices");
    }
    for (OmnidispDevice device : present) callback(device, context);
    return S_OK;
}

HRESULT EmulatedDisplays::RegisterPageCallback(OmnidispDevice handle, OmnidispPageCallback callback, void* context) {
    Locked locked(*this);
    Device* device = nullptr;
    const HRESULT check = CheckCall("Omnidisp_RegisterPageCallback", handle, &device);
    if (FAILED(check)) return check;
    // CheckCall succeeded with a handle, so device is non-null here.
    if (!callback) return Misused("Omnidisp_RegisterPageCallback", E_POINTER, "null callback for " + device->name);
    device->pageCallback = callback;
    device->pageContext = context;
    return S_OK;
}

HRESULT EmulatedDisplays::RegisterSoftButtonCallback(OmnidispDevice handle, OmnidispSoftButtonCallback callback,
                                                     void* context) {
    Locked locked(*this);
    Device* device = nullptr;
    const HRESULT check = CheckCall("Omnidisp_RegisterSoftButtonCallback", handle, &device);
    if (FAILED(check)) return check;
    if (!callback) {
        return Misused("Omnidisp_RegisterSoftButtonCallback", E_POINTER, "null callback for " + device->name);
    }
    device->buttonCallback = callback;
    device->buttonContext = context;
    return S_OK;
}

HRESULT EmulatedDisplays::GetDeviceType(OmnidispDevice handle, GUID* type) {
    Locked locked(*this);
    Device* device = nullptr;
    const HRESULT check = CheckCall("Omnidisp_GetDeviceType", handle, &device);
    if (FAILED(check)) return check;
    if (!type) return Misused("Omnidisp_GetDeviceType", E_POINTER, "null type for " + device->name);
    *type = device->kind == DisplayKind::Text ? kDeviceTypeTextDisplay : kDeviceTypeGaugePanel;
    return S_OK;
}

HRESULT EmulatedDisplays::GetSerialNumber(OmnidispDevice handle, wchar_t* serial, DWORD size) {
    Locked locked(*this);
    Device* device = nullptr;
    const HRESULT check = CheckCall("Omnidisp_GetSerialNumber", handle, &device);
    if (FAILED(check)) return check;
    if (!serial) return Misused("Omnidisp_GetSerialNumber", E_POINTER, "null buffer for " + device->name);
    // size counts the terminator: "GP-0001" has 7 characters and needs a size of at least 8. A
    // text display's empty serial still needs 1, so size 0 is always too small.
    if (device->serial.size() >= size) {
        return Misused("Omnidisp_GetSerialNumber", HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER),
                       "buffer of " + std::to_string(size) + " characters for " + device->name);
    }
    std::copy(device->serial.begin(), device->serial.end(), serial);
    serial[device->serial.size()] = L'\0';
    return S_OK;
}

HRESULT EmulatedDisplays::AddPage(OmnidispDevice handle, DWORD pageId, DWORD makeActive) {
    Locked locked(*this);
    Device* device = nullptr;
    const HRESULT check = CheckCall("Omnidisp_AddPage", handle, &device);
    if (FAILED(check)) return check;
    // A page id already added keeps its lines, LEDs and image; the call only records and may make
    // it active.
    const bool known = std::any_of(device->pages.begin(), device->pages.end(),
                                   [&](const Page& page) { return page.id == pageId; });
    if (!known) {
        device->pages.push_back(Page{});
        device->pages.back().id = pageId;
    }
    Record(device->name + " page " + std::to_string(pageId) + (known ? " added again" : " added") +
           (makeActive ? " as active" : ""));
    // The program chose the page itself: the page callback reports the user's changes only.
    if (makeActive) device->active = pageId;
    return S_OK;
}

HRESULT EmulatedDisplays::SetString(OmnidispDevice handle, DWORD pageId, DWORD line, DWORD length,
                                    const wchar_t* text) {
    Locked locked(*this);
    Device* device = nullptr;
    const char* const operation = "Omnidisp_SetString";
    const HRESULT check = CheckCall(operation, handle, &device);
    if (FAILED(check)) return check;
    if (!text) return Misused(operation, E_POINTER, "null text for " + device->name);
    if (line >= kTextLineCount) {
        return Misused(operation, E_INVALIDARG, "line " + std::to_string(line) + " outside 0-2 on " + device->name);
    }
    if (device->kind != DisplayKind::Text) {
        return Misused(operation, E_INVALIDARG, device->name + " is a gauge panel and shows no lines");
    }
    auto page = std::find_if(device->pages.begin(), device->pages.end(),
                             [&](const Page& candidate) { return candidate.id == pageId; });
    if (page == device->pages.end()) {
        return Misused(operation, E_INVALIDARG, "page " + std::to_string(pageId) + " not added to " + device->name);
    }
    // Exactly length characters are taken from text, embedded nulls included, whatever a line can
    // show; Lines returns them as given.
    const std::wstring given(text, length);
    page->lines[line] = given;
    // With history off, lines and the count still update; only AllLinesReceived stops growing.
    if (m_keepLineHistory) page->received.push_back(given);
    ++page->setStringCount;
    Record(device->name + " page " + std::to_string(pageId) + " line " + std::to_string(line) + " \"" +
           Narrow(given) + "\" (" + std::to_string(length) + ")");
    return S_OK;
}

HRESULT EmulatedDisplays::SetImage(OmnidispDevice handle, DWORD pageId, DWORD index, DWORD size,
                                   const BYTE* pixels) {
    Locked locked(*this);
    Device* device = nullptr;
    const char* const operation = "Omnidisp_SetImage";
    const HRESULT check = CheckCall(operation, handle, &device);
    if (FAILED(check)) return check;
    if (!pixels) return Misused(operation, E_POINTER, "null pixels for " + device->name);
    // Only one full 320x240 three-byte frame is accepted, at index 0.
    if (size != kGaugeImageBytes) {
        return Misused(operation, E_INVALIDARG,
                       "image of " + std::to_string(size) + " bytes, not 230400, for " + device->name);
    }
    if (index != 0) {
        return Misused(operation, E_INVALIDARG, "image index " + std::to_string(index) + " for " + device->name);
    }
    if (device->kind != DisplayKind::Gauge) {
        return Misused(operation, E_INVALIDARG, device->name + " is a text display and shows no image");
    }
    auto page = std::find_if(device->pages.begin(), device->pages.end(),
                             [&](const Page& candidate) { return candidate.id == pageId; });
    if (page == device->pages.end()) {
        return Misused(operation, E_INVALIDARG, "page " + std::to_string(pageId) + " not added to " + device->name);
    }
    // The pixels are copied, so the caller may reuse its buffer after the call returns.
    page->image.assign(pixels, pixels + size);
    Record(device->name + " page " + std::to_string(pageId) + " image " + std::to_string(size) + " bytes");
    return S_OK;
}

HRESULT EmulatedDisplays::SetLed(OmnidispDevice handle, DWORD pageId, DWORD led, DWORD on) {
    Locked locked(*this);
    Device* device = nullptr;
    const char* const operation = "Omnidisp_SetLed";
    const HRESULT check = CheckCall(operation, handle, &device);
    if (FAILED(check)) return check;
    // LEDs are numbered 1 to 6 and stored at index led - 1; any nonzero on means lit.
    if (led < 1 || led > kLedCount) {
        return Misused(operation, E_INVALIDARG, "LED " + std::to_string(led) + " outside 1-6 on " + device->name);
    }
    if (device->kind != DisplayKind::Gauge) {
        return Misused(operation, E_INVALIDARG, device->name + " is a text display and has no LEDs");
    }
    auto page = std::find_if(device->pages.begin(), device->pages.end(),
                             [&](const Page& candidate) { return candidate.id == pageId; });
    if (page == device->pages.end()) {
        return Misused(operation, E_INVALIDARG, "page " + std::to_string(pageId) + " not added to " + device->name);
    }
    page->leds[led - 1] = on != 0;
    Record(device->name + " page " + std::to_string(pageId) + " LED " + std::to_string(led) + (on ? " on" : " off"));
    return S_OK;
}

HRESULT EmulatedDisplays::NotOffered(const char* operation, OmnidispDevice handle) {
    Locked locked(*this);
    Device* device = nullptr;
    // Passes through CheckCall first, so before Initialize or with a bad handle the answer is that
    // misuse, not E_NOTIMPL.
    const HRESULT check = CheckCall(operation, handle, &device);
    if (FAILED(check)) return check;
    return Misused(operation, E_NOTIMPL, "not offered by the emulated " + std::string(KindText(device->kind)) + " " +
                                             device->name);
}

// The instance is allocated once on first use and never deleted, so the destructor above never
// runs for it.
EmulatedDisplays& TheEmulatedDisplays() {
    // Never destroyed: the callback thread may still wait on its members while the process ends.
    static EmulatedDisplays& displays = *new EmulatedDisplays;
    return displays;
}
