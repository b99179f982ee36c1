// The text rules behind a gauge page's gauge file: root folder names, the setup path and
// program folder, temporary folder names, which parents of a path get created, and which
// files stay inside a package.
#include "pages/gauge/gauge_package_rules.h"

#include <gtest/gtest.h>

// Only a case-insensitive exact match of Absolute or Fsx selects those kinds. A prefix, a trailing
// blank, an empty string, any other word or a null pointer all give Relative.
TEST(GaugePackageRules, RootFolderValues) {
    const std::pair<const wchar_t*, GaugeRootKind> cases[] = {
        {L"Absolute", GaugeRootKind::Absolute}, {L"absolute", GaugeRootKind::Absolute},
        {L"ABSOLUTE", GaugeRootKind::Absolute}, {L"Fsx", GaugeRootKind::Fsx},
        {L"FSX", GaugeRootKind::Fsx},           {L"fsx", GaugeRootKind::Fsx},
        {L"Relative", GaugeRootKind::Relative}, {L"", GaugeRootKind::Relative},
        {L"Abs", GaugeRootKind::Relative},      {L"Fsx ", GaugeRootKind::Relative},
        {L"Program", GaugeRootKind::Relative},
    };
    for (const auto& [text, kind] : cases) {
        const std::wstring value = text;
        EXPECT_EQ(ClassifyRootFolder(&value), kind) << value;
    }
    EXPECT_EQ(ClassifyRootFolder(nullptr), GaugeRootKind::Relative);
}

// At most one trailing backslash is removed, and only when the stored text is at most 260
// characters. For example, 259 letters plus a backslash (260 in all) is trimmed, while 261
// characters come back unchanged. A lone backslash becomes empty.
TEST(GaugePackageRules, SetupPathLosesOneTrailingBackslash) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"C:\\Games\\FSX\\", L"C:\\Games\\FSX"},
        {L"C:\\Games\\FSX", L"C:\\Games\\FSX"},
        {L"C:\\Games\\FSX\\\\", L"C:\\Games\\FSX\\"},
        {L"\\", L""},
        {L"", L""},
        {std::wstring(259, L'a') + L"\\", std::wstring(259, L'a')},
        {std::wstring(260, L'a') + L"\\", std::wstring(260, L'a') + L"\\"},  // over the limit: as read
    };
    for (const auto& [stored, root] : cases) EXPECT_EQ(TrimSetupPath(stored), root) << stored;
}

// Everything before the last backslash is kept. A trailing backslash is cut off on its own, and a
// name with no backslash gives an empty string.
TEST(GaugePackageRules, ProgramFolderIsCutAtTheLastBackslash) {
    EXPECT_EQ(ProgramFolderOf(L"C:\\Program Files\\Nuvik\\NuvikFlightSimX.exe"), L"C:\\Program Files\\Nuvik");
    EXPECT_EQ(ProgramFolderOf(L"Z:\\build\\"), L"Z:\\build");
    EXPECT_EQ(ProgramFolderOf(L"NuvikFlightSimX.exe"), L"");
    EXPECT_EQ(ProgramFolderOf(L""), L"");
}

// Fields are written as zero-padded upper-case hex in 8-4-4-4-12 groups, so 0xef becomes 00EF. The
// first two of the eight bytes form the fourth group. The name is appended to the given folder
// with no separator added.
TEST(GaugePackageRules, TempFolderNameIsTheGuidInBracesUpperCase) {
    const GuidFields guid{0x0123abcd, 0xef, 0xa0b, {0x01, 0x02, 0xa0, 0xb0, 0xc0, 0xd0, 0xe0, 0x0f}};
    EXPECT_EQ(FormatTempFolderName(L"C:\\users\\me\\Temp\\", guid),
              L"C:\\users\\me\\Temp\\{0123ABCD-00EF-0A0B-0102-A0B0C0D0E00F}");
    const GuidFields all{0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    EXPECT_EQ(FormatTempFolderName(L"", all), L"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}");
}

// A drive such as "C:" and a bare "\\server" are never listed, and the share appears only when
// more follows it. For a relative path the first component is skipped, so "a\b\c" yields only
// "a\b". A trailing backslash lists the folder it ends.
TEST(GaugePackageRules, ParentFoldersToCreate) {
    struct Case {
        std::wstring path;
        std::vector<std::wstring> folders;
    };
    const Case cases[] = {
        {L"C:\\a\\b\\c.txt", {L"C:\\a", L"C:\\a\\b"}},
        {L"C:\\a\\", {L"C:\\a"}},
        {L"C:\\file.txt", {}},
        {L"\\\\server\\share\\a\\b", {L"\\\\server\\share", L"\\\\server\\share\\a"}},
        {L"\\\\server\\share", {}},
        {L"\\\\server", {}},
        {L"\\\\", {}},
        {L"\\rooted\\x\\y", {L"\\rooted", L"\\rooted\\x"}},
        {L"a\\b\\c", {L"a\\b"}},
        {L"plain", {}},
        {L"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> folders;
        // ParentFolderPrefixes returns lengths, so each one is turned into its prefix string for
        // comparison.
        for (const size_t length : ParentFolderPrefixes(c.path)) folders.push_back(c.path.substr(0, length));
        EXPECT_EQ(folders, c.folders) << c.path;
    }
}

// A path stays inside while no ".." climbs above its start. For example, "gauges\..\..\" steps
// down once and up twice, so it fails. Drive letters, any colon, a leading slash, UNC forms and an
// embedded null are all rejected.
TEST(GaugePackageRules, FilesStayInsideTheirPackage) {
    const std::pair<std::wstring, bool> cases[] = {
        {L"Airspeed.xml", true},
        {L"gauges\\Airspeed.xml", true},
        {L"gauges/Airspeed.xml", true},
        {L"gauges\\..\\Airspeed.xml", true},  // climbs back, never out
        {L"a\\b\\..\\..\\c.xml", true},
        {L".\\Airspeed.xml", true},
        {L"..a.xml", true},
        {L"a..b\\c..", true},
        {L"", true},  // the folder itself: the loader fails on it
        {L"..\\Airspeed.xml", false},
        {L"../Airspeed.xml", false},
        {L"..", false},
        {L"gauges\\..\\..\\Airspeed.xml", false},
        {L"a\\b\\..\\..\\..\\c.xml", false},
        {L"...\\Airspeed.xml", false},  // the system folds "..." and ".. " to ".."
        {L".. \\Airspeed.xml", false},
        {L".\\..\\Airspeed.xml", false},
        {L" \\..\\Airspeed.xml", false},  // a blank component is no step down
        {L"a\\\\..\\..\\Airspeed.xml", false},  // nor is an empty one
        {L"C:\\Airspeed.xml", false},
        {L"C:Airspeed.xml", false},
        {L"Airspeed.xml:stream", false},
        {L"\\Airspeed.xml", false},
        {L"/Airspeed.xml", false},
        {L"\\\\server\\share\\Airspeed.xml", false},
        {L"//server/share/Airspeed.xml", false},
        {std::wstring(L"a\0b", 3), false},
    };
    for (const auto& [file, inside] : cases) EXPECT_EQ(IsFileInsidePackage(file), inside) << file;
}
