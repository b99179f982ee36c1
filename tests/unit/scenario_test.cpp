/*
 * Tests the emulator's scenario scripts: ParseScenario turns lines of a millisecond time, a verb
 * and its arguments into ScenarioAction entries, and reports the bad line number through error
 * when parsing fails. ApplyScenarioAction then applies one action to an EmulatedSimulator. The
 * tests cover parsing, rejection, the built-in default scenario, run/pause/set/exit, failing and
 * allowing a client operation, and aircraft and custom-event declarations.
 */
#include "emulator/simulator/scenario.h"

#include <gtest/gtest.h>

using namespace emulator;

TEST(Scenario, ParsesTimedActions) {
    std::string error;
    // Comment lines and blank lines are skipped and CRLF endings are accepted, so six lines give
    // four actions.
    const auto actions = ParseScenario(
        "# comment\n\n0 run\r\n250 simstart\n300 set \"COM ACTIVE FREQUENCY:1\" 118.5\n900 quit\n", &error);
    ASSERT_TRUE(actions.has_value()) << error;
    ASSERT_EQ(actions->size(), 4u);
    EXPECT_EQ((*actions)[1].atMs, 250u);
    EXPECT_EQ((*actions)[1].verb, "simstart");
    EXPECT_EQ((*actions)[2].name, "COM ACTIVE FREQUENCY:1");
    EXPECT_DOUBLE_EQ((*actions)[2].value, 118.5);
}

TEST(Scenario, RejectsLinesItDoesNotUnderstand) {
    for (const char* text : {"x run\n", "100 fly\n", "100 run now\n", "100 set NAME 1\n", "100 set \"N\" x\n",
                             "-5 run\n", "100 set \"N\"\n"}) {
        std::string error;
        EXPECT_FALSE(ParseScenario(text, &error).has_value()) << text;
        EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    }
}

TEST(Scenario, DefaultScenarioParsesAndEndsWithQuit) {
    // A null error pointer is accepted.
    const auto actions = ParseScenario(kDefaultScenario, nullptr);
    ASSERT_TRUE(actions.has_value());
    EXPECT_EQ(actions->front().verb, "run");
    EXPECT_EQ(actions->back().verb, "quit");
}

TEST(Scenario, ActionsDriveTheSimulator) {
    EmulatedSimulator sim;
    // The fields given are time, verb, name and value.
    ApplyScenarioAction(sim, {0, "run", "", 0});
    EXPECT_TRUE(sim.IsRunning());
    ApplyScenarioAction(sim, {0, "simstart", "", 0});
    EXPECT_TRUE(sim.IsFlying());
    ApplyScenarioAction(sim, {0, "pause", "", 0});
    EXPECT_FALSE(sim.IsFlying());
    ApplyScenarioAction(sim, {0, "set", "N", 2.5});
    // The value is set under "N" and read back under "n".
    EXPECT_DOUBLE_EQ(sim.GetVariable("n"), 2.5);
    ApplyScenarioAction(sim, {0, "exit", "", 0});
    EXPECT_FALSE(sim.IsRunning());
}

TEST(Scenario, FailAndAllowNameAClientOperation) {
    std::string error;
    const auto actions = ParseScenario("0 fail subscribe\n2500 allow subscribe\n", &error);
    ASSERT_TRUE(actions.has_value()) << error;
    EXPECT_EQ((*actions)[0].verb, "fail");
    EXPECT_EQ((*actions)[0].name, "subscribe");

    // fail and allow need exactly one known operation name.
    for (const char* text : {"0 fail\n", "0 fail fly\n", "0 allow open close\n"}) {
        EXPECT_FALSE(ParseScenario(text, &error).has_value()) << text;
    }

    EmulatedSimulator sim;
    ApplyScenarioAction(sim, {0, "run", "", 0});
    ApplyScenarioAction(sim, (*actions)[0]);
    uintptr_t handle = 0;
    // Open still succeeds after "fail subscribe"; only subscribing returns kFail until the allow
    // action is applied.
    ASSERT_EQ(sim.Open(&handle, "client", nullptr), kOk);
    EXPECT_EQ(sim.SubscribeToSystemEvent(handle, 1, "SimStart"), kFail);
    ApplyScenarioAction(sim, (*actions)[1]);
    EXPECT_EQ(sim.SubscribeToSystemEvent(handle, 1, "SimStart"), kOk);
}

TEST(Scenario, AircraftAndTheirCustomEventsAreDeclaredByLines) {
    std::string error;
    // An aircraft line takes a quoted title and optionally "inputs" with event names. A custom
    // line takes an event name, add, set or toggle, a quoted variable, and for add an amount.
    const auto actions = ParseScenario(
        "0 aircraft \"Nuvik Airliner 300\" inputs AP_MASTER LANDING_LIGHT\n"
        "0 custom Nuvik.AP_HDG_INC add \"L:NUVIK AP HDG\" -1.5\n"
        "0 custom Nuvik.AP_ALT_SET set \"L:NUVIK_AP_ALT\"\n"
        "0 custom Nuvik.AP_MASTER toggle \"L:NUVIK_AP_MASTER\"\n"
        "9000 aircraft \"Emulated Trainer\"\n",
        &error);
    ASSERT_TRUE(actions.has_value()) << error;
    ASSERT_EQ(actions->size(), 5u);
    EXPECT_EQ((*actions)[0].name, "Nuvik Airliner 300");
    EXPECT_EQ((*actions)[0].inputEvents, (std::vector<std::string>{"AP_MASTER", "LANDING_LIGHT"}));
    EXPECT_EQ((*actions)[1].effect.variable, "L:NUVIK AP HDG");
    EXPECT_EQ((*actions)[1].effect.amount, -1.5);
    EXPECT_EQ((*actions)[2].effect.kind, CustomEventEffect::Kind::SetToData);
    EXPECT_EQ((*actions)[3].effect.kind, CustomEventEffect::Kind::Toggle);
    EXPECT_TRUE((*actions)[4].inputEvents.empty());

    EmulatedSimulator sim;
    for (const ScenarioAction& action : *actions) {
        // Only the time-0 actions are applied here, so the later aircraft line can be checked to
        // replace the title.
        if (action.atMs == 0) ApplyScenarioAction(sim, action);
    }
    EXPECT_EQ(sim.AircraftTitle(), "Nuvik Airliner 300");
    ApplyScenarioAction(sim, actions->back());
    EXPECT_EQ(sim.AircraftTitle(), "Emulated Trainer");

    // Rejected: an unquoted or empty title, inputs with no names, an unknown keyword, an input
    // name too long to keep, add without an amount or with two, an unknown kind, an unquoted
    // variable, and custom with no arguments.
    for (const char* text : {"0 aircraft Nuvik\n", "0 aircraft \"\"\n", "0 aircraft \"A\" inputs\n",
                             "0 aircraft \"A\" with X\n",
                             "0 aircraft \"A\" inputs SIXTY_FOUR_CHARACTERS_ARE_ONE_MORE_THAN_THE_SIMULATOR_KEEPS_XXXX\n",
                             "0 custom Nuvik.X add \"L:V\"\n", "0 custom Nuvik.X add \"L:V\" 1 2\n",
                             "0 custom Nuvik.X double \"L:V\"\n", "0 custom Nuvik.X toggle L:V\n", "0 custom\n"}) {
        EXPECT_FALSE(ParseScenario(text, &error).has_value()) << text;
    }
}
