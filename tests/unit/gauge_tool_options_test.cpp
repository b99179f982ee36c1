/*
 * Tests how ParseGaugeToolArguments turns a command line into a GaugeToolCommand: the render,
 * eval, check and profile commands, their paths and expression, the --set settings, the --press
 * buttons and the --dialect choice. Command words, option names, button names and dialect names
 * are matched whatever their case. Each refusal must come with a one-line reason, and Parse checks
 * that a success and an empty error always go together.
 */
#include "gauge_tool/gauge_tool_options.h"

#include <gtest/gtest.h>

namespace {

// Fails the test whenever a command and a non-empty error come back together, or neither does, and
// prints the error so a refused case shows why.
std::optional<GaugeToolCommand> Parse(std::vector<std::wstring> arguments) {
    std::wstring error;
    auto command = ParseGaugeToolArguments(arguments, error);
    EXPECT_EQ(command.has_value(), error.empty()) << error;
    return command;
}

}  // namespace

TEST(GaugeToolOptions, RenderTakesSettingsAndPressesInOrder) {
    // Settings and presses are interleaved here, yet each is collected into its own list in the
    // order given. A setting is LETTER:name,units=value: the name runs to the comma and may hold
    // spaces, and the value follows the '='.
    const auto command =
        Parse({L"RENDER", L"g.xml", L"out.png", L"--set", L"A:Airspeed select indicated or true,knots=120.5",
               L"--press", L"Up", L"--set", L"G:Var1=-3", L"--press", L"right", L"--press", L"down"});
    ASSERT_TRUE(command);
    EXPECT_EQ(command->kind, GaugeToolCommand::Kind::Render);
    EXPECT_EQ(command->gaugePath, L"g.xml");
    EXPECT_EQ(command->outputPath, L"out.png");
    ASSERT_EQ(command->settings.size(), 2u);
    EXPECT_EQ(command->settings[0].letter, L'A');
    EXPECT_EQ(command->settings[0].name, L"Airspeed select indicated or true");
    EXPECT_EQ(command->settings[0].units, L"knots");
    EXPECT_EQ(command->settings[0].value, 120.5f);
    EXPECT_EQ(command->settings[1].letter, L'G');
    EXPECT_EQ(command->settings[1].name, L"Var1");
    EXPECT_EQ(command->settings[1].value, -3.0f);
    EXPECT_EQ(command->presses,
              (std::vector<GaugeToolButton>{GaugeToolButton::Up, GaugeToolButton::Right, GaugeToolButton::Down}));
}

TEST(GaugeToolOptions, EvalTakesOneExpressionAndSettings) {
    // The value is parsed with its exponent, so "1e3" becomes 1000.
    const auto command = Parse({L"eval", L"(L:Flaps) 2 *", L"--set", L"L:Flaps=1e3"});
    ASSERT_TRUE(command);
    EXPECT_EQ(command->kind, GaugeToolCommand::Kind::Eval);
    EXPECT_EQ(command->expression, L"(L:Flaps) 2 *");
    ASSERT_EQ(command->settings.size(), 1u);
    EXPECT_EQ(command->settings[0].value, 1000.0f);
}

TEST(GaugeToolOptions, CheckTakesOneGauge) {
    // Check accepts a dialect but no output path.
    const auto command = Parse({L"check", L"Airspeed.xml", L"--dialect", L"fsx"});
    ASSERT_TRUE(command);
    EXPECT_EQ(command->kind, GaugeToolCommand::Kind::Check);
    EXPECT_EQ(command->gaugePath, L"Airspeed.xml");
}

TEST(GaugeToolOptions, ProfileTakesOneFileAndNoOption) {
    // A profile's file goes into profilePath, not gaugePath.
    const auto command = Parse({L"Profile", L"Skyliner.xml"});
    ASSERT_TRUE(command);
    EXPECT_EQ(command->kind, GaugeToolCommand::Kind::Profile);
    EXPECT_EQ(command->profilePath, L"Skyliner.xml");
}

