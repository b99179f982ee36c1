// Virtual HID panels behind the panels' HID table: devices with vendor and product ids, a serial
// number and report lengths, that a test plugs in and out, feeds input reports to and whose
// written feature reports it reads back. The product's real read threads run against them:
// overlapped reads stay pending until a report is injected, and the read's event is signalled
// as a device would.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "panels/hid_table.h"

struct VirtualPanelSpec {
    std::wstring path;
    uint16_t vendorId;
    uint16_t productId;
    std::wstring serial;
    uint16_t inputReportLength;
    uint16_t featureReportLength;
};

namespace virtual_panels {

// The table that serves the virtual devices.
const HidTable& Table();

// The device is present from now on (enumeration finds it, CreateFileW opens it).
void Plug(const VirtualPanelSpec& spec);
// Gone: opens fail, pending reads end with an error, enumeration no longer finds it.
void Unplug(const std::wstring& path);
// Removes every device and forgets everything recorded, open handles and device lists
// included (a handle of before is then unknown).
void Reset();

// An input report from the device; it completes a pending read or waits for the next one.
void InjectInput(const std::wstring& path, const std::vector<uint8_t>& report);
// True when every injected report of the device has been read.
bool InputDrained(const std::wstring& path);
// What HidD_GetFeature reads from the device (the selectors' positions).
void SetFeatureState(const std::wstring& path, const std::vector<uint8_t>& report);
// Every feature report written to the device, oldest first.
std::vector<std::vector<uint8_t>> FeatureReportsWritten(const std::wstring& path);
// Hears each feature report as it is written, on the writer's thread, after the write is
// recorded and without the bus's lock held; null for none.
using FeatureWriteObserver = std::function<void(const std::wstring& path, const std::vector<uint8_t>& report)>;
void SetFeatureWriteObserver(FeatureWriteObserver observer);
// False: FeatureReportsWritten gains no more reports, though the observer still hears each (a
// benchmark of long runs would otherwise see the list grow by every report). True after Reset.
void KeepWrittenReports(bool keep);

// Handles of the virtual devices currently open, and reads pending on them.
size_t OpenHandleCount();
size_t PendingReadCount();

// Sends the device-change message of an arrival or removal to a window, as the system would.
void NotifyArrival(HWND window, const std::wstring& path);
void NotifyRemoval(HWND window, const std::wstring& path, bool queryRemoveFirst);

}  // namespace virtual_panels
