#include "emulator/simulator/scenario.h"

#include <gtest/gtest.h>

using namespace emulator;

TEST(Scenario, ParsesTimedActions) {
    std::string error;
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
    const auto actions = ParseScenario(kDefaultScenario, nullptr);
    ASSERT_TRUE(actions.has_value());
    EXPECT_EQ(actions->front().verb, "run");
    EXPECT_EQ(actions->back().verb, "quit");
}

TEST(Scenario, ActionsDriveTheSimulator) {
    EmulatedSimulator sim;
    ApplyScenarioAction(sim, {0, "run", "", 0});
    EXPECT_TRUE(sim.IsRunning());
    ApplyScenarioAction(sim, {0, "simstart", "", 0});
    EXPECT_TRUE(sim.IsFlying());
    ApplyScenarioAction(sim, {0, "pause", "", 0});
    EXPECT_FALSE(sim.IsFlying());
    ApplyScenarioAction(sim, {0, "set", "N", 2.5});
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

    for (const char* text : {"0 fail\n", "0 fail fly\n", "0 allow open close\n"}) {
        EXPECT_FALSE(ParseScenario(text, &error).has_value()) << text;
    }

    EmulatedSimulator sim;
    ApplyScenarioAction(sim, {0, "run", "", 0});
    ApplyScenarioAction(sim, (*actions)[0]);
    uintptr_t handle = 0;
    ASSERT_EQ(sim.Open(&handle, "client", nullptr), kOk);
    EXPECT_EQ(sim.SubscribeToSystemEvent(handle, 1, "SimStart"), kFail);
    ApplyScenarioAction(sim, (*actions)[1]);
    EXPECT_EQ(sim.SubscribeToSystemEvent(handle, 1, "SimStart"), kOk);
}
