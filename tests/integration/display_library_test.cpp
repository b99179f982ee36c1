// The display library loader against the emulator's Omnidisp.dll, found through the registry
// value and beside the executable; and the library's service through the real service manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "display/omnidisp_api.h"
#include "tests/support/display_service.h"
#include "tests/support/trace_capture.h"

namespace fs = std::filesystem;

namespace {

// Each test starts and ends with the Omnidisp registry key removed, so FindOmnidispLibrary falls
// back to the file beside the test program unless the test sets the value itself. Removing it
// again in TearDown keeps one test's value from steering the next test.
class DisplayLibrary : public ::testing::Test {
protected:
    void SetUp() override { RemoveOmnidispRegistryKey(); }
    void TearDown() override { RemoveOmnidispRegistryKey(); }

    // A copy of a library file in a fresh folder of the test's own.
    static std::wstring CopyIntoTestFolder(const std::wstring& source, const std::wstring& folderName) {
        // The folder is emptied and made again first because std::filesystem::copy_file with
        // default options fails when the target already exists, as it would after an earlier run.
        const fs::path folder = fs::path(TestProgramFolder()) / L"display-tests" / folderName;
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The copy is always named Omnidisp.dll, whatever the source, so a different library can
        // be loaded under the expected name.
        const fs::path target = folder / L"Omnidisp.dll";
        fs::copy_file(source, target);
        return target.wstring();
    }
};

// Reads the table's entries as one array of pointers starting at Omnidisp_Initialize and records
// which are non-null. With 8-byte pointers, a 192-byte table gives (192 - 8) / 8 = 23 flags, the
// length the tests compare with.
std::vector<bool> BoundEntries(const OmnidispTable& table) {
    const auto* first = &table.Omnidisp_Initialize;
    std::vector<bool> bound;
    // The 23 entry points follow the module handle, all of them function pointers.
    const auto* entries = reinterpret_cast<void* const*>(first);
    for (size_t i = 0; i < (sizeof(OmnidispTable) - sizeof(HMODULE)) / sizeof(void*); ++i) {
        bound.push_back(entries[i] != nullptr);
    }
    return bound;
}

// Every operation the add-on calls, on a table whose library or entry points are missing.
void ExpectEveryOperationNotImplemented(const OmnidispTable& table) {
    // Real output buffers for the two calls that write results; the 16 passed to GetSerialNumber
    // is serial's length.
    GUID type{};
    wchar_t serial[16] = {};
    // With a null module or null entry points, CallOmnidisp is expected to answer E_NOTIMPL for
    // every operation, whatever the arguments.
    EXPECT_EQ(CallOmnidisp(table, &OmnidispTable::Omnidisp_Initialize, L"test"), E_NOTIMPL);
    EXPECT_EQ(CallOmnidisp(table, &OmnidispTable::Omnidisp_Deinitialize), E_NOTIMPL);
    EXPECT_EQ(CallOmnidisp(table, &OmnidispTable::Omnidisp_RegisterDeviceCallback, nullptr, nullptr), E_NOTIMPL);
    EXPECT_EQ(CallOmnidisp(table, &OmnidispTable::Omnidisp_Enumerate, nullptr, nullptr), E_NOTIMPL);
    EXPECT_EQ(CallOmnidisp(table, &OmnidispTable::Omnidisp_RegisterPageCallback, nullptr, nullptr, nullptr), E_NOTIMPL);
    EXPECT_EQ(CallOmnidisp(table, &OmnidispTable::Omnidisp_RegisterSoftButtonCallback, nullptr, nullptr, nullptr),
              E_NOTIMPL);
    EXPECT_EQ(CallOmnidisp(table, &OmnidispTable::Omnidisp_GetDeviceType, nullptr, &type), E_NOTIMPL);
    EXPECT_EQ(CallOmnidisp(table, &OmnidispTable::Omnidisp_GetSerialNumber, nullptr, serial, DWORD{16}), E_NOTIMPL);
    EXPECT_EQ(CallOmnidisp(table, &OmnidispTable::Omnidisp_AddPage, nullptr, DWORD{1}, DWORD{1}), E_NOTIMPL);
    EXPECT_EQ(CallOmnidisp(table, &OmnidispTable::Omnidisp_SetString, nullptr, DWORD{1}, DWORD{0}, DWORD{2}, L"ab"),
              E_NOTIMPL);
    EXPECT_EQ(CallOmnidisp(table, &OmnidispTable::Omnidisp_SetImage, nullptr, DWORD{1}, DWORD{0}, DWORD{0},
                           static_cast<const BYTE*>(nullptr)),
              E_NOTIMPL);
    EXPECT_EQ(CallOmnidisp(table, &OmnidispTable::Omnidisp_SetLed, nullptr, DWORD{1}, DWORD{1}, DWORD{1}), E_NOTIMPL);
}

// Enumeration callback that adds one to the int its context points to, so after Enumerate with
// &devices that int holds the number of devices reported.
void CALLBACK CountDevice(OmnidispDevice, void* context) { ++*static_cast<int*>(context); }

}  // namespace

