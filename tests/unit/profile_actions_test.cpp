/*
 * Checks that RunProfileScript returns, in script order, the events, L: variable writes and input
 * events a script asks for, and that EvaluateProfileExpression only yields a number. Both read
 * variables from a GaugeVariables registry that Registry fills before each run.
 */
#include "profiles/profile_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = ProfileAction::Kind;

// A profile's registry that has read the scripts' variables and received these values for them,
// by datum index in the order the scripts first read them.
struct Registry {
    GaugeVariables variables{nullptr, GaugeVariables::LocalVariables::Simulator};
    // The steps run in this order: register the variables the script reads, receive their values,
    // then copy them to the working set. The lamp test repeats the last two steps to change
    // values.
    Registry(const std::wstring& script, const std::vector<float>& received) {
        variables.RegisterFsxExpressionVariables(script);
        // The size is in bytes, one float per datum. An empty list skips receiving.
        if (!received.empty()) variables.ReceiveValues(received.data(), received.size() * sizeof(float));
        variables.CopyReceivedToWorking();
    }
};

}  // namespace

TEST(ProfileActions, AScriptAsksForEventsVariablesAndInputEventsInItsOrder) {
    const struct {
        const char* what;
        std::wstring script;
        std::vector<float> received;
        // Worked cases: 5950 + 100 = 6050, which min holds to 6000. The A: flag reads 1, so !
        // sends 0. An event with nothing pushed carries 0. A G: variable stays inside the script
        // and yields no action.
        std::vector<ProfileAction> actions;
    } cases[] = {
        {"a custom event, with no value: data 0", L"(>K:Nuvik.AP_HDG_INC)", {},
         {{Kind::Event, L"Nuvik.AP_HDG_INC", L"", 0}}},
        {"a standard event with its data", L"5 (>K:FLAPS_SET)", {}, {{Kind::Event, L"FLAPS_SET", L"", 5}}},
        {"an L: variable stepped and held within its limits",
         L"(L:Nuvik_AP_VS, feet per minute) 100 + 6000 min (>L:Nuvik_AP_VS, feet per minute)", {5950},
         {{Kind::LocalVariable, L"Nuvik_AP_VS", L"feet per minute", 6000}}},
        {"an input event toggled from an A: variable", L"(A:AUTOPILOT MASTER, bool) ! (>B:AUTOPILOT_Master)", {1},
         {{Kind::InputEvent, L"AUTOPILOT_Master", L"", 0}}},
        {"several, in order", L"1 (>L:Nuvik_Bat1, bool) 1 (>L:Nuvik_Bat2, bool) (>K:Nuvik.GEAR_LEVER_UP)", {},
         {{Kind::LocalVariable, L"Nuvik_Bat1", L"bool", 1},
          {Kind::LocalVariable, L"Nuvik_Bat2", L"bool", 1},
          {Kind::Event, L"Nuvik.GEAR_LEVER_UP", L"", 0}}},
        {"only the branch taken", L"(L:Nuvik_AT_Speed, bool) if{ (>K:Nuvik.AT_OFF) } els{ (>K:Nuvik.AT_ON) }", {1},
         {{Kind::Event, L"Nuvik.AT_OFF", L"", 0}}},
        {"a script's own scratch variable is no action", L"3 (>G:Var1) (G:Var1) (>K:Nuvik.AP_ALT_SET)", {},
         {{Kind::Event, L"Nuvik.AP_ALT_SET", L"", 3}}},
        {"an empty script does nothing", L"", {}, {}},
    };
    for (const auto& c : cases) {
        Registry registry(c.script, c.received);
        EXPECT_EQ(RunProfileScript(c.script, registry.variables), c.actions) << c.what;
    }
}

TEST(ProfileActions, DisplaysAndLampsReadTheAircraftsVariablesAndAskForNothing) {
    const std::wstring lamp = L"(L:Nuvik_AP_Lateral, enum) 2 == (A:AUTOPILOT MASTER, bool) and";
    Registry registry(lamp, {2, 1});
    // The lamp is 1 only while the L: variable is 2 and the A: flag is set: {2,1} gives 1, and
    // {1,1} gives 0.
    EXPECT_EQ(EvaluateProfileExpression(lamp, registry.variables), 1.0);
    const float changed[] = {1, 1};
    registry.variables.ReceiveValues(changed, sizeof changed);
    registry.variables.CopyReceivedToWorking();
    EXPECT_EQ(EvaluateProfileExpression(lamp, registry.variables), 0.0);
    // An expression that sends or writes still gives its value; nothing is asked of anyone.
    EXPECT_EQ(EvaluateProfileExpression(L"7 (>K:Nuvik.AP_HDG_INC) 8 (>B:AP_MASTER) 9", registry.variables), 9.0);
}
