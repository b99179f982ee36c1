// Error texts of the cabinet extractor and the checks on names read from a cabinet.
#include "support/cab_rules.h"

#include <gtest/gtest.h>

// Codes that have no text of their own, such as 12, -1 and 1009, get "Unknown error".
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
        {1007, L"The cabinet set loops: a cabinet names one that was already extracted as the next in the set."},
        {1008, L"A cabinet names the next cabinet of its set with a path or a device name, not a plain file name."},
        {1009, L"Unknown error"},
    };
    // EXPECT_STREQ compares the wide strings by content, and the code labels a failure.
    for (const auto& [code, text] : cases) EXPECT_STREQ(CabErrorText(code), text) << code;
}

// Device names fail only as whole names before the extension, so COM10, LPT, CONSOLE, ACON and
// nulé pass.
TEST(CabRules, EntriesStayInsideTheTargetFolder) {
    // An entry passes only as a relative path of ordinary names. No component may be .., even with
    // trailing dots or blanks, and either slash counts as a separator. A leading separator, drive,
    // colon stream, embedded NUL or empty name fails.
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
        // Device names open the device in any folder, in any letter case, with any extension.
        {L"CON", false},
        {L"nul", false},
        {L"Prn.txt", false},
        {L"aux.tar.gz", false},
        {L"sub\\COM1", false},
        {L"lpt9.log\\x.txt", false},
        {L"sub/Com3 .txt", false},         // blanks before the extension are dropped
        {L"sub\\NUL.", false},
        {L"CONIN$", false},
        {L"conout$.txt", false},
        {L"COM\u00B9", false},              // superscript digits count as digits here
        {L"COM10", true},
        {L"LPT", true},
        {L"CONSOLE.txt", true},
        {L"ACON.txt", true},
        {L"sub\\nul\u00E9.txt", true},
        {L" NUL", false},                  // blanks around the name are not trusted either
    };
    // PrintToString labels a failure with the name escaped, so NUL and non-ASCII characters stay
    // visible.
    for (const auto& [name, inside] : cases) EXPECT_EQ(IsEntryInsideTarget(name), inside) << testing::PrintToString(name);
}

TEST(CabRules, TheNextCabinetIsAPlainNameBesideTheCurrentOne) {
    // The next cabinet must be one name with no separator, colon or NUL. Blanks and non-ASCII
    // letters are allowed, but names made only of dots and blanks, device names and the empty name
    // are refused.
    const std::pair<std::wstring, bool> cases[] = {
        {L"disk2.cab", true},
        {L"Disk 2 of 3", true},
        {L"\u00E9t\u00E9.cab", true},
        {L"..\\outside.cab", false},
        {L"sub\\inside.cab", false},
        {L"sub/inside.cab", false},
        {L"\\\\server\\share\\x.cab", false},
        {L"C:disk2.cab", false},
        {L"disk2.cab:stream", false},
        {L"..", false},
        {L". .", false},
        {L"NUL", false},
        {L"com1.cab", false},
        {std::wstring(L"a\0b", 3), false},
        {L"", false},
    };
    for (const auto& [name, plain] : cases) EXPECT_EQ(IsPlainCabinetName(name), plain) << testing::PrintToString(name);
}