TEST_F(DisplayLibrary, RegistryValueNamesTheLibrary) {
    // The copy sits in its own folder, not beside the program, so the loaded module's file name
    // matching it shows the registry value was followed rather than the fallback.
    const std::wstring path = CopyIntoTestFolder(TestProgramFolder() + L"Omnidisp.dll", L"registry");
    ASSERT_TRUE(SetOmnidispRegistryValue(path));
    TraceCapture trace;
    EXPECT_EQ(FindOmnidispLibrary(), path);
    EXPECT_TRUE(trace.Contains(L"  Omnidisp dll found in registry is " + path + L"\n"));

    const OmnidispTable table = BindOmnidispLibrary(FindOmnidispLibrary());
    ASSERT_NE(table.module, nullptr);
    wchar_t loaded[MAX_PATH] = {};
    // GetModuleFileNameW asks the system which file was actually mapped for table.module.
    GetModuleFileNameW(table.module, loaded, MAX_PATH);
    EXPECT_EQ(fs::path(loaded), fs::path(path));
    EXPECT_EQ(BoundEntries(table), std::vector<bool>(23, true));

    // The emulator without devices: it initialises, enumerates nothing and refuses unknown devices.
    int devices = 0;
    // The order matters: Initialize comes before Enumerate and AddPage, and Deinitialize comes
    // before the last Enumerate, which is then refused with E_UNEXPECTED. A zero-initialised
    // device handle is refused with E_HANDLE.
    EXPECT_EQ(CallOmnidisp(table, &OmnidispTable::Omnidisp_Initialize, L"NuvikFlightSimX"), S_OK);
    EXPECT_EQ(CallOmnidisp(table, &OmnidispTable::Omnidisp_Enumerate, CountDevice, static_cast<void*>(&devices)), S_OK);
    EXPECT_EQ(devices, 0);
    EXPECT_EQ(CallOmnidisp(table, &OmnidispTable::Omnidisp_AddPage, OmnidispDevice{}, DWORD{1}, DWORD{1}), E_HANDLE);
    EXPECT_EQ(CallOmnidisp(table, &OmnidispTable::Omnidisp_Deinitialize), S_OK);
    EXPECT_EQ(CallOmnidisp(table, &OmnidispTable::Omnidisp_Enumerate, CountDevice, static_cast<void*>(&devices)),
              E_UNEXPECTED);
    FreeLibrary(table.module);
}

// SetUp removed the registry value, so the lookup falls back to the file beside the test program,
// and the trace says it was found on the local drive.
TEST_F(DisplayLibrary, WithoutRegistryValueTheLibraryBesideTheProgramIsUsed) {
    TraceCapture trace;
    const std::wstring beside = TestProgramFolder() + L"Omnidisp.dll";
    EXPECT_EQ(FindOmnidispLibrary(), beside);
    EXPECT_TRUE(trace.Contains(L"  Omnidisp dll found in local drive is " + beside + L"\n"));
    const OmnidispTable table = BindOmnidispLibrary(beside);
    ASSERT_NE(table.module, nullptr);
    EXPECT_EQ(BoundEntries(table), std::vector<bool>(23, true));
    FreeLibrary(table.module);
}

