/*
 * Checks that case-insensitive comparison folds only the ASCII letters, for narrow and wide
 * strings, and that AsciiCaseLess makes a std::map treat keys differing only in case as one key.
 */
#include "support/ascii_case.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

TEST(AsciiCase, FoldsOnlyAsciiLetters) {
    EXPECT_TRUE(EqualsIgnoreAsciiCase<char>("ADF1_WHOLE_INC", "adf1_whole_inc"));
    EXPECT_TRUE(EqualsIgnoreAsciiCase<wchar_t>(L"--INSTALL", L"--install"));
    EXPECT_FALSE(EqualsIgnoreAsciiCase<wchar_t>(L"\u00C4", L"\u00E4"));  // A-umlaut is not folded
    EXPECT_FALSE(EqualsIgnoreAsciiCase<char>("-i", "-i "));
    EXPECT_FALSE(EqualsIgnoreAsciiCase<char>("[", "{"));  // 0x5B vs 0x7B: only letters fold
}

TEST(AsciiCase, MapKeysDifferingInCaseAreOneEntry) {
    std::map<std::string, int, AsciiCaseLess> table;
    table["adf1_whole_inc"] = 5;
    EXPECT_EQ(table.count("ADF1_WHOLE_INC"), 1u);
    // Writing through a differently cased key overwrites the value of the one existing entry.
    table["ADF1_Whole_Inc"] = 6;
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(table.begin()->second, 6);
}
