// Error texts of the cabinet extractor and the check that keeps entries in their folder.
#include "support/cab_rules.h"

#include <gtest/gtest.h>

TEST(CabRules, ErrorTexts) {
    const std::pair<int, const wchar_t*> cases[] = {
        {0, L"Success"},
        {1, L"Cabinet file (or part of splitted CAB) not found"},
        {4, L"Corrupt cabinet"},
        {11, L"User aborted"},
        {12, L"Unknown error"},
        {-1, L"Unknown error"},
        {1000, L"Could not load Cabinet.dll"},
        {1001, L"Invalid parameters"},
        {1002, L"The filename of the CAB file must NEVER contain Unicode characters!"},
        {1005, L"The path is too long. (Max 250 Ansii characters or approx 100 Unicode characters)."},
        {1006, L"The CAB file contains a file whose path leads outside the target folder."},
        {1007, L"Unknown error"},
    };
    for (const auto& [code, text] : cases) EXPECT_STREQ(CabErrorText(code), text) << code;
}

TEST(CabRules, EntriesStayInsideTheTargetFolder) {
    const std::pair<std::wstring, bool> cases[] = {
        {L"gauge.xml", true},
        {L"sub\\deeper\\file3", true},
        {L"1024\\needle.bmp", true},
        {L".\\here.txt", true},
        {L"a..b\\c..", true},             // dots inside a name are harmless
        {L"..\\evil.txt", false},
        {L"sub\\..\\..\\evil.txt", false},
        {L"sub/../../evil.txt", false},
        {L"sub\\...\\evil.txt", false},
        {L"sub\\.. \\evil.txt", false},
        {L"sub\\..", false},
        {L"\\rooted.txt", false},
        {L"/rooted.txt", false},
        {L"\\\\server\\share\\x", false},
        {L"C:\\abs.txt", false},
        {L"C:relative.txt", false},
        {L"file.txt:stream", false},
        {std::wstring(L"a\0b", 3), false},
        {L"", false},
    };
    for (const auto& [name, inside] : cases) EXPECT_EQ(IsEntryInsideTarget(name), inside) << name.size();
}
