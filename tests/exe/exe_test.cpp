// The real NuvikFlightSimX.exe under Wine: its message boxes, exit codes, instance control,
// and the run loop against the emulator's SimConnect.dll.
#include <gtest/gtest.h>

#include <string>

#include "installer/plugin_installer.h"
#include "tests/exe/process_runner.h"
#include "tests/support/message_boxes.h"

namespace {

constexpr DWORD kExitAfterRun = 0xFFFFFFFF;  // -1
constexpr DWORD kExitNoRun = 1;
constexpr DWORD kBoxTimeoutMs = 15000;
constexpr DWORD kExitTimeoutMs = 20000;

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

struct BoxCase {
    const wchar_t* arguments;
    const wchar_t* text;
    const wchar_t* icon;
};

// Runs the program with the arguments, answers the one box it shows and checks it.
void ExpectOneBox(const BoxCase& c) {
    ProgramUnderTest program(TestName(), false);
    const DWORD id = program.Start(c.arguments);
    const auto box = AnswerMessageBox(id, kBoxTimeoutMs);
    ASSERT_TRUE(box.has_value()) << "no box for: " << std::wstring(c.arguments).c_str();
    EXPECT_EQ(box->caption, L"NuvikFlightSimX");
    EXPECT_EQ(box->text, c.text);
    EXPECT_EQ(box->icon, c.icon);
    EXPECT_EQ(program.WaitForExit(kExitTimeoutMs), kExitNoRun);
}

// Runs the program and checks that it ends with exit code 1 without showing anything.
void ExpectNoBox(const wchar_t* arguments) {
    ProgramUnderTest program(TestName(), false);
    const DWORD id = program.Start(arguments);
    EXPECT_EQ(program.WaitForExit(kExitTimeoutMs), kExitNoRun) << std::wstring(arguments).c_str();
    EXPECT_FALSE(ShowsMessageBox(id));
}

// A running add-on (-r -f) connected to the emulated simulator; it quits when told to.
struct RunningAddOn {
    ProgramUnderTest program;
    explicit RunningAddOn(const std::wstring& name) : program(name, true) {
        program.WriteScenario("0 run\n100 simstart\n");
        program.Start(L"-r -f");
        EXPECT_TRUE(program.WaitForTranscript("subscribe 4 Unpaused", kExitTimeoutMs)) << program.Transcript();
    }
};

}  // namespace

TEST(Commands, BoxesOfTheCommandLine) {
    const BoxCase cases[] = {
        {L"", L"No arguments use --help for argument list", L"icon"},
        {L"-X -i", L"Invalid argument: -X", L"icon"},
        {L"-x -y", L"Invalid argument: -y", L"icon"},
        {L"--install=1", L"Invalid argument: --install=1", L"icon"},
        {L"-h", HelpText, L"icon"},
        {L"--HELP", HelpText, L"icon"},
        {L"-s --help", HelpText, L"icon"},  // help shows even when silent
        {L"-q", L"No instances running.", L"none"},
        {L"-q -p", L"No instances running.", L"none"},
        // The configuration index: a small number after -c or --config, nothing else.
        {L"-r -c x", L"Invalid argument: x", L"icon"},
        {L"-r --config -1", L"Invalid argument: -1", L"icon"},
        {L"-r -c 256", L"Invalid argument: 256", L"icon"},
        {L"-r -f -c", L"Invalid argument: -c", L"icon"},
    };
    for (const BoxCase& c : cases) ExpectOneBox(c);
}

TEST(Commands, SilentModifiersShowNothing) {
    for (const wchar_t* arguments : {L"-s", L"-f", L"-s -x", L"-s -q"}) {
        ExpectNoBox(arguments);
    }
}

TEST(Commands, HelpTextIsExact) {
    EXPECT_EQ(std::wstring(HelpText).size(), 630u);
}

TEST(Run, WithoutSimulatorLibraryEndsAfterOneAttempt) {
    ProgramUnderTest program(TestName(), false);
    const DWORD id = program.Start(L"-r");
    EXPECT_EQ(program.WaitForExit(kExitTimeoutMs), kExitAfterRun);
    EXPECT_FALSE(ShowsMessageBox(id));
}