TEST(GaugeToolOptions, DialectIsTheDefaultUnlessNamed) {
    // Strict is the default. Option name and value ignore case, and when --dialect is repeated the
    // last one wins, so "default" after "fsx" gives Strict.
    const struct {
        std::vector<std::wstring> arguments;
        GaugeDialect dialect;
    } cases[] = {
        {{L"render", L"g.xml", L"o.png"}, GaugeDialect::Strict},
        {{L"render", L"g.xml", L"o.png", L"--dialect", L"fsx"}, GaugeDialect::Fsx},
        {{L"eval", L"1 2 &gt;", L"--DIALECT", L"Fsx", L"--set", L"L:a=1"}, GaugeDialect::Fsx},
        {{L"eval", L"1", L"--dialect", L"fsx", L"--dialect", L"default"}, GaugeDialect::Strict},
        {{L"check", L"g.xml"}, GaugeDialect::Strict},
        {{L"Check", L"g.xml", L"--dialect", L"fsx"}, GaugeDialect::Fsx},
    };
    for (const auto& test : cases) {
        const auto command = Parse(test.arguments);
        ASSERT_TRUE(command);
        // Streams the last argument so that a failing case can be told apart from the others.
        EXPECT_EQ(command->dialect, test.dialect) << test.arguments.back();
    }
}

TEST(GaugeToolOptions, BadArgumentsAreRefusedWithAReason) {
    // Refused in order: no command, an unknown command, too few paths, an empty path, --press
    // without a button or with an unknown one, a press for eval, and settings with no letter, no
    // '=', an empty value, trailing text, NaN, a value beyond float range (1e39 exceeds about
    // 3.4e38) or an empty name. Also refused are an unknown option, a missing or unknown dialect,
    // check with presses, settings or an extra path, and profile with no file, with a dialect or
    // with two files.
    const std::vector<std::vector<std::wstring>> cases = {
        {},
        {L"draw", L"g.xml", L"o.png"},
        {L"render", L"g.xml"},
        {L"render", L"", L"o.png"},
        {L"eval"},
        {L"render", L"g.xml", L"o.png", L"--press"},
        {L"render", L"g.xml", L"o.png", L"--press", L"select"},
        {L"eval", L"1", L"--press", L"up"},
        {L"render", L"g.xml", L"o.png", L"--set", L"Var1=3"},
        {L"render", L"g.xml", L"o.png", L"--set", L"G:Var1"},
        {L"render", L"g.xml", L"o.png", L"--set", L"G:Var1="},
        {L"render", L"g.xml", L"o.png", L"--set", L"G:Var1=3x"},
        {L"render", L"g.xml", L"o.png", L"--set", L"G:Var1=nan"},
        {L"render", L"g.xml", L"o.png", L"--set", L"G:Var1=1e39"},
        {L"render", L"g.xml", L"o.png", L"--set", L"G:=1"},
        {L"render", L"g.xml", L"o.png", L"--verbose"},
        {L"render", L"g.xml", L"o.png", L"--dialect"},
        {L"render", L"g.xml", L"o.png", L"--dialect", L"xml"},
        {L"check"},
        {L"check", L""},
        {L"check", L"g.xml", L"--press", L"up"},
        {L"check", L"g.xml", L"--set", L"G:Var1=1"},
        {L"check", L"g.xml", L"o.png"},
        {L"profile"},
        {L"profile", L""},
        {L"profile", L"p.xml", L"--dialect", L"fsx"},
        {L"profile", L"p.xml", L"q.xml"},
    };
    // Every case must give no command, a non-empty reason, and a reason with no line break.
    for (const auto& arguments : cases) {
        std::wstring error;
        EXPECT_FALSE(ParseGaugeToolArguments(arguments, error)) << (arguments.empty() ? L"" : arguments.back());
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find(L'\n'), std::wstring::npos);
    }
}
