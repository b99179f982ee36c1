#include "gauge/expression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <limits>
#include <string>

#include "gauge/gauge_variables.h"
#include "tests/unit/expression_cases.h"

namespace {

constexpr float kPi = 3.1415927f;
using Case = ExpressionCase;

// A registry in which the simulator has sent A:X in knots as 42.
class GaugeExpression : public ::testing::Test {
protected:
    GaugeExpression() {
        variables.RegisterExpressionVariables(L"(A:X,knots)");
        const float received = 42.0f;
        variables.ReceiveValues(&received, sizeof received);
        variables.CopyReceivedToWorking();
    }

    float Evaluate(const std::wstring& text) {
        GaugeExpressionContext context{&variables, false};
        return EvaluateExpression(context, text.c_str(), text.size());
    }

    float Local(const wchar_t* name) {
        const auto found = variables.LocalVariables().find(name);
        return found == variables.LocalVariables().end() ? kNaN : found->second;
    }

    void ExpectValues(std::initializer_list<Case> cases) {
        ExpectExpressionValues(cases, [this](const std::wstring& text) { return Evaluate(text); });
    }

    GaugeVariables variables;
};

}  // namespace

TEST_F(GaugeExpression, TokensNumbersAndStackWords) {
    ExpectValues({
        {L"", 0.0f},
        {L"7", 7.0f},
        {L"0012", 12.0f},
        {L" 7", 7.0f},           // an empty token pushes 0.0, then 7
        {L"7  +", 7.0f},         // 7 + the empty token's 0.0
        {L"3  4", 4.0f},
        {L"0.5", 0.0f},          // not a number: ignored
        {L"1 0.5 +", 1.0f},      // + then finds one operand and is ignored
        {L"-30", 0.0f},
        {L"1e3", 0.0f},
        {L"PI", kPi}, {L"Pi", kPi}, {L"pi", kPi},
        {L"1 +", 1.0f},
        {L"+", 0.0f},
        {L"5 b", 0.0f},
        {L"b", 0.0f},
        {L"1 2 c", 0.0f},
        {L"1 2 c 3", 3.0f},
        {L"3 1\t2 +", 3.0f},     // a tab does not separate: "1\t2" is no number
        {L"1 2 +\n", 2.0f},
        {L"16777217", 16777216.0f},                           // narrowed to float
        {std::wstring(30, L'0') + L"42", 42.0f},              // beyond 19 digits
        {L"100000000000000000000", 1e20f},
        {std::wstring(254, L'0') + L"123 +", 4.0f},           // 255 characters, the 2 dropped, then 3
        {std::wstring(255, L'9'), kInfinity},
        {std::wstring(L"7 8\0 9", 6), 8.0f},                  // a NUL ends the text
    });
}

TEST_F(GaugeExpression, NullTextAndLengthShorterThanText) {
    GaugeExpressionContext context{&variables, false};
    EXPECT_EQ(EvaluateExpression(context, nullptr, 5), 0.0f);
    EXPECT_EQ(EvaluateExpression(context, L"12 34", 2), 12.0f);
}

TEST_F(GaugeExpression, OneOperandWords) {
    ExpectValues({
        {L"2 /-/", -2.0f},
        {L"2 ++", 3.0f},
        {L"2 --", 1.0f},
        {L"7 3 / %", 2.0f},
        {L"7 /-/ 3 / %", -2.0f},               // toward zero
        {L"3000000000 %", -2147483648.0f},     // outside 32 bits
        {L"1 0 / %", -2147483648.0f},
        {L"0 0 / %", -2147483648.0f},
        {L"5 /-/ abs", 5.0f},
        {L"7 2 / flr", 3.0f},
        {L"7 /-/ 2 / flr", -4.0f},
        {L"7 2 / ceil", 4.0f},
        {L"7 /-/ 2 / ceil", -3.0f},
        {L"1 cos", std::cos(1.0f)},
        {L"1 sin", std::sin(1.0f)},
        {L"1 tg", std::tan(1.0f)},
        {L"1 acos", 0.0f},
        {L"1 asin", kPi / 2},
        {L"1 atg", kPi / 4},
        {L"2 acos", kNaN},
        {L"10 lg", std::log(10.0f)},            // natural, as "ln"
        {L"10 ln", std::log(10.0f)},
        {L"1 exp", std::exp(1.0f)},
        {L"3 sqr", 9.0f},
        {L"9 sqrt", 3.0f},
        {L"5 ctg", 5.0f},
        {L"5 eps", 5.0f},
        {L"5 near", 5.0f},
        {L"3 d *", 9.0f},
        {L"3 4 p", 3.0f},
        {L"d", 0.0f},
        {L"pi rddg", 180.0f},
        {L"180 dgrd", kPi},
        {L"90 dgrd", kPi / 2},
    });
    const float negativeZero = Evaluate(L"0 /-/");
    EXPECT_EQ(negativeZero, 0.0f);
    EXPECT_TRUE(std::signbit(negativeZero));
}