TEST(Run, BrokenSimulatorLibraryIsAFailedConnectionNotACrash) {
    ProgramUnderTest program(TestName(), false);
    program.WriteFile(L"SimConnect.dll", "MZ this is not a library");
    program.Start(L"-r");
    EXPECT_EQ(program.WaitForExit(kExitTimeoutMs), kExitAfterRun);
}

TEST(Run, WithoutSimulatorRunningEndsAfterOneAttempt) {
    ProgramUnderTest program(TestName(), true);
    program.WriteScenario("# the simulator never starts\n");
    program.Start(L"-r");
    EXPECT_EQ(program.WaitForExit(kExitTimeoutMs), kExitAfterRun);
    const std::string transcript = program.Transcript();
    EXPECT_EQ(Occurrences(transcript, "open \"Korvane FSX Plugin\" -> 0x80004005"), 1u) << transcript;
    EXPECT_EQ(Occurrences(transcript, "subscribe"), 0u);
}

// Without -c the connection uses section 0 of SimConnect.cfg (the local simulator when there is
// no file); -c picks another section for a simulator on another PC.
TEST(Run, ForceKeepsTryingUntilTheSimulatorStarts) {
    struct Case {
        const wchar_t* arguments;
        const char* open;  // how the emulator records the attempts
    };
    for (const Case& c : {Case{L"-r -f", "open \"Korvane FSX Plugin\" -> "},
                          Case{L"-r -f -c 2", "open \"Korvane FSX Plugin\" config 2 -> "}}) {
        SCOPED_TRACE(c.open);
        ProgramUnderTest program(TestName(), true);
        program.WriteScenario("2500 run\n3000 simstart\n");
        program.Start(c.arguments);
        ASSERT_TRUE(program.WaitForTranscript("subscribe 4 Unpaused", kExitTimeoutMs)) << program.Transcript();
        ExpectNoBox(L"-q -s");
        EXPECT_EQ(program.WaitForExit(kExitTimeoutMs), kExitAfterRun);
        const std::string transcript = program.Transcript();
        EXPECT_GE(Occurrences(transcript, std::string(c.open) + "0x80004005"), 2u) << transcript;
        EXPECT_EQ(Occurrences(transcript, std::string(c.open) + "0x00000000"), 1u) << transcript;
        EXPECT_EQ(Occurrences(transcript, "open "), Occurrences(transcript, c.open)) << transcript;
        EXPECT_EQ(Occurrences(transcript, "close"), 1u);
    }
}

// A forced run (the add-on on a second PC, started by the pilot) outlives the simulator: its QUIT
// closes the connection in order, and the add-on connects again when it is back.
TEST(Run, ForceComesBackAfterTheSimulatorRestarts) {
    ProgramUnderTest program(TestName(), true);
    program.WriteScenario("0 run\n500 simstart\n1500 quit\n3500 run\n");
    program.Start(L"-r -f");
    ASSERT_TRUE(program.WaitForTranscript("deliver QUIT", kExitTimeoutMs)) << program.Transcript();
    // The panels' data definitions are made in the set-up of each connection: the second makes
    // as many as the first (counted now: the simulator is back 2 s later).
    const std::string setUp = "\"AVIONICS MASTER SWITCH\" \"Bool\"";
    const size_t firstSetUp = Occurrences(program.Transcript(), setUp);
    ASSERT_GT(firstSetUp, 0u);
    EXPECT_EQ(program.WaitForExit(1000), STILL_ACTIVE);
    const ULONGLONG deadline = GetTickCount64() + kExitTimeoutMs;
    while (Occurrences(program.Transcript(), setUp) < 2 * firstSetUp && GetTickCount64() < deadline) Sleep(100);
    ExpectNoBox(L"-q -s");
    EXPECT_EQ(program.WaitForExit(kExitTimeoutMs), kExitAfterRun);
    const std::string transcript = program.Transcript();
    EXPECT_EQ(Occurrences(transcript, "open \"Korvane FSX Plugin\" -> 0x00000000"), 2u) << transcript;
    EXPECT_EQ(Occurrences(transcript, "subscribe 4 Unpaused"), 2u) << transcript;
    EXPECT_EQ(Occurrences(transcript, setUp), 2 * firstSetUp) << transcript;  // set up again for the new one
    EXPECT_EQ(Occurrences(transcript, "close"), 2u) << transcript;  // one per connection
}

