// The joystick's text pages under Wine inside one add-on, against the emulated display library
// in-process with one text display, beside the floor of one thread waking another measured in
// the same run:
//  - a data message (the plugin's OnSimData) to the third line of that record on the device,
//    for each of the six pages: on the one thread, as the add-on's run loop dispatches it;
//  - the same handed to the waiting main thread through an event first, as the simulator's
//    event wakes the run loop;
//  - a soft-button press to the third line the page sends, through the library's own thread.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/harness.h"
#include "emulator/display/emulated_displays.h"
#include "emulator/simulator/simconnect_emulator_table.h"
#include "host/simconnect_context.h"
#include "pages/text/talvo_page_factory.h"
#include "plugin/nuvik_flight_plugin.h"
#include "tests/support/data_record.h"

namespace {

constexpr int kRuns = 300;
const char* const kDevice = "text1";

// Two records per page that differ in every value, sent in turn so that each one is new data.
struct BenchPage {
    const wchar_t* element;
    const char* name;
    std::vector<uint8_t> records[2];
};

const BenchPage kPages[] = {
    {L"ComNav", "ComNav", {Record(0x1850, 0x2190, 0x0870, 0x1390), Record(0x1905, 0x2245, 0x0915, 0x1125)}},
    {L"Adf", "Adf", {Record(0, 0x01234000, 12.25f), Record(1, 0x03445000, -90.0f)}},
    {L"Dme", "Dme", {Record(1.5f, 22.0f, 100.0f, 250.5f), Record(12.0f, 0.5f, 140.0f, 0.0f)}},
    {L"Xpndr", "Xpndr", {Record(0x1200), Record(0x7777)}},
    {L"Autopilot", "Autopilot", {Record(1, 1, 0, 0, 0, 1, 5000, 500), Record(0, 0, 1, 0, 0, 0, 12000, -700)}},
    {L"VorHdg", "VorHdg", {Record(0.5, 1.0), Record(4.0, -0.0001)}},
};
uint32_t PageIdOf(size_t index) { return static_cast<uint32_t>(index + 1); }

// When the device recorded the last line of the watched page; 0 until it has.
std::atomic<DWORD> g_watchedPage{0};
std::atomic<LONGLONG> g_thirdLineAt{0};

HRESULT WINAPI TimedSetString(OmnidispDevice device, DWORD page, DWORD line, DWORD length, const wchar_t* text) {
    const HRESULT result = EmulatedOmnidispTable().Omnidisp_SetString(device, page, line, length, text);
    if (page == g_watchedPage.load() && line == 2) {
        LONGLONG none = 0;
        g_thirdLineAt.compare_exchange_strong(none, HarnessNow());
    }
    return result;
}

void Await(const std::atomic<LONGLONG>& at) {
    while (at.load() == 0) Sleep(0);
}

// Brings the device to the page (the pages are added in order, the device starts on the first).
void Show(EmulatedDisplays& displays, uint32_t pageId) {
    while (displays.ActivePage(kDevice) != pageId) {
        displays.PageNext(kDevice);
        displays.WaitIdle();
    }
}

std::vector<double> DataOnThisThread(NuvikFlightPlugin& plugin, size_t page, const char* name) {
    std::vector<double> samples;
    for (int run = 0; run < Runs(kRuns); ++run) {
        const std::vector<uint8_t>& record = kPages[page].records[run % 2];
        g_thirdLineAt = 0;
        MarkBegin(name);
        const LONGLONG start = HarnessNow();
        plugin.OnSimData(PageIdOf(page), record.data(), static_cast<uint32_t>(record.size()));
        MarkEnd(name);
        if (g_thirdLineAt.load() == 0) {
            std::printf("%s: a data message did not reach the device\n", kPages[page].name);
            return {};
        }
        samples.push_back(HarnessMicroseconds(g_thirdLineAt.load() - start));
    }
    return samples;
}

// Another thread signals that data waits; this thread, parked in its wait as the run loop is,
// wakes and dispatches it. Counted, the window ends with this thread back in its wait.
std::vector<double> DataHandedOver(NuvikFlightPlugin& plugin, size_t page, const char* name) {
    const int runs = Runs(kRuns);
    HANDLE dataReady = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE handled = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    std::atomic<LONGLONG> signalledAt{0};
    std::atomic<int> dispatched{0};
    std::thread simulator([&] {
        for (int run = 0; run < runs; ++run) {
            if (CountingPass()) {
                while (dispatched.load() != run) Sleep(0);
                Sleep(2);  // the main thread back in its wait
                MarkBegin(name);
            } else {
                WaitForSingleObject(handled, INFINITE);
                Sleep(1);  // lets the main thread reach its wait
            }
            g_thirdLineAt = 0;
            signalledAt = HarnessNow();
            SetEvent(dataReady);
            if (CountingPass()) {
                while (dispatched.load() != run + 1) Sleep(0);
                MarkEnd(name);
            }
        }
    });
    std::vector<double> samples;
    for (int run = 0; run < runs; ++run) {
        WaitForSingleObject(dataReady, INFINITE);
        const std::vector<uint8_t>& record = kPages[page].records[run % 2];
        plugin.OnSimData(PageIdOf(page), record.data(), static_cast<uint32_t>(record.size()));
        if (g_thirdLineAt.load() != 0) samples.push_back(HarnessMicroseconds(g_thirdLineAt.load() - signalledAt.load()));
        ++dispatched;
        if (!CountingPass()) SetEvent(handled);
    }
    simulator.join();
    CloseHandle(handled);
    CloseHandle(dataReady);
    if (samples.size() != size_t(runs)) std::printf("%s: a handed-over message did not reach the device\n", kPages[page].name);
    return samples;
}

// The DME page answers Select by showing the other receiver: every press sends three lines.
std::vector<double> PressToLines(EmulatedDisplays& displays, const char* name) {
    std::vector<double> samples;
    for (int run = 0; run < Runs(kRuns); ++run) {
        displays.WaitIdle();
        Sleep(1);  // lets the library's thread reach its wait
        g_thirdLineAt = 0;
        MarkBegin(name);
        const LONGLONG start = HarnessNow();
        displays.Press(kDevice, SoftButton_Select);
        Await(g_thirdLineAt);
        samples.push_back(HarnessMicroseconds(g_thirdLineAt.load() - start));
        if (CountingPass()) {
            displays.WaitIdle();
            MarkEnd(name);
        }
    }
    displays.WaitIdle();
    return samples;
}

}  // namespace