TEST_F(GaugeExpression, Normalisation) {
    ExpectValues({
        {L"-30 dnor", 0.0f},       // -30 is no number; dnor finds an empty stack
        {L"370 dnor", 10.0f},
        {L"30 /-/ dnor", 330.0f},
        {L"360 dnor", 360.0f},     // the upper bound is inclusive
        {L"720 dnor", 360.0f},
        {L"360 /-/ dnor", 0.0f},
        {L"370 d360", 10.0f},
        {L"370 rdeg", 10.0f},
        {L"7 rnor", 7.0f - 6.2831855f},
        {L"pi /-/ rnor", kPi},
        {L"10000000000 dnor", 280.0f},             // 360 vanishes in its rounding: the exact remainder
        {L"10000000000 /-/ dnor", 80.0f},
        {L"1 0 / dnor", kNaN},
        {L"0 0 / dnor", kNaN},
    });
}

TEST_F(GaugeExpression, TwoOperandWordsAndComparisons) {
    ExpectValues({
        {L"2 3 +", 5.0f},
        {L"2 3 -", -1.0f},
        {L"2 3 r -", 1.0f},
        {L"2 3 *", 6.0f},
        {L"3 2 /", 1.5f},
        {L"1 0 /", kInfinity},
        {L"0 0 /", kNaN},
        {L"2 3 min", 2.0f},
        {L"3 2 min", 2.0f},
        {L"2 3 max", 3.0f},
        {L"2 10 pow", 1024.0f},
        {L"1 0 atn2", kPi / 2},    // x is the first argument
        {L"0 1 atn2", 0.0f},
        {L"7 2 div", 3.0f},
        {L"7 /-/ 2 div", -3.0f},
        {L"7 0 div", 0.0f},
        {L"7 1 2 / div", 0.0f},    // the divisor truncates to 0
        {L"2147483648 1 /-/ div", 0.0f},  // the most negative integer by -1
        {L"2147483648 1 div", -2147483648.0f},
        {L"1 2 log", 0.0f},
        {L"1 2 ==", 0.0f},
        {L"2 2 ==", 1.0f},
        {L"0 0 / d ==", 0.0f},
        {L"1 2 !=", 1.0f},
        {L"0 0 / d !=", 1.0f},
        {L"2 1 &gt;", 1.0f},
        {L"1 2 &gt;", 0.0f},
        {L"1 2 &lt;", 1.0f},
        {L"2 2 &gt;=", 1.0f},
        {L"2 2 &lt;=", 1.0f},
        {L"3 2 &lt;=", 0.0f},
        {L"2 1 &GT;", 1.0f},
        {L"2 1 >", 1.0f},          // a bare sign is no word
    });
}

TEST_F(GaugeExpression, Blocks) {
    ExpectValues({
        {L"5 3 &lt; if{ 10 } els{ 20 }", 20.0f},
        {L"3 5 &lt; if{ 10 } els{ 20 }", 10.0f},
        {L"0 if{ 1 }", 0.0f},
        {L"0 if{ 1 } els{ 2 }", 2.0f},
        {L"1 /-/ if{ 1 } els{ 2 }", 2.0f},
        {L"0 0 / if{ 1 } els{ 2 }", 2.0f},  // NaN is not above zero
        {L"if{ 1 }", 0.0f},
        {L"els{ 4 }", 4.0f},
        {L"1 IF{ 1 }", 1.0f},
        {L"1 if{ 2 3 }", 3.0f},
        {L"4 1 if{ + }", 0.0f},              // the body cannot reach the outer 4 ...
        {L"4 1 if{ + } b", 4.0f},            // ... which is still there
        {L"1 if{ 12}", 1.0f},
        {L"1 if{}", 0.0f},
        {L"1 if{ 2", 0.0f},                  // no closing brace: no body
        {L"1 if{ 1 if{ 2 3 + } }", 5.0f},
        {L"1 if{ 0 if{ 1 } els{ 7 } } els{ 8 }", 7.0f},
        {L"(A:X, knots) 1 + 40 &gt; if{ 1 } els{ 2 }", 1.0f},
    });
}