// The value names a file that was never created, while a working Omnidisp.dll sits beside the
// program. A null module shows the lookup kept the registry's path instead of falling back.
TEST_F(DisplayLibrary, RegistryValueToAMissingFileLoadsNothingAndDoesNotFallBack) {
    ASSERT_TRUE(SetOmnidispRegistryValue(TestProgramFolder() + L"display-tests\\nowhere\\Omnidisp.dll"));
    const OmnidispTable table = BindOmnidispLibrary(FindOmnidispLibrary());
    EXPECT_EQ(table.module, nullptr);
    ExpectEveryOperationNotImplemented(table);
}

TEST_F(DisplayLibrary, EmptyRegistryValueLoadsNothing) {
    // An empty value yields an empty path rather than the fallback, and binding an empty path
    // loads nothing.
    ASSERT_TRUE(SetOmnidispRegistryValue(L""));
    EXPECT_EQ(FindOmnidispLibrary(), L"");
    const OmnidispTable table = BindOmnidispLibrary(FindOmnidispLibrary());
    EXPECT_EQ(table.module, nullptr);
    ExpectEveryOperationNotImplemented(table);
}

TEST_F(DisplayLibrary, LibraryWithoutTheEntryPointsAnswersNotImplemented) {
    // Another library copied under the name Omnidisp.dll does load, but none of the 23 entry
    // points resolve. Every flag is therefore false, and every operation still answers E_NOTIMPL
    // despite the non-null module.
    const std::wstring path = CopyIntoTestFolder(TestProgramFolder() + L"SimConnect.dll", L"foreign");
    ASSERT_TRUE(SetOmnidispRegistryValue(path));
    const OmnidispTable table = BindOmnidispLibrary(FindOmnidispLibrary());
    ASSERT_NE(table.module, nullptr);
    EXPECT_EQ(BoundEntries(table), std::vector<bool>(23, false));
    ExpectEveryOperationNotImplemented(table);
    FreeLibrary(table.module);
}

TEST_F(DisplayLibrary, ProcessTableIsBoundOnceWhoeverComesFirst) {
    // Each thread writes only its own pre-sized slot, and all threads are joined before seen is
    // read, so the vector needs no lock. Eight threads asking at once, and a later call on this
    // thread, must all get the same table address.
    std::vector<const OmnidispTable*> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = &GetOmnidispTable(); });
    for (std::thread& thread : threads) thread.join();
    for (const OmnidispTable* table : seen) EXPECT_EQ(table, seen[0]);
    EXPECT_EQ(&GetOmnidispTable(), seen[0]);
    ASSERT_NE(seen[0]->module, nullptr);  // no registry value: the emulator beside this program
    // This CallOmnidisp overload takes no table and goes through the process table checked above.
    EXPECT_EQ(CallOmnidisp(&OmnidispTable::Omnidisp_Initialize, L"test"), S_OK);
    EXPECT_EQ(CallOmnidisp(&OmnidispTable::Omnidisp_Deinitialize), S_OK);
}

// The display service goes through the real service manager: it is deleted, registered, started
// and stopped in turn. IsDisplayServiceRunning must be true only between start and stop, and each
// step expects a zero result.
TEST(DisplayService, RunningOnlyWhileTheServiceRuns) {
    DeleteDisplayService();
    EXPECT_FALSE(IsDisplayServiceRunning());  // not installed
    RegisteredDisplayService service;
    ASSERT_EQ(service.registered, 0u);
    EXPECT_FALSE(IsDisplayServiceRunning());  // installed, stopped
    ASSERT_EQ(StartDisplayService(), 0u);
    EXPECT_TRUE(IsDisplayServiceRunning());
    ASSERT_EQ(StopDisplayService(), 0u);
    EXPECT_FALSE(IsDisplayServiceRunning());
}
