/*
 * Checks the path helpers against tables of inputs and expected results: GetDirectoryPart in both
 * separator modes, GetFileTitle, and the install list BuildSimulatorInstalls derives from a local
 * and a roaming application-data folder.
 */
#include "support/path_rules.h"

#include <gtest/gtest.h>

struct DirectoryCase {
    const wchar_t* path;
    const wchar_t* without;
    const wchar_t* with;
};

TEST(PathRules, DirectoryPart) {
    // The folder ends at the last separator of either kind. A bare name with a dot is a file and
    // yields "", while one without a dot is kept whole. A lone leading separator is ignored, so
    // "\x.txt" also yields "".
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
        // True keeps the separator found at that spot, so "C:\a\b/c.txt" gives "C:\a\b/"; "Folder"
        // and "" get no separator added.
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
    // Only the final extension of the last component is removed: "archive.tar.gz" gives
    // "archive.tar", and a trailing separator leaves an empty title.
    for (const auto& [path, title] : cases) EXPECT_EQ(GetFileTitle(path), title) << path;
}

TEST(PathRules, SimulatorInstallsOfBothEditionsStoreThenSteam) {
    const auto list = BuildSimulatorInstalls(L"C:\\users\\p\\AppData\\Local", L"C:\\users\\p\\AppData\\Roaming");
    struct Expected {
        const wchar_t* name;
        const wchar_t* exeXml;
        const wchar_t* ini;
    };
    // Each edition's install under Local\Packages comes before its roaming install. Only the first
    // edition's entries name a simconnect.ini.
    const Expected expected[] = {
        {L"Korvane Microsoft Flight Simulator Plugin",
         L"C:\\users\\p\\AppData\\Local\\Packages\\Microsoft.FlightSimulator_8wekyb3d8bbwe\\LocalCache\\exe.xml",
         L"C:\\users\\p\\AppData\\Local\\Packages\\Microsoft.FlightSimulator_8wekyb3d8bbwe\\LocalState\\simconnect.ini"},
        {L"Korvane Microsoft Flight Simulator Plugin Steam",
         L"C:\\users\\p\\AppData\\Roaming\\Microsoft Flight Simulator\\exe.xml",
         L"C:\\users\\p\\AppData\\Roaming\\Microsoft Flight Simulator\\simconnect.ini"},
        {L"Korvane Microsoft Flight Simulator 2024 Plugin",
         L"C:\\users\\p\\AppData\\Local\\Packages\\Microsoft.Limitless_8wekyb3d8bbwe\\LocalCache\\exe.xml", L""},
        {L"Korvane Microsoft Flight Simulator 2024 Plugin Steam",
         L"C:\\users\\p\\AppData\\Roaming\\Microsoft Flight Simulator 2024\\exe.xml", L""},
    };
    ASSERT_EQ(list.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].name, expected[i].name) << i;
        EXPECT_EQ(list[i].exeXmlPath, expected[i].exeXml) << i;
        EXPECT_EQ(list[i].iniPath, expected[i].ini) << i;
        // No entry comes back with any status flag set; the builder only derives names and paths.
        EXPECT_FALSE(list[i].registeredAfter || list[i].registeredBefore || list[i].foldersExist) << i;
    }
}