TEST(Run, ForceClosesEveryConnectionWhoseSetUpFailed) {
    ProgramUnderTest program(TestName(), true);
    program.WriteScenario("0 run\n0 fail subscribe\n1500 allow subscribe\n");
    program.Start(L"-r -f");
    EXPECT_TRUE(program.WaitForTranscript("subscribe 4 Unpaused\n", kExitTimeoutMs)) << program.Transcript();
    ExpectNoBox(L"-q -s");
    EXPECT_EQ(program.WaitForExit(kExitTimeoutMs), kExitAfterRun);
    const std::string transcript = program.Transcript();
    const size_t opened = Occurrences(transcript, "open \"Korvane FSX Plugin\" -> 0x00000000");
    const size_t refused = Occurrences(transcript, "subscribe 1 SimStart refused");
    // Attempts come at the loop's time-out, about once a second, however loaded the machine; a
    // loop woken again by each closed connection's signal makes thousands in that time.
    EXPECT_GE(refused, 1u) << transcript;
    EXPECT_LT(refused, 20u);
    EXPECT_EQ(Occurrences(transcript, "subscribe 4 Unpaused\n"), 1u) << transcript;
    EXPECT_EQ(Occurrences(transcript, "close"), opened) << transcript;
}

TEST(Run, FollowsTheSimulatorToItsQuit) {
    ProgramUnderTest program(TestName(), true);
    program.Start(L"--run");  // the emulator's built-in scenario: start, pause, resume, stop, quit
    EXPECT_EQ(program.WaitForExit(kExitTimeoutMs), kExitAfterRun);
    const std::string transcript = program.Transcript();
    for (const char* line : {"deliver OPEN", "deliver EVENT 1 SimStart", "deliver EVENT 3 Paused",
                             "deliver EVENT 4 Unpaused", "deliver EVENT 2 SimStop", "deliver QUIT", "close"}) {
        EXPECT_EQ(Occurrences(transcript, line), 1u) << line << "\n" << transcript;
    }
}

TEST(Instance, SecondRunIsRefusedWhileOneRuns) {
    RunningAddOn addOn(TestName());
    ExpectOneBox({L"-r", L"There is already an instance of this plugin running.", L"icon"});
    ExpectNoBox(L"-r -s");
    EXPECT_EQ(addOn.program.WaitForExit(0), STILL_ACTIVE);  // the running instance is not disturbed
}

TEST(Instance, QuitEndsTheRunningInstance) {
    RunningAddOn addOn(TestName());
    ExpectOneBox({L"-q -p", L"Sent quit event.", L"none"});
    EXPECT_EQ(addOn.program.WaitForExit(kExitTimeoutMs), kExitAfterRun);
    EXPECT_EQ(Occurrences(addOn.program.Transcript(), "close"), 1u);
}

TEST(Instance, QuitWithoutInstanceLeavesNoEventBehind) {
    ExpectNoBox(L"-q -s");
    ProgramUnderTest program(TestName(), true);
    program.WriteScenario("0 run\n");
    const DWORD id = program.Start(L"-r");
    EXPECT_TRUE(program.WaitForTranscript("subscribe 4 Unpaused", kExitTimeoutMs));
    EXPECT_EQ(program.WaitForExit(1500), STILL_ACTIVE);
    EXPECT_FALSE(ShowsMessageBox(id));
    ExpectNoBox(L"-q -s");
    EXPECT_EQ(program.WaitForExit(kExitTimeoutMs), kExitAfterRun);
}

TEST(Instance, ForcedRunWithBrokenLibraryWaitsUntilToldToQuit) {
    ProgramUnderTest program(TestName(), false);
    program.WriteFile(L"SimConnect.dll", "not a library at all");
    program.Start(L"-r -f");
    EXPECT_EQ(program.WaitForExit(2500), STILL_ACTIVE);
    ExpectNoBox(L"-q -s");
    EXPECT_EQ(program.WaitForExit(kExitTimeoutMs), kExitAfterRun);
}
