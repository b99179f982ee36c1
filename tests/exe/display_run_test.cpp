// The real NuvikFlightSimX.exe with the display emulator's Omnidisp.dll beside it and the
// display service running: pages from PluginPages.xml on an emulated text display, driven by the
// scenario, changing the emulated aircraft; and the panels going on without a page file.
#include <gtest/gtest.h>

#include <string>

#include "tests/exe/process_runner.h"
#include "tests/support/display_service.h"

namespace {

constexpr DWORD kWaitMs = 30000;
constexpr DWORD kExitTimeoutMs = 20000;

const char* const kSixPages =
    "<Pages>\n"
    "  <Talvo>\n"
    "    <ComNav Radio1=\"Yes\"/>\n"
    "    <Adf/>\n"
    "    <Dme/>\n"
    "    <Xpndr/>\n"
    "    <Autopilot/>\n"
    "    <VorHdg/>\n"
    "  </Talvo>\n"
    "</Pages>\n";

class DisplayRun : public ::testing::Test {
protected:
    void SetUp() override {
        RemoveOmnidispRegistryKey();  // the library beside the program is used
        ASSERT_EQ(service.registered, 0u);
        ASSERT_EQ(StartDisplayService(), 0u);
        program.CopyBuiltFile(L"Omnidisp.dll");
    }
    void TearDown() override {
        ProgramUnderTest quitter(TestName(), false);
        quitter.Start(L"-q -s");
        quitter.WaitForExit(kExitTimeoutMs);
        program.WaitForExit(kExitTimeoutMs);
    }

    RegisteredDisplayService service;
    ProgramUnderTest program{TestName(), true};
};

}  // namespace

TEST_F(DisplayRun, TheWheelEditsTheTransponderAndTheNewCodeComesBack) {
    program.WriteFile(L"PluginPages.xml", kSixPages);
    program.WriteScenario(
        "0 run\n"
        "200 simstart\n"
        "0 display text1 plug\n"
        "1000 display text1 page next\n"
        "1300 display text1 page next\n"
        "1600 display text1 page next\n"  // the fourth page: the transponder
        "2000 display text1 press down\n"   // the cursor from the thousands to the units
        "2300 display text1 press select\n" // edit the units
        "2600 display text1 press up\n");   // 1200 -> 1201
    program.Start(L"-r");

    // The six pages are offered to the display, the first one shown.
    ASSERT_TRUE(program.WaitForDisplayRecord("text1 page 6 added", kWaitMs)) << program.DisplayRecord();
    EXPECT_TRUE(program.WaitForDisplayRecord("text1 page 1 line 0 \"  COM1    NAV1  \" (16)", kWaitMs))
        << program.DisplayRecord();
    ASSERT_TRUE(program.WaitForDisplayRecord("text1 enters page 4", kWaitMs)) << program.DisplayRecord();
    EXPECT_TRUE(program.WaitForDisplayRecord("text1 page 4 line 0 \"   Transponder  \" (16)", kWaitMs));

    ASSERT_TRUE(program.WaitForTranscript("(XPNDR_1_INC)", kWaitMs)) << program.Transcript();
    // The code changes in the aircraft and comes back to the display, under the edited digit.
    EXPECT_TRUE(program.WaitForDisplayRecord("text1 page 4 line 1 \"     1201       \" (16)", kWaitMs))
        << program.DisplayRecord();
    EXPECT_NE(program.DisplayRecord().find("text1 page 4 line 2 \"        -       \" (16)"), std::string::npos)
        << program.DisplayRecord();
    EXPECT_EQ(program.DisplayRecord().find("misuse"), std::string::npos) << program.DisplayRecord();
}

TEST_F(DisplayRun, WithoutAPageFileThePanelsRunAndTheDisplayGetsNoPage) {
    program.WriteScenario(
        "0 run\n"
        "200 simstart\n"
        "0 display text1 plug\n");
    program.Start(L"-r");
    // With no page the four panels take the definition ids 2 to 5, and their data is asked for.
    ASSERT_TRUE(program.WaitForTranscript("request 5 define=5", kWaitMs)) << program.Transcript();
    EXPECT_NE(program.Transcript().find("request 2 define=2"), std::string::npos) << program.Transcript();
    EXPECT_TRUE(program.WaitForDisplayRecord("enumerate 1 devices", kWaitMs)) << program.DisplayRecord();
    EXPECT_EQ(program.DisplayRecord().find("added"), std::string::npos) << program.DisplayRecord();
    EXPECT_EQ(program.WaitForExit(0), STILL_ACTIVE);  // the add-on runs on
}

TEST_F(DisplayRun, ABrokenPageFileInTheWorkingFolderFallsBackToTheOneBesideTheProgram) {
    program.SetWorkingSubfolder(L"work");
    program.WriteFile(L"work\\PluginPages.xml", "<Pages><Talvo><Dme/></Talvo>");  // not well-formed
    program.WriteFile(L"PluginPages.xml", "<Pages><Talvo><Xpndr/><Dme/></Talvo></Pages>");
    program.WriteScenario(
        "0 run\n"
        "200 simstart\n"
        "0 display text1 plug\n");
    program.Start(L"-r");
    ASSERT_TRUE(program.WaitForDisplayRecord("text1 page 2 added", kWaitMs)) << program.DisplayRecord();
    EXPECT_TRUE(program.WaitForDisplayRecord("text1 page 1 line 0 \"   Transponder  \" (16)", kWaitMs))
        << program.DisplayRecord();
    // Two pages take the definition ids 2 and 3, the panels 4 to 7.
    EXPECT_TRUE(program.WaitForTranscript("request 7 define=7", kWaitMs)) << program.Transcript();
}

