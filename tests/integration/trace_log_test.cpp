// The trace log's front end and filter, with a capture standing in for the tracing facility.
#include "host/trace_log.h"

#include <gtest/gtest.h>

#include "tests/support/trace_capture.h"

// A disabled controller: every call returns 0 and nothing is captured.
TEST(TraceLog, NothingIsWrittenWithoutAnEnabledController) {
    TraceCapture capture;
    capture.Enable(0, 0, 0);
    EXPECT_EQ(TraceResult(E_FAIL, L"X - Y"), 0);
    EXPECT_EQ(TraceBool(L"X", true), 0);
    EXPECT_EQ(TraceMessage(L"%d\n", 5), 0);
    EXPECT_TRUE(capture.Lines().empty());
}

TEST(TraceLog, ControllerLevelAndMaskDecideWhetherLinesArrive) {
    struct Case {
        uint8_t level;
        uint64_t mask;
        bool receives;
    };
    // In each case either all three calls arrive or none do. Level 4 with an all-ones mask passes
    // nothing.
    const Case cases[] = {{2, 0x2, false}, {4, 0x1, false}, {4, ~0ull, false}, {4, 0x2, true}, {3, 0x6, true}};
    for (const Case& c : cases) {
        TraceCapture capture(c.level, c.mask);
        TraceResult(S_OK, L"A");
        TraceBool(L"B", false);
        TraceMessage(L"C\n");
        EXPECT_EQ(capture.Lines().size(), c.receives ? 3u : 0u) << int(c.level) << " " << c.mask;
    }
}

TEST(TraceLog, LinesCarryPrefixAndTheFixedTemplates) {
    TraceCapture capture;
    // The HRESULT is written as eight hex digits after " returned ", and a bool as TRUE or FALSE.
    // The text keeps its own embedded newline.
    TraceResult(static_cast<HRESULT>(0x80004005), L"ISimConnect::InitSimConnect - SimConnect_Open");
    TraceBool(L"NuvikFlightPlugin::OnInitialize\n", false);
    TraceBool(L"Z", true);
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 3u);
    wchar_t prefix[128];
    // Only the first line is compared in full: the executable name, then the process and thread
    // ids in hex.
    swprintf(prefix, 128, L"[nuvik_integration_tests.exe(0x%lx)(0x%lx)]", GetCurrentProcessId(),
             GetCurrentThreadId());
    EXPECT_EQ(lines[0], std::wstring(prefix) + L"  ISimConnect::InitSimConnect - SimConnect_Open returned 80004005\n");
    EXPECT_EQ(capture.Texts()[1], L"  NuvikFlightPlugin::OnInitialize\n returned FALSE\n");
    EXPECT_EQ(capture.Texts()[2], L"  Z returned TRUE\n");
}

TEST(TraceLog, MessagesUseTheWidePrintfConventions) {
    TraceCapture capture;
    TraceMessage(L"%s\n", L"100% sure %d");  // the text's own % signs are not interpreted
    TraceMessage(L"Event name: %S - id: %d\n", "ADF1_WHOLE_INC", 5);
    // %ws and %hs name the wide and narrow forms explicitly; %08X pads with zeros.
    TraceMessage(L"%ws|%hs|%08X\n", L"wide", "narrow", 0xBEEFu);
    const auto texts = capture.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], L"  100% sure %d\n");
    EXPECT_EQ(texts[1], L"  Event name: ADF1_WHOLE_INC - id: 5\n");
    EXPECT_EQ(texts[2], L"  wide|narrow|0000BEEF\n");
}

TEST(TraceLog, LongMessagesAreCutToTheLine) {
    TraceCapture capture;
    // The 3000 characters are cut to 1022, prefix included, and the line ends in 'x'. So even
    // TraceResult's " returned" text is cut off.
    const std::wstring longText(3000, L'x');
    TraceMessage(L"%s", longText.c_str());
    TraceResult(S_OK, longText.c_str());
    for (const std::wstring& line : capture.Lines()) {
        EXPECT_EQ(line.size(), 1022u);
        EXPECT_EQ(line.back(), L'x');
    }
    EXPECT_EQ(capture.Lines().size(), 2u);
}

TEST(TraceLog, EnableStateFollowsTheController) {
    TraceCapture capture(4, 0x2);
    TraceMessage(L"one\n");
    // Enable(0) stops the lines, and Enable(1, 3, 0x2) lets them through again.
    capture.Enable(2, 0, 0);  // capture-state request: nothing changes
    TraceMessage(L"two\n");
    capture.Enable(0, 0, 0);
    TraceMessage(L"three\n");
    capture.Enable(1, 3, 0x2);
    TraceMessage(L"four\n");
    EXPECT_EQ(capture.Texts(), (std::vector<std::wstring>{L"  one\n", L"  two\n", L"  four\n"}));
}

TEST(TraceLog, FailedRegistrationDropsEveryLine) {
    // The false argument makes registration fail.
    TraceCapture capture(4, 0x2, false);
    TraceMessage(L"lost\n");
    EXPECT_TRUE(capture.Lines().empty());
}

TEST(TraceLog, StopUnregistersOnceAndDropsLaterLines) {
    TraceCapture capture;
    // A second stop does not unregister again.
    TraceStop();
    TraceStop();
    EXPECT_EQ(capture.Unregistered(), 1);
    TraceMessage(L"after\n");
    EXPECT_TRUE(capture.Lines().empty());
}

TEST(TraceLog, SystemBackEndStartsAndStops) {
    // The real Advapi32 binding: it must load from the system folder and never fail the caller.
    TraceStart(GetModuleHandleW(nullptr));
    EXPECT_EQ(TraceMessage(L"hello\n"), 0);
    TraceStop();
}
