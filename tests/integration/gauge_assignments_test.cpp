// OptalGuages.xml: which gauge each gauge display panel showed last, read and written through
// the system's XML services.
#include "plugin/gauge_assignments.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <algorithm>

#include "tests/support/temp_folder.h"

namespace {

// Each test runs in a COM apartment for the system's XML services and works in its own temporary
// folder, which Path and FolderFiles both read.
class GaugeList : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { CoUninitialize(); }

    std::wstring Path() const { return folder / L"OptalGuages.xml"; }

    // Names of the files in the folder, to see that nothing is left behind.
    std::vector<std::wstring> FolderFiles() const {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW((folder / L"*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") names.push_back(name);
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return names;
    }

    CTempFolder folder{L"gauge-list"};
};

}  // namespace

TEST_F(GaugeList, ANewListHoldsTheRootAndOneElementPerSerial) {
    const GaugeAssignments assignments = {{L"GP-0001", L"Airspeed"}, {L"GP-0002", L"Altimeter"}};
    ASSERT_TRUE(SaveGaugeAssignments(Path(), assignments));
    const std::string bytes = ReadFileBytes(Path());
    EXPECT_NE(bytes.find("<OptalList>"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("<Optal Serial=\"GP-0001\" Name=\"Airspeed\"/>"), std::string::npos) << bytes;
    EXPECT_EQ(LoadGaugeAssignments(Path()), assignments);
    EXPECT_EQ(FolderFiles(), std::vector<std::wstring>{L"OptalGuages.xml"});  // no temporary file left
}

// The expected result drops the two Optal children that lack a Serial or a Name. It still takes
// the Other child, whose element name and lowercase attribute names differ from Optal's. Of the
// two A entries, the later one, "second", is kept.
TEST_F(GaugeList, ReadingSkipsIncompleteChildrenAndTheLaterOfTwoSerialsWins) {
    ASSERT_TRUE(WriteFileBytes(Path(),
                               "<OptalList>"
                               "<Optal Serial=\"A\" Name=\"first\"/>"
                               "<Optal Serial=\"B\"/>"
                               "<Optal Name=\"no serial\"/>"
                               "<Other serial=\"C\" name=\"any element counts\"/>"
                               "<Optal Serial=\"A\" Name=\"second\"/>"
                               "</OptalList>"));
    const GaugeAssignments expected = {{L"A", L"second"}, {L"C", L"any element counts"}};
    EXPECT_EQ(LoadGaugeAssignments(Path()), expected);
}

TEST_F(GaugeList, SavingUpdatesKnownSerialsAndKeepsTheOthers) {
    ASSERT_TRUE(WriteFileBytes(Path(),
                               "<OptalList>"
                               "<Optal Serial=\"old\" Name=\"Kept\"/>"
                               "<Optal Serial=\"GP-1\" Name=\"Before\"/>"
                               "</OptalList>"));
    ASSERT_TRUE(SaveGaugeAssignments(Path(), {{L"GP-1", L"After"}}));
    const GaugeAssignments expected = {{L"GP-1", L"After"}, {L"old", L"Kept"}};
    EXPECT_EQ(LoadGaugeAssignments(Path()), expected);
    // Updated in place: still one element for the serial.
    const std::string bytes = ReadFileBytes(Path());
    // find equal to rfind means "GP-1" occurs at most once in the file, and the load above already
    // shows it occurs.
    EXPECT_EQ(bytes.find("GP-1"), bytes.rfind("GP-1")) << bytes;
}

// Serials holding a single quote, a double quote and both. If the second save failed to find an
// element and added one instead, the count below would exceed four.
TEST_F(GaugeList, SerialsWithQuotesNeitherBreakTheQueryNorMultiply) {
    const GaugeAssignments assignments = {
        {L"O'Brien", L"one"}, {L"say \"x\"", L"two"}, {L"both'\"", L"three"}, {L"plain", L"four"}};
    ASSERT_TRUE(SaveGaugeAssignments(Path(), assignments));
    GaugeAssignments changed = assignments;
    for (auto& [serial, name] : changed) name += L"!";
    ASSERT_TRUE(SaveGaugeAssignments(Path(), changed));  // the second save finds each element
    EXPECT_EQ(LoadGaugeAssignments(Path()), changed);
    const std::string bytes = ReadFileBytes(Path());
    size_t elements = 0;
    // Counts each "<Optal " by searching from one past the last match. The root's "<OptalList>"
    // has no space after "Optal", so it is not counted.
    for (size_t at = bytes.find("<Optal "); at != std::string::npos; at = bytes.find("<Optal ", at + 1)) ++elements;
    EXPECT_EQ(elements, 4u) << bytes;
}

TEST_F(GaugeList, ABrokenListIsStartedAgainAndAnUnwritablePathLeavesTheFileAlone) {
    // A truncated list is not refused: the save starts a new list, and only the saved assignment
    // loads back.
    ASSERT_TRUE(WriteFileBytes(Path(), "<OptalList><Optal Serial="));
    ASSERT_TRUE(SaveGaugeAssignments(Path(), {{L"GP-1", L"Airspeed"}}));
    EXPECT_EQ(LoadGaugeAssignments(Path()), (GaugeAssignments{{L"GP-1", L"Airspeed"}}));

    // A folder standing where the file should be: nothing is written, nothing is left behind.
    const std::wstring blocked = folder / L"blocked";
    ASSERT_TRUE(CreateDirectoryW(blocked.c_str(), nullptr));
    EXPECT_FALSE(SaveGaugeAssignments(blocked, {{L"GP-1", L"x"}}));
    // A missing parent folder and an empty path are refused as well.
    EXPECT_FALSE(SaveGaugeAssignments(folder / L"missing\\OptalGuages.xml", {{L"GP-1", L"x"}}));
    EXPECT_FALSE(SaveGaugeAssignments(L"", {{L"GP-1", L"x"}}));
    auto files = FolderFiles();
    // Sorted because the search's order is not fixed.
    std::sort(files.begin(), files.end());
    // Only the list and the blocking folder remain, so the refused saves left no temporary file,
    // and the list still loads as before.
    EXPECT_EQ(files, (std::vector<std::wstring>{L"OptalGuages.xml", L"blocked"}));
    EXPECT_EQ(LoadGaugeAssignments(Path()), (GaugeAssignments{{L"GP-1", L"Airspeed"}}));
}

TEST_F(GaugeList, MissingFileLoadsEmpty) {
    EXPECT_TRUE(LoadGaugeAssignments(Path()).empty());
    // A missing file and an empty path both load as an empty list rather than failing.
    EXPECT_TRUE(LoadGaugeAssignments(L"").empty());
}