TEST_F(DisplayRun, EachPageTunesTheAircraftWithTheWheel) {
    program.WriteFile(L"PluginPages.xml", kSixPages);
    program.WriteScenario(
        "0 run\n"
        "200 simstart\n"
        "0 display text1 plug\n"
        // COM/NAV: swap COM1, then step its standby whole MHz up.
        "1000 display text1 press select\n"
        "1250 display text1 press down\n"
        "1500 display text1 press select\n"
        "1750 display text1 press up\n"
        // ADF: the ident sound on.
        "2000 display text1 page next\n"
        "2250 display text1 press select\n"
        // DME: receiver 2.
        "2500 display text1 page next\n"
        "2750 display text1 press select\n"
        // Transponder: thousands up.
        "3000 display text1 page next\n"
        "3250 display text1 press select\n"
        "3500 display text1 press up\n"
        // Autopilot: altitude target up, then the master on.
        "3750 display text1 page next\n"
        "4000 display text1 press down\n"
        "4250 display text1 press select\n"
        "4500 display text1 press up\n"
        "4750 display text1 press select\n"
        "5000 display text1 press down\n"
        "5250 display text1 press down\n"
        "5500 display text1 press select\n"
        // VOR/HDG: course up, then heading bug down.
        "5750 display text1 page next\n"
        "6000 display text1 press select\n"
        "6250 display text1 press up\n"
        "6500 display text1 press select\n"
        "6750 display text1 press down\n"
        "7000 display text1 press select\n"
        "7250 display text1 press down\n");
    program.Start(L"-r");
    ASSERT_TRUE(program.WaitForTranscript("(HEADING_BUG_DEC)", kWaitMs)) << program.Transcript();
    // Each change is carried out by the aircraft and comes back to the page that made it.
    ASSERT_TRUE(program.WaitForDisplayRecord("text1 page 6 line 1 \"  001°    359°« \" (16)", kWaitMs))
        << program.DisplayRecord();
    const std::string record = program.DisplayRecord();
    const char* const shown[] = {
        "text1 page 1 line 1 \"[118.50] 110.50 \"",  // swapped
        "text1 page 1 line 2 \"»119.00  113.90 \"",  // standby whole MHz up, in edit
        "text1 page 2 line 0 \" ADF  [ON] \"",
        "text1 page 3 line 0 \" DME     [R2]\"",
        "text1 page 3 line 1 \" 0031.7 NM\"",
        "text1 page 4 line 1 \"     2200       \"",
        "text1 page 5 line 0 \" ---    000100«\"",
        "text1 page 5 line 2 \"[AP]     --- \"",
        "text1 page 6 line 1 \" »001°    000°  \"",
    };
    for (const char* line : shown) EXPECT_NE(record.find(line), std::string::npos) << line << "\n" << record;
    EXPECT_EQ(record.find("misuse"), std::string::npos) << record;

    const std::string transcript = program.Transcript();
    size_t at = 0;
    for (const char* event : {"(COM_STBY_RADIO_SWAP)", "(COM_RADIO_WHOLE_INC)", "(RADIO_ADF_IDENT_TOGGLE)",
                              "(XPNDR_1000_INC)", "(AP_ALT_VAR_INC)", "(AP_MASTER)", "(VOR1_OBI_INC)",
                              "(HEADING_BUG_DEC)"}) {
        at = transcript.find(event, at);
        ASSERT_NE(at, std::string::npos) << event << " in order\n" << transcript;
    }
}

TEST_F(DisplayRun, TextAndGaugePagesAreNumberedInFileOrderAndThePanelsFollow) {
    program.WriteFile(L"PluginPages.xml", "<Pages><Talvo><ComNav/><Adf/></Talvo><Gauge/></Pages>");
    program.WriteScenario(
        "0 run\n"
        "200 simstart\n"
        "0 display text1 plug\n"
        "0 display gauge1 plug\n");
    program.Start(L"-r");
    // Page ids 1-3 with definition ids 2-4 (COM, ADF, gauge), then the four panels with 5-8.
    ASSERT_TRUE(program.WaitForTranscript("request 8 define=8", kWaitMs)) << program.Transcript();
    const std::string transcript = program.Transcript();
    for (const char* request : {"request 1 define=2", "request 2 define=3", "request 3 define=4", "request 5 define=5"}) {
        EXPECT_NE(transcript.find(request), std::string::npos) << request << "\n" << transcript;
    }
    // Each device shows the first page of its own kind; the gauge panel receives whole frames.
    EXPECT_TRUE(program.WaitForDisplayRecord("gauge1 page 3 image 230400 bytes", kWaitMs)) << program.DisplayRecord();
    const std::string record = program.DisplayRecord();
    EXPECT_NE(record.find("text1 page 1 added as active"), std::string::npos) << record;
    EXPECT_NE(record.find("gauge1 page 3 added as active"), std::string::npos) << record;
    EXPECT_EQ(record.find("misuse"), std::string::npos) << record;
}
