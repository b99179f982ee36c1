/*
 * Harness around the add-on under test. RunWith runs the plugin on the calling thread; the
 * afterInitialize hook starts a script thread that waits for the asking panel's data request in
 * the simulator's transcript, runs the script, then has the simulator quit, which ends plugin.Run.
 * Report helpers read the feature reports written to a virtual panel as text. The rest write the
 * lamp programming file, supply a fast-moving clock and count the process's threads.
 */
#include "tests/support/panel_chain.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "emulator/panels/virtual_panels.h"
#include "tests/support/wait_for.h"

bool PanelChainPlugin::OnInitialize() {
    const bool result = NuvikFlightPlugin::OnInitialize();
    // The hook runs whether or not the base initialisation succeeded.
    afterInitialize();
    return result;
}

void RunWith(PanelChainPlugin& plugin, const CPanelClass& askingPanel, const std::function<void()>& script) {
    std::thread driver;
    plugin.afterInitialize = [&] {
        // The panel's id is known only once the add-on has set up its definitions.
        const std::string request = "request " + std::to_string(askingPanel.m_defineid) + " ";
        // Counted before the thread starts, so only a request made from now on releases the
        // script, not one left from earlier in the transcript.
        const size_t before = TranscriptCount(request);
        driver = std::thread([&, request, before] {
            EXPECT_TRUE(WaitFor([&] { return TranscriptCount(request) > before; }));
            script();
            // Quit is sent even when the wait failed, so plugin.Run always returns.
            Sim().SendQuit();
        });
    };
    plugin.Run(GetModuleHandleW(nullptr));
    // Joining before returning keeps the script and plugin, captured by reference, alive for the
    // driver thread.
    driver.join();
}

std::vector<std::string> ReportTexts(const std::wstring& path, ReportText text) {
    std::vector<std::string> texts;
    for (const auto& report : virtual_panels::FeatureReportsWritten(path)) texts.push_back(text(report));
    return texts;
}

std::string LastReportText(const std::wstring& path, ReportText text) {
    const auto written = virtual_panels::FeatureReportsWritten(path);
    return written.empty() ? std::string("(nothing)") : text(written.back());
}

bool ComesToShow(const std::wstring& path, ReportText text, const std::string& expected) {
    return WaitFor([&] { return LastReportText(path, text) == expected; });
}

std::wstring ProgrammingFolder() {
    wchar_t documents[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, SHGFP_TYPE_CURRENT, documents);
    return std::wstring(documents) + L"\\Keyform Profiles";
}
std::wstring ProgrammingFile() { return ProgrammingFolder() + L"\\TesraProgramming.xml"; }

void WriteProgramming(const char* xml) {
    // Only the last folder level is made; an existing folder makes the call fail harmlessly.
    CreateDirectoryW(ProgrammingFolder().c_str(), nullptr);
    std::ofstream(ProgrammingFile().c_str(), std::ios::binary) << xml;
}

namespace {
std::atomic<uint32_t> g_ticks{1000};
}  // namespace

// Each reading adds 1000 first: the first call returns 2000, the next 3000; atomic so that any
// thread may read it.
uint32_t SlowClock() { return g_ticks += 1000; }

DWORD ThreadCount() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    DWORD count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        // The snapshot lists the threads of every process, hence the filter on the owner.
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    }
    CloseHandle(snapshot);
    return count;
}
