#include "support/path_rules.h"

#include <gtest/gtest.h>

struct DirectoryCase {
    const wchar_t* path;
    const wchar_t* without;
    const wchar_t* with;
};

TEST(PathRules, DirectoryPart) {
    const DirectoryCase cases[] = {
        {L"C:\\Games\\Sim\\exe.xml", L"C:\\Games\\Sim", L"C:\\Games\\Sim\\"},
        {L"C:/x/y.exe", L"C:/x", L"C:/x/"},
        {L"C:\\a/b\\c.txt", L"C:\\a/b", L"C:\\a/b\\"},   // the later separator wins, whichever it is
        {L"C:\\a\\b/c.txt", L"C:\\a\\b", L"C:\\a\\b/"},
        {L"C:\\Games\\Sim\\", L"C:\\Games\\Sim", L"C:\\Games\\Sim\\"},  // trailing separator
        {L"exe.xml", L"", L""},       // a bare file name has no folder
        {L"Folder", L"Folder", L"Folder"},  // a bare name without a dot is a folder
        {L"\\x.txt", L"", L""},       // one separator at position 0 counts as none
        {L"\\Folder", L"\\Folder", L"\\Folder"},
        {L"", L"", L""},
    };
    for (const DirectoryCase& c : cases) {
        EXPECT_EQ(GetDirectoryPart(c.path, false), c.without) << c.path;
        EXPECT_EQ(GetDirectoryPart(c.path, true), c.with) << c.path;
    }
}

TEST(PathRules, FileTitle) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\Tools\\NuvikFlightSimX.exe", L"NuvikFlightSimX"},
        {L"C:\\a.b\\tool", L"tool"},       // a dot in a folder name is not an extension
        {L"MyPlugin.exe", L"MyPlugin"},
        {L"C:\\x\\archive.tar.gz", L"archive.tar"},
        {L"C:/x/y.exe", L"y"},
        {L"C:\\x\\", L""},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(GetFileTitle(path), title) << path;
}

TEST(PathRules, SimulatorInstallsStoreThenSteam) {
    const auto list = BuildSimulatorInstalls(L"C:\\users\\p\\AppData\\Local", L"C:\\users\\p\\AppData\\Roaming");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, L"Korvane Microsoft Flight Simulator Plugin");
    EXPECT_EQ(list[0].exeXmlPath,
              L"C:\\users\\p\\AppData\\Local\\Packages\\Microsoft.FlightSimulator_8wekyb3d8bbwe\\LocalCache\\exe.xml");
    EXPECT_EQ(list[0].iniPath,
              L"C:\\users\\p\\AppData\\Local\\Packages\\Microsoft.FlightSimulator_8wekyb3d8bbwe\\LocalState\\"
              L"simconnect.ini");
    EXPECT_EQ(list[1].name, L"Korvane Microsoft Flight Simulator Plugin Steam");
    EXPECT_EQ(list[1].exeXmlPath, L"C:\\users\\p\\AppData\\Roaming\\Microsoft Flight Simulator\\exe.xml");
    EXPECT_EQ(list[1].iniPath, L"C:\\users\\p\\AppData\\Roaming\\Microsoft Flight Simulator\\simconnect.ini");
    for (const auto& record : list) {
        EXPECT_FALSE(record.registeredAfter || record.registeredBefore || record.foldersExist);
    }
}