int main() {
    SetSimConnectTable(EmulatedSimConnectTable());
    TheEmulatedSimulator().SetRunning(true);
    GetSimConnectTable().SimConnect_Open(&GetSimConnectContext().hSimConnect, "text pages bench", nullptr, 0, nullptr,
                                         0);
    OmnidispTable table = EmulatedOmnidispTable();
    table.Omnidisp_SetString = TimedSetString;
    SetOmnidispTable(table);
    EmulatedDisplays& displays = TheEmulatedDisplays();
    displays.Plug(kDevice, DisplayKind::Text);

    NuvikFlightPlugin plugin;
    for (size_t page = 0; page < std::size(kPages); ++page) {
        plugin.AddPage(CreateTalvoPage(kPages[page].element, PageIdOf(page), &plugin, true).release(), nullptr);
    }
    if (!plugin.InitializeOmnidisp()) {
        std::printf("the display library did not start\n");
        return 1;
    }

    ReportWakeFloor(kRuns);
    for (size_t page = 0; page < std::size(kPages); ++page) {
        Show(displays, PageIdOf(page));
        g_watchedPage = PageIdOf(page);
        const std::string name = "text page " + std::to_string(PageIdOf(page)) + " (" + kPages[page].name +
                                 "): data message to third line, same thread";
        Report(name.c_str(), DataOnThisThread(plugin, page, name.c_str()));
    }
    const size_t xpndr = 3;
    Show(displays, PageIdOf(xpndr));
    g_watchedPage = PageIdOf(xpndr);
    const char* const handedOver = "text page 4 (Xpndr): data message handed to the waiting main thread, to third line";
    Report(handedOver, DataHandedOver(plugin, xpndr, handedOver));
    const size_t dme = 2;
    Show(displays, PageIdOf(dme));
    g_watchedPage = PageIdOf(dme);
    const char* const press = "text page 3 (Dme): soft button Select through the library's thread, to third line";
    Report(press, PressToLines(displays, press));

    plugin.OnFinalize();
    return 0;
}
