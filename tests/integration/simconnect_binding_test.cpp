// Binding SimConnect.dll at run time: missing, broken, foreign and working libraries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/simconnect_api.h"
#include "support/path_rules.h"
#include "support/simulator_folders.h"
#include "tests/support/trace_capture.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder of the test's own, ending in a separator.
std::wstring TestFolder(const std::wstring& name) {
    // The folder is removed first, so files left by an earlier run cannot change which library
    // gets loaded.
    const fs::path folder = fs::path(GetDirectoryPart(GetProgramPath(), true)) / L"binding-tests" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder.wstring() + L"\\";
}

// Opens with empty arguments and drops the handle; only the HRESULT matters to the cases.
HRESULT TryOpen(const SimConnectTable& table) {
    SimConnectHandle handle = nullptr;
    return table.SimConnect_Open(&handle, "test", nullptr, 0, nullptr, 0);
}

}  // namespace

TEST(SimConnectBinding, MissingLibraryFailsEveryCallWithTheLoadError) {
    TraceCapture trace;
    const SimConnectTable table = BindSimConnectLibrary(TestFolder(L"missing"), false);
    // Every entry point of the table reports the load's error, including calls that are never
    // bound.
    EXPECT_EQ(TryOpen(table), HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(table.SimConnect_CallDispatch(nullptr, nullptr, nullptr), HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
    // 8007007E is HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND), the value returned above.
    EXPECT_TRUE(trace.Contains(L"  SimConnectBinding::Load - LoadLibraryExW(program folder) returned 8007007E\n"));
}

TEST(SimConnectBinding, BrokenLibraryIsAFailedCallNotACrash) {
    TraceCapture trace;
    const std::wstring folder = TestFolder(L"broken");
    // The file starts like an executable but is cut short, so LoadLibraryExW rejects it.
    std::ofstream(fs::path(folder + L"SimConnect.dll"), std::ios::binary) << "MZ but nothing after it";
    const SimConnectTable table = BindSimConnectLibrary(folder, false);
    EXPECT_TRUE(FAILED(TryOpen(table)));
    ASSERT_EQ(trace.Texts().size(), 1u);
    // Only the 8007 prefix is checked, so any Win32 load error passes; it must be the one trace
    // line.
    EXPECT_EQ(trace.Texts()[0].rfind(L"  SimConnectBinding::Load - LoadLibraryExW(program folder) returned 8007", 0), 0u);
}

TEST(SimConnectBinding, LibraryWithoutTheEntryPointsTracesEachOne) {
    TraceCapture trace;
    const std::wstring folder = TestFolder(L"foreign");
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    // A real system library that has none of SimConnect's exports, so the load succeeds and
    // binding fails.
    fs::copy_file(fs::path(system) / L"version.dll", fs::path(folder + L"SimConnect.dll"));
    const SimConnectTable table = BindSimConnectLibrary(folder, false);
    // The missing entry point's error, HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND), is what the
    // unbound call returns.
    EXPECT_EQ(TryOpen(table), HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND));
    EXPECT_TRUE(trace.Contains(L"  SimConnectBinding::Bind - GetProcAddress(SimConnect_Open) returned 8007007F\n"));
    EXPECT_TRUE(trace.Contains(
        L"  SimConnectBinding::Bind - GetProcAddress(SimConnect_RequestDataOnSimObject) returned 8007007F\n"));
    EXPECT_TRUE(trace.Contains(L"  SimConnectBinding::Bind - GetProcAddress(SimConnect_SetInputEvent) returned 8007007F\n"));
    EXPECT_EQ(trace.Lines().size(), 14u);
}

TEST(SimConnectBinding, LibraryBesideTheProgramIsBound) {
    TraceCapture trace;
    const std::wstring folder = TestFolder(L"working");
    // The emulator's SimConnect.dll, built beside this test; its built-in simulator runs from the start.
    fs::copy_file(fs::path(GetDirectoryPart(GetProgramPath(), true) + L"SimConnect.dll"),
                  fs::path(folder + L"SimConnect.dll"));
    const SimConnectTable table = BindSimConnectLibrary(folder, false);
    SimConnectHandle handle = nullptr;
    EXPECT_EQ(table.SimConnect_Open(&handle, "test", nullptr, 0, nullptr, 0), S_OK);
    EXPECT_NE(handle, nullptr);
    EXPECT_EQ(table.SimConnect_Close(handle), S_OK);
    // A library that loads and binds leaves no trace line at all.
    EXPECT_TRUE(trace.Lines().empty());
}