TEST_F(GaugeExpression, ConditionFlagOutlivesOneExpressionOnItsContext) {
    GaugeExpressionContext context{&variables, false};
    auto evaluate = [&](const wchar_t* text) { return EvaluateExpression(context, text, std::wcslen(text)); };
    EXPECT_EQ(evaluate(L"1 if{ 5 }"), 5.0f);
    EXPECT_EQ(evaluate(L"els{ 7 }"), 0.0f);                // the earlier "if{" held
    EXPECT_EQ(evaluate(L"if{ 1 } els{ 9 }"), 0.0f);        // skipped on the empty stack: the flag stays
    EXPECT_EQ(evaluate(L"0 if{ 1 }"), 0.0f);
    EXPECT_EQ(evaluate(L"els{ 7 }"), 7.0f);
    EXPECT_FALSE(context.conditionFlag);
    // A block's body runs on a context of its own: its "if{" leaves the outer flag alone.
    EXPECT_EQ(evaluate(L"els{ 1 if{ 3 } }"), 3.0f);
    EXPECT_FALSE(context.conditionFlag);
}

TEST_F(GaugeExpression, VariablesReadAndWrite) {
    ExpectValues({
        {L"(A:X, knots) 1 +", 43.0f},
        {L"(a:x,KNOTS)", 42.0f},
        {L"(A:X,feet)", 0.0f},               // another datum, never registered
        {L"3 (L:x 4 +", 0.0f},               // the open parenthesis read L:"x 4 +"
    });

    EXPECT_EQ(Evaluate(L"5 (&gt;L:V)"), 5.0f);  // the value stays on the stack
    EXPECT_EQ(Local(L"V"), 5.0f);
    EXPECT_EQ(Evaluate(L"(L:V) (G:v) +"), 10.0f);  // one local, whatever the letter and case

    EXPECT_EQ(Evaluate(L"(&gt;L:W)"), 0.0f);
    EXPECT_TRUE(std::isnan(Local(L"W")));       // nothing stored

    EXPECT_EQ(Evaluate(L"6 (>L:U)"), 0.0f);     // a plain '>' makes it a read of L:U
    EXPECT_EQ(Local(L"U"), 0.0f);

    EXPECT_EQ(Evaluate(L"(G:My var) 2 + (&gt;G:My var)"), 2.0f);
    EXPECT_EQ(Local(L"My var"), 2.0f);

    EXPECT_EQ(Evaluate(L"99 (&gt;A:X,knots) b (A:X,knots)"), 99.0f);  // until the next copy
    EXPECT_EQ(Evaluate(L"7 (&gt;K:SOME_EVENT)"), 7.0f);                  // K stores a local, nothing else
    EXPECT_EQ(Local(L"SOME_EVENT"), 7.0f);
}

TEST_F(GaugeExpression, StepButtonScriptStopsAtItsLimit) {
    const std::wstring up = L"(G:Var1) 1 + 30 min d (&gt;G:Var1)";
    for (int press = 1; press <= 40; ++press) EXPECT_EQ(Evaluate(up), float(std::min(press, 30)));
    EXPECT_EQ(Local(L"Var1"), 30.0f);
    EXPECT_FLOAT_EQ(Evaluate(L"(G:Var1) dgrd 2 * "), kPi / 3);
}

TEST(GaugeExpressionWithoutRegistry, ReadsZeroAndStoresNothing) {
    GaugeExpressionContext context;
    const std::wstring text = L"(A:X,knots) 5 + (&gt;L:V) (L:V) +";
    EXPECT_EQ(EvaluateExpression(context, text.c_str(), text.size()), 5.0f);
}
