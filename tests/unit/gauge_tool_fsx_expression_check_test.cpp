// The check of the simulator's dialect: what its evaluator passes over in silence is named with
// its place and what the evaluator does instead; what it runs as written gives nothing.
#include "gauge_tool/fsx_expression_check.h"

#include <gtest/gtest.h>

TEST(FsxExpressionCheck, NamesWhatTheEvaluatorDoesNotRunAsWritten) {
    const struct {
        const wchar_t* expression;
        std::vector<std::wstring> problems;  // problem; effect
    } cases[] = {
        {L"", {}},
        {L"(A:VERTICAL SPEED, feet per minute) 0.06 * -40 max 40 min", {}},
        {L"(L:Mode, number) d 2 == if{ p 0 } els{ 10 * }", {}},
        {L"1 IF{ 0 if{ 2 } ELS{ 3 } }\n\tels{ 'text' s1 l1 sp2 }", {}},
        {L"0 :1 ++ d 5 < if{ g1 } (>L:Count)", {}},
        {L"g2 1 :2", {}},  // a label after its jump serves it too
        {L"1 2 plus", {L"unknown token 'plus' at character 5; it is ignored"}},
        {L"(Airspeed) 1 s50", {L"unknown token '(Airspeed)' at character 1; it is ignored",
                               L"unknown token 's50' at character 14; it is ignored"}},
        {L"1 (A:Altitude, feet 2 +",
         {L"'(' at character 3 is never closed; the rest of the text is one token, which is ignored"}},
        {L"1 'text", {L"the string at character 3 is never closed; the rest of the text is one string, which reads as 0"}},
        {L"1 } 2", {L"'}' at character 3 closes nothing; it is ignored"}},
        {L"1 if{ 2", {L"'if{' at character 3 is never closed; a false condition skips the rest of the text"}},
        {L"0 if{ 1 } els{ 2",
         {L"'els{' at character 11 is never closed; where its body is skipped, the rest of the text is skipped too"}},
        {L"1 els{ 2 }", {L"'els{' at character 3 does not follow the '}' of an 'if{'; its body never runs"}},
        {L"1 if{ 2 } 3 els{ 4 }", {L"'els{' at character 13 does not follow the '}' of an 'if{'; its body never runs"}},
        {L"0 if{ 1 } els{ 2 } els{ 3 }",
         {L"'els{' at character 20 does not follow the '}' of an 'if{'; its body never runs"}},
        {L"1 g3 :4", {L"jump 'g3' at character 3 has no label ':3' to go to; it does nothing"}},
        // A glued brace is named once, and the blocks pair up as the author meant them.
        {L"1 if{ 2}", {L"'}' at character 8 is glued to the token before it; the whole token '2}' is ignored, and "
                       L"opens or closes no block"}},
        {L"1 if{2 }", {L"'{' at character 5 is glued to the token after it; the whole token 'if{2' is ignored, and "
                       L"opens or closes no block"}},
        {L"0 if{ 1 }els{ 2 }", {L"'}' at character 9 is glued to the token after it; the whole token '}els{' is "
                                L"ignored, and opens or closes no block"}},
        {L"'a{b}' (L:x{) 1", {}},
        // Several at once, in the order of the text whichever check found them.
        {L"} g5 x if{",
         {L"'}' at character 1 closes nothing; it is ignored",
          L"jump 'g5' at character 3 has no label ':5' to go to; it does nothing",
          L"unknown token 'x' at character 6; it is ignored",
          L"'if{' at character 8 is never closed; a false condition skips the rest of the text"}},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> problems;
        for (const FsxExpressionProblem& found : CheckFsxExpression(c.expression)) {
            problems.push_back(found.problem + L"; " + found.effect);
        }
        EXPECT_EQ(problems, c.problems) << testing::PrintToString(std::wstring(c.expression));
    }
}
