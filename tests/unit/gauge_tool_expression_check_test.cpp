// The eval command's check: what the evaluator ignores in silence is named, with its place, and
// clean expressions (blocks, comparisons and writes included) give nothing.
#include "gauge_tool/expression_check.h"

#include <gtest/gtest.h>

TEST(GaugeToolExpressionCheck, NamesUnknownTokensAndUnpairedBrackets) {
    const struct {
        const wchar_t* expression;
        std::vector<std::wstring> problems;
    } cases[] = {
        {L"", {}},
        {L"(A:Airspeed indicated,knots) 2 * d (&gt;L:Twice)", {}},
        {L"(L:A) 0 &gt;= if{ 1 } els{ 2 } (G:Var1) dgrd", {}},
        {L"1  +", {}},  // two spaces make an empty token, which is a number
        {L"1 2 plus", {L"unknown token 'plus' at character 5"}},
        {L"1.5 2 *", {L"unknown token '1.5' at character 1"}},
        {L"1 if{ 2 bogus }", {L"unknown token 'bogus' at character 9"}},
        {L"1 if{ 0 if{ x } }", {L"unknown token 'x' at character 13"}},
        {L"(A:Altitude,feet 2 +", {L"'(' at character 1 is never closed"}},
        {L"1 ) 2", {L"')' at character 3 closes nothing", L"unknown token ')' at character 3"}},
        {L"1 if{ 2", {L"'{' at character 5 is never closed"}},
        {L"(L:A} 1", {L"'}' at character 5 closes '(' at character 1"}},
        // The character before a block's closing brace is dropped, and what is glued after it lost.
        {L"1 if{ 2}", {L"'}' at character 8 is glued to the token before it"}},
        {L"1 if{ 2 }3 4", {L"'}' at character 9 is glued to the token after it"}},
        {L"1 if{ if{ 2 }} 3", {L"'}' at character 13 is glued to the token after it",
                               L"'}' at character 14 is glued to the token before it"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckGaugeExpression(c.expression), c.problems) << testing::PrintToString(std::wstring(c.expression));
    }
}
