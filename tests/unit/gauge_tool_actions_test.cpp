/*
 * Tests three gauge tool actions against a real GaugeVariables registry and the expression
 * evaluator: applying command-line settings, pressing arrow buttons on a document's arrow pairs,
 * and printing an evaluation. Each test sets up a registry or document, calls the action, and then
 * reads what it stored back through an expression, just as a gauge script would.
 */
#include "gauge_tool/gauge_tool_actions.h"

#include <gtest/gtest.h>

#include "gauge/expression.h"

namespace {

// Reads a variable or runs a script over the given registry by handing the whole text to the
// evaluator. The context's second field is false in every call here.
float Evaluate(GaugeVariables& variables, const std::wstring& text) {
    GaugeExpressionContext context{&variables, false};
    return EvaluateExpression(context, text.c_str(), text.size());
}

GaugeToolSetting Setting(wchar_t letter, const wchar_t* name, const wchar_t* units, float value) {
    return GaugeToolSetting{letter, name, units, value};
}

}  // namespace

TEST(GaugeToolActions, SimulatorValuesArriveAsReceivedAndLocalsAreSet) {
    GaugeVariables variables;
    variables.RegisterExpressionVariables(L"(A:Airspeed indicated,knots) (A:Altitude,feet) +");
    // The lower-case 'a' and the upper-case name still reach the registered airspeed, so matching
    // ignores case. Altitude moves from 0 to 0.004, which is inside the 0.005 band, so it stays 0.
    // Heading was never registered, and Flaps is a local that the setting creates.
    const auto unread = ApplyGaugeToolSettings(
        variables, {Setting(L'a', L"AIRSPEED INDICATED", L"knots", 120), Setting(L'A', L"Altitude", L"feet", 0.004f),
                    Setting(L'A', L"Heading", L"degrees", 90), Setting(L'L', L"Flaps", L"", 2)});
    EXPECT_EQ(Evaluate(variables, L"(A:Airspeed indicated,knots)"), 120.0f);
    // A move of no more than 0.005 is not a change the simulator would send.
    EXPECT_EQ(Evaluate(variables, L"(A:Altitude,feet)"), 0.0f);
    EXPECT_EQ(Evaluate(variables, L"(L:Flaps)"), 2.0f);
    // Only the unregistered simulator variable comes back unread; the local setting is never
    // reported.
    ASSERT_EQ(unread.size(), 1u);
    EXPECT_EQ(unread[0].name, L"Heading");
}

TEST(GaugeToolActions, ButtonsTakeTheirPairsAction) {
    GaugeDocument document;
    GaugeVariables variables;
    // With no arrow pairs in the document, every button finds nothing to do.
    EXPECT_EQ(PressGaugeButton(document, variables, GaugeToolButton::Up), GaugeToolPressResult::NoAction);

    // Up takes the pair's first action and Down its second; each action is a script and an event
    // number, and the script keeps the XML escape for '>'.
    document.arrowPairs.push_back({{L"1 (&gt;L:Pressed)", 0}, {L"2 (&gt;L:Pressed)", 0}});
    // The pressed column is the value of L:Pressed after each press in turn, so the Left case
    // still sees the 2 that Down wrote.
    const struct {
        GaugeToolButton button;
        GaugeToolPressResult result;
        float pressed;
    } cases[] = {
        {GaugeToolButton::Up, GaugeToolPressResult::RanScript, 1},
        {GaugeToolButton::Down, GaugeToolPressResult::RanScript, 2},
        {GaugeToolButton::Left, GaugeToolPressResult::NoAction, 2},  // one pair: left and right do nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PressGaugeButton(document, variables, c.button), c.result);
        EXPECT_EQ(Evaluate(variables, L"(L:Pressed)"), c.pressed);
    }

    // With a second pair, Left takes this pair's first action, which has event 7 and so is sent
    // instead of run. Right's action has an empty script and event 0, so it does nothing.
    document.arrowPairs.push_back({{L"3 (&gt;L:Pressed)", 7}, {L"", 0}});
    EXPECT_EQ(PressGaugeButton(document, variables, GaugeToolButton::Left), GaugeToolPressResult::SendsEvent);
    EXPECT_EQ(PressGaugeButton(document, variables, GaugeToolButton::Right), GaugeToolPressResult::NoAction);
    EXPECT_EQ(Evaluate(variables, L"(L:Pressed)"), 2.0f);  // an action with an event runs no script
}

// The locals are sorted by code unit, not by case: 'A' (0x41) comes before 'z' (0x7A), which comes
// before 'É' (0xC9). Alpha holds 1/3, printed as 0.333333343, and reading Été creates it at 0,
// which is also the result.
TEST(GaugeToolActions, EvaluationPrintsTheResultThenTheLocalsSorted) {
    GaugeVariables variables;
    const float result = Evaluate(variables, L"2 (&gt;L:zeta) 1 3 / d (&gt;L:Alpha) (L:\u00c9t\u00e9)");
    EXPECT_EQ(FormatGaugeToolEvaluation(result, variables), L"0\nAlpha=0.333333343\nzeta=2\n\u00c9t\u00e9=0\n");
    EXPECT_EQ(FormatGaugeToolEvaluation(1e10f, GaugeVariables()), L"1e+10\n");

    // A local written without a name would print as "=4", which no one can read back.
    GaugeVariables unnamed;
    // The result here is 5. Of the locals, only Five is printed.
    EXPECT_EQ(FormatGaugeToolEvaluation(Evaluate(unnamed, L"4 (&gt;L:) 5 (&gt;L:Five)"), unnamed), L"5\nFive=5\n");
}
