// Discovery of the simulator's add-on folders in the test prefix's user folders, and the
// program's own paths.
#include "support/simulator_folders.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class SimulatorFolders : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty base would make RemoveAll's paths relative to the working folder, so these
        // ASSERTs stop the case first.
        local = GetKnownFolder(CSIDL_LOCAL_APPDATA);
        roaming = GetKnownFolder(CSIDL_APPDATA);
        ASSERT_FALSE(local.empty());
        ASSERT_FALSE(roaming.empty());
        // Removing before and after each case means every case starts with none of the four
        // distributions' folders, whatever earlier runs left.
        RemoveAll();
    }
    void TearDown() override { RemoveAll(); }

    void RemoveAll() {
        fs::remove_all(fs::path(local) / L"Packages" / L"Microsoft.FlightSimulator_8wekyb3d8bbwe");
        fs::remove_all(fs::path(roaming) / L"Microsoft Flight Simulator");
        fs::remove_all(fs::path(local) / L"Packages" / L"Microsoft.Limitless_8wekyb3d8bbwe");
        fs::remove_all(fs::path(roaming) / L"Microsoft Flight Simulator 2024");
    }
    std::vector<SimulatorInstall> Discover() {
        std::vector<SimulatorInstall> list;
        EXPECT_TRUE(DiscoverSimulatorInstalls(list));
        // The cases rely on this order: 0 and 1 are the 2020 edition's package and roaming
        // folders, and 2 and 3 are the 2024 edition's.
        EXPECT_EQ(list.size(), 4u);
        return list;
    }

    std::wstring local;
    std::wstring roaming;
};

}  // namespace

TEST_F(SimulatorFolders, EachDistributionNeedsBothItsFolders) {
    auto list = Discover();
    EXPECT_FALSE(list[0].foldersExist);
    EXPECT_FALSE(list[1].foldersExist);
    // The exe.xml path is reported even while the folders are missing.
    EXPECT_EQ(list[1].exeXmlPath, roaming + L"\\Microsoft Flight Simulator\\exe.xml");

    fs::create_directories(fs::path(roaming) / L"Microsoft Flight Simulator");  // Steam only
    list = Discover();
    EXPECT_FALSE(list[0].foldersExist);
    EXPECT_TRUE(list[1].foldersExist);

    const fs::path store = fs::path(local) / L"Packages" / L"Microsoft.FlightSimulator_8wekyb3d8bbwe";
    // The 2020 package needs both LocalCache and LocalState before it counts.
    fs::create_directories(store / L"LocalCache");  // LocalState still missing
    EXPECT_FALSE(Discover()[0].foldersExist);
    fs::create_directories(store / L"LocalState");
    EXPECT_TRUE(Discover()[0].foldersExist);
}

// The 2024 edition needs only the folder of its exe.xml: it launches add-ons without a simconnect.ini.
TEST_F(SimulatorFolders, The2024EditionNeedsOnlyItsExeXmlFolder) {
    auto list = Discover();
    EXPECT_FALSE(list[2].foldersExist);
    EXPECT_FALSE(list[3].foldersExist);

    const fs::path store = fs::path(local) / L"Packages" / L"Microsoft.Limitless_8wekyb3d8bbwe";
    // LocalState alone does not satisfy the 2024 package; LocalCache, created next, is what it
    // needs.
    fs::create_directories(store / L"LocalState");  // not the folder of its exe.xml
    EXPECT_FALSE(Discover()[2].foldersExist);
    fs::create_directories(store / L"LocalCache");
    fs::create_directories(fs::path(roaming) / L"Microsoft Flight Simulator 2024");
    list = Discover();
    EXPECT_TRUE(list[2].foldersExist);
    EXPECT_TRUE(list[3].foldersExist);
    EXPECT_FALSE(list[0].foldersExist || list[1].foldersExist);  // the 2020 edition's are still missing
}

TEST(ProgramPaths, ProgramPathAndApplicationName) {
    const std::wstring program = GetProgramPath();
    // 28 is the length of "\\nuvik_integration_tests.exe": one separator, 23 name characters and
    // ".exe".
    EXPECT_EQ(program.substr(program.size() - 28), L"\\nuvik_integration_tests.exe");
    EXPECT_EQ(GetApplicationName(), L"nuvik_integration_tests");
    EXPECT_FALSE(GetKnownFolder(CSIDL_PERSONAL).empty());
    // An unknown folder id yields an empty string.
    EXPECT_TRUE(GetKnownFolder(0x7FFF).empty());  // no such folder
}
