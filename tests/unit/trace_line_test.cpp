/*
 * Tests the trace-line helpers. ApplyTraceEnable folds an enable request into stored settings, and
 * TraceLinePasses checks those settings, a handle and the fixed kTraceLevel and kTraceKeyword.
 * AssembleTraceLine puts a module, process and thread prefix before the text and caps the length,
 * and the Format helpers fill fixed "returned" templates. The filter cases build their settings
 * through ApplyTraceEnable, so the filter sees the mask as it is stored, not as it was passed.
 */
#include "host/trace_line.h"

#include <gtest/gtest.h>

TEST(TraceLine, EnableSettings) {
    const TraceEnableSettings on = ApplyTraceEnable({}, 1, 4, 0x2);
    EXPECT_EQ(on.enabled, 1u);
    EXPECT_EQ(on.level, 4);
    EXPECT_EQ(on.keywordMask, 0x2u);
    // A mask of all ones is stored as 0, so settings enabled this way fail the keyword filter
    // below.
    EXPECT_EQ(ApplyTraceEnable(on, 1, 5, ~uint64_t{0}).keywordMask, 0u);  // all ones is stored as 0
    // An enable value of 2 leaves the earlier level and mask in place, whatever else is passed.
    const TraceEnableSettings captured = ApplyTraceEnable(on, 2, 9, 0xFF);  // capture state: no change
    EXPECT_EQ(captured.level, 4);
    EXPECT_EQ(captured.keywordMask, 0x2u);
    // An enable value of 0 clears the level and mask even though a valid level and mask are
    // passed.
    const TraceEnableSettings off = ApplyTraceEnable(on, 0, 5, 0x2);
    EXPECT_EQ(off.enabled, 0u);
    EXPECT_EQ(off.level, 0);
    EXPECT_EQ(off.keywordMask, 0u);
}

TEST(TraceLine, FilterAcceptsOnlyLevelThreeOrMoreWithKeywordTwo) {
    struct Case {
        uint32_t isEnabled;
        uint8_t level;
        uint64_t mask;
        uint64_t handle;
        bool passes;
    };
    // Each failing case changes one field of the first passing case: level 2, a mask without bit
    // 0x2, the all-ones mask, handle 0, or disabled.
    const Case cases[] = {
        {1, 3, 0x2, 1, true},  {1, 4, 0x2, 1, true},   {1, 255, 0x3, 1, true}, {1, 2, 0x2, 1, false},
        {1, 4, 0x1, 1, false}, {1, 4, ~0ull, 1, false}, {1, 4, 0x2, 0, false},  {0, 4, 0x2, 1, false},
    };
    for (const Case& c : cases) {
        const TraceEnableSettings settings = ApplyTraceEnable({}, c.isEnabled, c.level, c.mask);
        EXPECT_EQ(TraceLinePasses(settings, c.handle, kTraceLevel, kTraceKeyword), c.passes)
            << "level " << int(c.level) << " mask " << c.mask << " handle " << c.handle;
    }
}

TEST(TraceLine, PrefixHoldsModuleProcessAndThreadInLowerHex) {
    const auto line = AssembleTraceLine(L"NuvikFlightSimX.exe", 0x1f40, 0x2a8, L"  hello\n");
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(*line, L"[NuvikFlightSimX.exe(0x1f40)(0x2a8)]  hello\n");
    EXPECT_EQ(*AssembleTraceLine(L"m", 0, 0, L"x"), L"[m(0x0)(0x0)]x");
}

TEST(TraceLine, LongTextIsCutSoTheLineHoldsAtMost1022Characters) {
    const std::wstring text(5000, L'a');
    const auto line = AssembleTraceLine(L"NuvikFlightSimX.exe", 0x10, 0x20, text);
    ASSERT_TRUE(line.has_value());
    // The 5000 characters are cut from the end of the text; the prefix stays whole, and the last
    // unit is still text.
    EXPECT_EQ(line->size(), 1022u);
    EXPECT_EQ(line->back(), L'a');
    // A text that just fits is not cut.
    const std::wstring prefix = L"[m(0x1)(0x2)]";
    // The prefix is 13 units here, so 1009 units of text fill the line to exactly 1022.
    const auto exact = AssembleTraceLine(L"m", 1, 2, std::wstring(1022 - prefix.size(), L'b'));
    EXPECT_EQ(exact->size(), 1022u);
}

TEST(TraceLine, PrefixThatDoesNotFitDropsTheLine) {
    EXPECT_FALSE(AssembleTraceLine(std::wstring(1100, L'm'), 1, 2, L"x").has_value());
    // A prefix of exactly 1023 units fits, with no room for text.
    const std::wstring fits(1023 - std::wstring(L"[(0x1)(0x2)]").size(), L'm');
    const auto line = AssembleTraceLine(fits, 1, 2, L"lost");
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->size(), 1023u);
}

TEST(TraceLine, PercentInTextIsCopiedUnchanged) {
    EXPECT_EQ(*AssembleTraceLine(L"m", 1, 1, L"  100% %d %s\n"), L"[m(0x1)(0x1)]  100% %d %s\n");
}

TEST(TraceLine, FixedTemplates) {
    EXPECT_EQ(FormatTraceResultText(L"ISimConnect::InitSimConnect - SimConnect_Open", 0x80004005),
              L"  ISimConnect::InitSimConnect - SimConnect_Open returned 80004005\n");
    EXPECT_EQ(FormatTraceResultText(L"X", 0), L"  X returned 00000000\n");
    // Results are written as eight zero-padded uppercase hex digits, unlike the lowercase,
    // unpadded ids in the prefix.
    EXPECT_EQ(FormatTraceResultText(L"X", 0xabc), L"  X returned 00000ABC\n");
    EXPECT_EQ(FormatTraceBoolText(L"Y", false), L"  Y returned FALSE\n");
    EXPECT_EQ(FormatTraceBoolText(L"Y", true), L"  Y returned TRUE\n");
}

TEST(TraceLine, ModuleName) {
    EXPECT_EQ(ModuleNameFromPath(L"C:\\Tools\\NuvikFlightSimX.exe"), L"NuvikFlightSimX.exe");
    // The path is split only at the last backslash, so a path with forward slashes is returned
    // whole.
    EXPECT_EQ(ModuleNameFromPath(L"NuvikFlightSimX.exe"), L"NuvikFlightSimX.exe");  // no backslash: whole path
    EXPECT_EQ(ModuleNameFromPath(L"C:/Tools/x.exe"), L"C:/Tools/x.exe");           // only backslashes separate
}
