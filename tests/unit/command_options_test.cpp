/*
 * Tests MatchCommandLineOptions, which turns an argv-style list into a CommandLineOptions of
 * boolean flags, a config index, the kept arguments with their count, and unknownIndex, the
 * position of the last argument it could not match (0 when every argument matched). Most tests
 * build their input through Match, so the first test argument always sits at position 1, the same
 * position unknownIndex reports. The cases cover letter case, whole-text matching, which unknown
 * argument is named, and the value the config option takes.
 */
#include "installer/command_options.h"

#include <gtest/gtest.h>

namespace {

// Puts a program path at position 0, where the tests expect no option to be looked for. Without it
// the first test argument would stand in that place, and every expected unknownIndex would be one
// too high.
CommandLineOptions Match(std::vector<std::wstring> args) {
    args.insert(args.begin(), L"C:\\Tools\\NuvikFlightSimX.exe");
    return MatchCommandLineOptions(std::move(args));
}

// Pairs an option text with a pointer to one bool member, so a single loop can check any flag
// through options.*flag.
struct FlagCase {
    const wchar_t* argument;
    bool CommandLineOptions::*flag;
};

}  // namespace

TEST(CommandOptions, EveryOptionTextSetsItsFlagInAnyLetterCase) {
    const FlagCase cases[] = {
        {L"-i", &CommandLineOptions::install},   {L"--INSTALL", &CommandLineOptions::install},
        {L"-U", &CommandLineOptions::uninstall}, {L"--uninstall", &CommandLineOptions::uninstall},
        {L"-r", &CommandLineOptions::run},       {L"--Run", &CommandLineOptions::run},
        {L"-q", &CommandLineOptions::quit},      {L"--quit", &CommandLineOptions::quit},
        {L"-P", &CommandLineOptions::plugin},    {L"--plugin", &CommandLineOptions::plugin},
        {L"-s", &CommandLineOptions::silent},    {L"--SILENT", &CommandLineOptions::silent},
        {L"-f", &CommandLineOptions::force},     {L"--force", &CommandLineOptions::force},
        {L"-h", &CommandLineOptions::help},      {L"--help", &CommandLineOptions::help},
    };
    for (const FlagCase& c : cases) {
        const CommandLineOptions options = Match({c.argument});
        EXPECT_TRUE(options.*c.flag) << c.argument;
        EXPECT_EQ(options.unknownIndex, 0) << c.argument;
        // Adding the bools counts how many flags are set. Expecting 1 shows that each text sets
        // only its own flag, and not also a neighbour such as uninstall next to install.
        int set = options.install + options.uninstall + options.run + options.quit + options.plugin +
                  options.silent + options.force + options.help;
        EXPECT_EQ(set, 1) << c.argument;
    }
}

TEST(CommandOptions, OnlyWholeOptionTextsMatch) {
    for (const wchar_t* argument : {L"/i", L"--install=1", L"-ir", L"i", L"", L"- i", L"-\u0130"}) {
        const CommandLineOptions options = Match({argument});
        // Position 1 is the single test argument, just after the program path.
        EXPECT_EQ(options.unknownIndex, 1) << argument;
        EXPECT_FALSE(options.install) << argument;
    }
}

TEST(CommandOptions, TheLastUnknownArgumentIsTheOneNamed) {
    // unknownIndex keeps the last unmatched position, not the first. In "-x -r -y -f" the unknowns
    // stand at 1 and 3, so 3 is named.
    EXPECT_EQ(Match({L"-X", L"-i"}).unknownIndex, 1);
    EXPECT_EQ(Match({L"-x", L"-y"}).unknownIndex, 2);
    EXPECT_EQ(Match({L"-x", L"-r", L"-y", L"-f"}).unknownIndex, 3);
    EXPECT_TRUE(Match({L"-X", L"-i"}).install);  // flags are still set; the caller refuses to run
}

TEST(CommandOptions, ArgumentsAreKeptWithTheirCount) {
    const CommandLineOptions options = Match({L"-r", L"-f"});
    // The count includes the program path, so two options give 3.
    EXPECT_EQ(options.argumentCount, 3);
    ASSERT_EQ(options.arguments.size(), 3u);
    EXPECT_EQ(options.arguments[2], L"-f");
    EXPECT_TRUE(options.run && options.force);
}

TEST(CommandOptions, NoArgumentsAtAllLeaveEverythingClear) {
    // Called directly, not through Match, so there is no program path at all: the count is 0 and
    // nothing is set.
    const CommandLineOptions options = MatchCommandLineOptions({});
    EXPECT_EQ(options.argumentCount, 0);
    EXPECT_FALSE(options.run || options.install || options.help);
    EXPECT_EQ(options.unknownIndex, 0);
}

// The value after -c or --CONFIG must be decimal digits worth 0 to 255, and leading zeros are
// allowed ("007" gives 7). Any other value leaves configIndex 0 and names the value's position,
// which is 3 after program, -r and -c. A -c at the very end names its own position.
TEST(CommandOptions, ConfigIndexTakesTheNextArgument) {
    struct Case {
        std::vector<std::wstring> arguments;
        uint32_t index;
        int32_t unknown;
    };
    const Case cases[] = {
        {{L"-r", L"-f"}, 0, 0},
        {{L"-r", L"-c", L"2"}, 2, 0},
        {{L"--CONFIG", L"255", L"-r"}, 255, 0},
        {{L"-r", L"-c", L"007"}, 7, 0},
        {{L"-r", L"-c", L"256"}, 0, 3},   // not a small number
        {{L"-r", L"-c", L"1000"}, 0, 3},
        {{L"-r", L"-c", L"-1"}, 0, 3},
        {{L"-r", L"-c", L"+1"}, 0, 3},
        {{L"-r", L"-c", L"2x"}, 0, 3},
        {{L"-r", L"-c", L""}, 0, 3},
        {{L"-r", L"-c"}, 0, 2},           // no value: the option itself is named
        {{L"-c", L"-r"}, 0, 2},           // -r is taken as the value, and refused
    };
    for (const Case& c : cases) {
        const CommandLineOptions options = Match(c.arguments);
        std::wstring shown;
        for (const std::wstring& a : c.arguments) shown += a + L" ";
        // The wide text is narrowed one char at a time for the failure message, which is enough
        // for these ASCII arguments.
        EXPECT_EQ(options.configIndex, c.index) << std::string(shown.begin(), shown.end());
        EXPECT_EQ(options.unknownIndex, c.unknown) << std::string(shown.begin(), shown.end());
    }
    // The option takes the next argument as its value, so "2" is not then matched as an unknown
    // option, and "-r" after it still sets run.
    EXPECT_TRUE(Match({L"-c", L"2", L"-r"}).run);  // the value is not matched as an option
}
