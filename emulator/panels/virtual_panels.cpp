/*
 * Runs a virtual HID bus inside the process. Table hands out functions shaped like the SetupAPI,
 * HID and file calls a panel driver makes, and the functions after it let a scenario plug, unplug,
 * feed and inspect devices. All state lives in one Bus behind one mutex; handle and device-set ids
 * are counter values cast to handles, and device paths are compared without regard to ASCII case.
 * A read either completes at once from the device's queued input or stays pending until
 * InjectInput, Unplug, CancelIo, CloseHandle or Reset completes it by writing its OVERLAPPED and
 * signalling its event.
 */
#include "emulator/panels/virtual_panels.h"

#include <dbt.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "support/ascii_case.h"

namespace virtual_panels {

namespace {

// NTSTATUS values kept in OVERLAPPED::Internal, which VGetOverlappedResult maps to Win32 errors.
constexpr ULONG_PTR kStatusPending = 0x103;
constexpr ULONG_PTR kStatusCancelled = 0xC0000120;
constexpr ULONG_PTR kStatusNotConnected = 0xC000009D;

// After Unplug a device stays in the map with present false, so plugging the same path again keeps
// its feature state and written reports. input holds reports injected while no read was pending,
// oldest first.
struct Device {
    VirtualPanelSpec spec;
    bool present = true;
    std::deque<std::vector<uint8_t>> input;
    // Returned by GetFeature; only SetFeatureState changes it, not SetFeature.
    std::vector<uint8_t> featureState;
    std::vector<std::vector<uint8_t>> written;
};

// The caller's OVERLAPPED and buffer, written when the read completes, so both must stay valid
// until then.
struct PendingRead {
    OVERLAPPED* overlapped;
    uint8_t* buffer;
    DWORD length;
};

// At most one read is pending per handle: a second ReadFile replaces the first one's record.
struct OpenHandle {
    std::wstring path;
    bool pending = false;
    PendingRead read{};
};

struct Bus {
    std::mutex lock;  // guards everything here; held only briefly, never while waiting
    std::map<std::wstring, Device, AsciiCaseLess> devices;
    std::map<uintptr_t, OpenHandle> handles;
    std::map<uintptr_t, std::vector<std::wstring>> deviceSets;
    // Handles and device sets draw from this one counter in steps of 4, so no id names both a
    // handle and a set.
    uintptr_t nextId = 0x7E000000;
    FeatureWriteObserver observer;  // copied under the lock, called outside it
    // When false, SetFeature no longer records reports; Reset turns it back on.
    bool keepWritten = true;
};

// A read's status, as a device's driver keeps it: set by the completion before it signals the
// read's event, read by GetOverlappedResult without the bus lock (a woken read thread would
// otherwise find the lock still held by the thread that completed its read and signalled it).
ULONG_PTR ReadStatus(const OVERLAPPED* overlapped) {
    return std::atomic_ref<ULONG_PTR>(const_cast<OVERLAPPED*>(overlapped)->Internal).load(std::memory_order_acquire);
}
void SetReadStatus(OVERLAPPED* overlapped, ULONG_PTR status) {
    std::atomic_ref<ULONG_PTR>(overlapped->Internal).store(status, std::memory_order_release);
}

Bus& TheBus() {
    static Bus* bus = new Bus();  // outlives every read thread
    return *bus;
}

uintptr_t Id(HANDLE handle) { return reinterpret_cast<uintptr_t>(handle); }

// An unplugged device counts as absent, so every call through its handles fails until it is
// plugged again.
Device* PresentDevice(Bus& bus, const std::wstring& path) {
    const auto found = bus.devices.find(path);
    return found != bus.devices.end() && found->second.present ? &found->second : nullptr;
}

// The device behind an open handle, or null when the handle is unknown or the device is gone.
Device* DeviceOf(Bus& bus, HANDLE handle) {
    const auto found = bus.handles.find(Id(handle));
    return found == bus.handles.end() ? nullptr : PresentDevice(bus, found->second.path);
}

// Ends a pending read as a device would, but for the signal: status and byte count. Returns the
// read's event, which the caller signals.
HANDLE Finish(OpenHandle& handle, ULONG_PTR status, const std::vector<uint8_t>* report) {
    PendingRead& read = handle.read;
    DWORD count = 0;
    if (report) {
        // Copies at most the reader's buffer length: a 13-byte report into a 4-byte buffer gives a
        // count of 4.
        count = static_cast<DWORD>(std::min<size_t>(report->size(), read.length));
        std::memcpy(read.buffer, report->data(), count);
    }
    // The count is written before the status's release store, so a reader that sees the status
    // also sees the count.
    read.overlapped->InternalHigh = count;
    SetReadStatus(read.overlapped, status);
    handle.pending = false;
    return read.overlapped->hEvent;
}

// For callers that already hold the bus lock; the event is signalled while the lock is still held.
void Complete(OpenHandle& handle, ULONG_PTR status, const std::vector<uint8_t>* report) {
    SetEvent(Finish(handle, status, report));
}

HANDLE WINAPI VCreateFile(LPCWSTR path, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> guard(bus.lock);
    if (!path || !PresentDevice(bus, path)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // The access, share and flag arguments are ignored; every open of a present device gets a new
    // id.
    const uintptr_t id = bus.nextId += 4;
    bus.handles[id].path = path;
    return reinterpret_cast<HANDLE>(id);
}

BOOL WINAPI VReadFile(HANDLE file, LPVOID buffer, DWORD length, LPDWORD read, LPOVERLAPPED overlapped) {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> guard(bus.lock);
    Device* device = DeviceOf(bus, file);
    if (!device || !overlapped) {
        SetLastError(ERROR_DEVICE_NOT_CONNECTED);
        return FALSE;
    }
    // The entry exists, since DeviceOf just found it through this handle.
    OpenHandle& handle = bus.handles[Id(file)];
    handle.pending = true;
    handle.read = PendingRead{overlapped, static_cast<uint8_t*>(buffer), length};
    // The status is set to pending before any completion, so a read completed at once reports
    // through both its return value and its event.
    SetReadStatus(overlapped, kStatusPending);
    if (!device->input.empty()) {
        const std::vector<uint8_t> report = std::move(device->input.front());
        device->input.pop_front();
        Complete(handle, 0, &report);
        if (read) *read = static_cast<DWORD>(overlapped->InternalHigh);
        return TRUE;
    }
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
}

BOOL WINAPI VGetOverlappedResult(HANDLE, LPOVERLAPPED overlapped, LPDWORD transferred, BOOL wait) {
    // Runs without the bus lock. With wait set it blocks on the read's event, with no timeout,
    // until a completion signals it.
    if (wait) WaitForSingleObject(overlapped->hEvent, INFINITE);
    switch (ReadStatus(overlapped)) {
        case 0:
            if (transferred) *transferred = static_cast<DWORD>(overlapped->InternalHigh);
            return TRUE;
        case kStatusPending:
            SetLastError(ERROR_IO_INCOMPLETE);
            return FALSE;
        case kStatusCancelled:
            SetLastError(ERROR_OPERATION_ABORTED);
            return FALSE;
        // Covers kStatusNotConnected from Unplug and any other status.
        default:
            SetLastError(ERROR_DEVICE_NOT_CONNECTED);
            return FALSE;
    }
}

BOOL WINAPI VCancelIo(HANDLE file) {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> guard(bus.lock);
    const auto found = bus.handles.find(Id(file));
    if (found == bus.handles.end()) return FALSE;
    // Returns TRUE whether or not a read was pending; a pending read ends as cancelled and its
    // event is signalled.
    if (found->second.pending) Complete(found->second, kStatusCancelled, nullptr);
    return TRUE;
}

BOOL WINAPI VCloseHandle(HANDLE file) {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> guard(bus.lock);
    const auto found = bus.handles.find(Id(file));
    if (found == bus.handles.end()) return FALSE;
    // A pending read is ended before its handle is erased, so its waiter wakes with
    // ERROR_OPERATION_ABORTED.
    if (found->second.pending) Complete(found->second, kStatusCancelled, nullptr);
    bus.handles.erase(found);
    return TRUE;
}

BOOLEAN WINAPI VGetAttributes(HANDLE file, PHIDD_ATTRIBUTES attributes) {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> guard(bus.lock);
    Device* device = DeviceOf(bus, file);
    if (!device) return FALSE;
    attributes->VendorID = device->spec.vendorId;
    attributes->ProductID = device->spec.productId;
    // Every device reports the same version.
    attributes->VersionNumber = 0x0100;
    return TRUE;
}

BOOLEAN WINAPI VGetPreparsedData(HANDLE file, PHIDP_PREPARSED_DATA* data) {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> guard(bus.lock);
    if (!DeviceOf(bus, file)) return FALSE;
    *data = reinterpret_cast<PHIDP_PREPARSED_DATA>(file);  // stands for the handle's device
    return TRUE;
}

BOOLEAN WINAPI VFreePreparsedData(PHIDP_PREPARSED_DATA) { return TRUE; }

NTSTATUS WINAPI VGetCaps(PHIDP_PREPARSED_DATA data, PHIDP_CAPS caps) {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> guard(bus.lock);
    Device* device = DeviceOf(bus, reinterpret_cast<HANDLE>(data));
    if (!device) return HIDP_STATUS_INVALID_PREPARSED_DATA;
    *caps = HIDP_CAPS{};
    caps->InputReportByteLength = device->spec.inputReportLength;
    caps->FeatureReportByteLength = device->spec.featureReportLength;
    return HIDP_STATUS_SUCCESS;
}

BOOLEAN WINAPI VGetFeature(HANDLE file, PVOID buffer, ULONG length) {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> guard(bus.lock);
    Device* device = DeviceOf(bus, file);
    if (!device) return FALSE;
    // The whole buffer is zeroed first, so bytes past the stored state read as zero, a device with
    // no state reads all zeros, and the caller's report id byte is overwritten.
    std::memset(buffer, 0, length);
    std::memcpy(buffer, device->featureState.data(), std::min<size_t>(length, device->featureState.size()));
    return TRUE;
}

BOOLEAN WINAPI VSetFeature(HANDLE file, PVOID buffer, ULONG length) {
    Bus& bus = TheBus();
    std::wstring path;
    std::vector<uint8_t> report;
    FeatureWriteObserver observer;
    {
        std::lock_guard<std::mutex> guard(bus.lock);
        Device* device = DeviceOf(bus, file);
        if (!device) return FALSE;
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        if (bus.keepWritten) device->written.emplace_back(bytes, bytes + length);
        // The report is copied under the lock and the observer runs after the lock is released, so
        // the observer may call back into the bus without deadlocking on its mutex.
        if (!bus.observer) return TRUE;
        observer = bus.observer;
        path = device->spec.path;
        report.assign(bytes, bytes + length);
    }
    observer(path, report);
    return TRUE;
}

BOOLEAN WINAPI VGetSerial(HANDLE file, PVOID buffer, ULONG length) {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> guard(bus.lock);
    Device* device = DeviceOf(bus, file);
    const size_t units = length / sizeof(wchar_t);
    // The buffer must hold the serial plus its terminator in wchar_t units: "M-1" needs at least 4
    // units, which is 8 bytes with a two-byte wchar_t.
    if (!device || units <= device->spec.serial.size()) return FALSE;
    std::memcpy(buffer, device->spec.serial.c_str(), (device->spec.serial.size() + 1) * sizeof(wchar_t));
    return TRUE;
}

void WINAPI VGetHidGuid(LPGUID guid) { *guid = kHidInterfaceClass; }

HDEVINFO WINAPI VGetClassDevs(const GUID*, PCWSTR, HWND, DWORD) {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> guard(bus.lock);
    // The set records the paths present at this call; later plugs and unplugs do not change it.
    // The class GUID and flags are ignored.
    const uintptr_t id = bus.nextId += 4;
    auto& list = bus.deviceSets[id];
    for (const auto& [path, device] : bus.devices) {
        if (device.present) list.push_back(device.spec.path);
    }
    return reinterpret_cast<HDEVINFO>(id);
}

BOOL WINAPI VEnumInterfaces(HDEVINFO set, PSP_DEVINFO_DATA, const GUID*, DWORD index, PSP_DEVICE_INTERFACE_DATA data) {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> guard(bus.lock);
    const auto found = bus.deviceSets.find(Id(set));
    if (found == bus.deviceSets.end() || index >= found->second.size()) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    data->Flags = SPINT_ACTIVE;
    // The index is kept in Reserved, where VInterfaceDetail reads it back to find the path.
    data->Reserved = index;
    return TRUE;
}

BOOL WINAPI VInterfaceDetail(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA data, PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail,
                             DWORD detailSize, PDWORD requiredSize, PSP_DEVINFO_DATA) {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> guard(bus.lock);
    const auto found = bus.deviceSets.find(Id(set));
    if (found == bus.deviceSets.end() || data->Reserved >= found->second.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::wstring& path = found->second[data->Reserved];
    // Supports the usual two-call pattern: the size is the fixed part up to DevicePath plus the
    // path with its terminator, and it is reported even when the buffer is missing or too small.
    const DWORD needed =
        static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) + (path.size() + 1) * sizeof(wchar_t));
    if (requiredSize) *requiredSize = needed;
    if (!detail || detailSize < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // cbSize must be the structure's fixed size, not the size of the whole buffer.
    if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) {
        SetLastError(ERROR_INVALID_USER_BUFFER);
        return FALSE;
    }
    std::memcpy(detail->DevicePath, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    return TRUE;
}

BOOL WINAPI VDestroyList(HDEVINFO set) {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> guard(bus.lock);
    return bus.deviceSets.erase(Id(set)) ? TRUE : FALSE;
}

void SendDeviceChange(HWND window, WPARAM change, const std::wstring& path) {
    // The record is a DEV_BROADCAST_DEVICEINTERFACE_W with the path as its trailing name.
    // SendMessageW returns only after the window has handled it, so the local buffer outlives its
    // use.
    std::vector<uint8_t> record(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) +
                                (path.size() + 1) * sizeof(wchar_t));
    auto* header = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(record.data());
    header->dbcc_size = static_cast<DWORD>(record.size());
    header->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    VGetHidGuid(&header->dbcc_classguid);
    std::memcpy(header->dbcc_name, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    SendMessageW(window, WM_DEVICECHANGE, change, reinterpret_cast<LPARAM>(record.data()));
}

}  // namespace

const HidTable& Table() {
    // Aggregate initialisation is positional, so this order must follow HidTable's fields.
    static const HidTable table = {VGetClassDevs,   VEnumInterfaces,  VInterfaceDetail,   VDestroyList,
                                   VGetHidGuid,     VGetAttributes,   VGetPreparsedData,  VFreePreparsedData,
                                   VGetCaps,        VGetFeature,      VSetFeature,        VGetSerial,
                                   VCreateFile,     VReadFile,        VGetOverlappedResult, VCancelIo,
                                   VCloseHandle};
    return table;
}

void Plug(const VirtualPanelSpec& spec) {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> guard(bus.lock);
    // The first plug of a path creates the device; a later plug replaces its spec and keeps
    // featureState and written.
    Device& device = bus.devices[spec.path];
    device.spec = spec;
    device.present = true;
}

void Unplug(const std::wstring& path) {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> guard(bus.lock);
    const auto found = bus.devices.find(path);
    if (found == bus.devices.end()) return;
    found->second.present = false;
    found->second.input.clear();
    // Pending reads on the path end as not connected. The handles stay open, and their calls fail
    // while the device is absent.
    for (auto& [id, handle] : bus.handles) {
        if (handle.pending && EqualsIgnoreAsciiCase<wchar_t>(handle.path, path)) {
            Complete(handle, kStatusNotConnected, nullptr);
        }
    }
}

void Reset() {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> guard(bus.lock);
    // The observer and the id counter are kept.
    bus.devices.clear();
    // A read still pending ends as cancelled, so that no waiter is left for ever.
    for (auto& [id, handle] : bus.handles) {
        if (handle.pending) Complete(handle, kStatusCancelled, nullptr);
    }
    bus.handles.clear();
    bus.deviceSets.clear();
    bus.keepWritten = true;
}

void InjectInput(const std::wstring& path, const std::vector<uint8_t>& report) {
    Bus& bus = TheBus();
    HANDLE completed = nullptr;
    {
        std::lock_guard<std::mutex> guard(bus.lock);
        Device* device = PresentDevice(bus, path);
        // A report for an absent or unknown path is dropped.
        if (!device) return;
        for (auto& [id, handle] : bus.handles) {
            // A report goes straight to a pending read only while the queue is empty, so it never
            // overtakes reports queued before it. Only the first pending handle found receives it.
            if (handle.pending && EqualsIgnoreAsciiCase<wchar_t>(handle.path, path) && device->input.empty()) {
                completed = Finish(handle, 0, &report);
                break;
            }
        }
        if (!completed) {
            device->input.push_back(report);
            return;
        }
    }
    // Signalled after the lock is released: the woken read thread's next read takes it at once.
    // The reader learns of the completion from this signal alone (a cancel of the read, which no
    // longer finds it pending, still waits for the signal), so its event is open until then.
    SetEvent(completed);
}

bool InputDrained(const std::wstring& path) {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> guard(bus.lock);
    const auto found = bus.devices.find(path);
    // An unknown path counts as drained.
    return found == bus.devices.end() || found->second.input.empty();
}

void SetFeatureState(const std::wstring& path, const std::vector<uint8_t>& report) {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> guard(bus.lock);
    // These bytes are what later GetFeature calls on the device's handles return.
    bus.devices[path].featureState = report;
}

std::vector<std::vector<uint8_t>> FeatureReportsWritten(const std::wstring& path) {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> guard(bus.lock);
    const auto found = bus.devices.find(path);
    // Returns a copy of the reports recorded so far, or an empty list for an unknown path.
    return found == bus.devices.end() ? std::vector<std::vector<uint8_t>>{} : found->second.written;
}

void SetFeatureWriteObserver(FeatureWriteObserver observer) {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> guard(bus.lock);
    // A SetFeature call already running keeps the observer it copied before this replacement.
    bus.observer = std::move(observer);
}

void KeepWrittenReports(bool keep) {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> guard(bus.lock);
    bus.keepWritten = keep;
}

size_t OpenHandleCount() {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> guard(bus.lock);
    return bus.handles.size();
}

size_t PendingReadCount() {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> guard(bus.lock);
    size_t pending = 0;
    for (const auto& [id, handle] : bus.handles) pending += handle.pending ? 1 : 0;
    return pending;
}

void NotifyArrival(HWND window, const std::wstring& path) { SendDeviceChange(window, DBT_DEVICEARRIVAL, path); }

void NotifyRemoval(HWND window, const std::wstring& path, bool queryRemoveFirst) {
    // With queryRemoveFirst set, the window gets DBT_DEVICEQUERYREMOVE before
    // DBT_DEVICEREMOVECOMPLETE. Neither message touches the bus, so the device stays present until
    // Unplug.
    if (queryRemoveFirst) SendDeviceChange(window, DBT_DEVICEQUERYREMOVE, path);
    SendDeviceChange(window, DBT_DEVICEREMOVECOMPLETE, path);
}

}  // namespace virtual_panels
