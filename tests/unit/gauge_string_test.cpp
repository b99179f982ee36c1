/*
 * Checks FormatGaugeString, which expands a gauge string's "%(expression)" values, their
 * "%!format!" specifiers and their "%{if}"/"%{else}"/"%{end}" conditions by calling the given
 * evaluator for each expression it needs. It also checks ForEachGaugeStringExpression, which
 * reports the expressions of every branch without evaluating them. Shown connects the formatter to
 * the simulator-dialect expression engine over a fixed set of locals. Other tests pass lambdas
 * that return a fixed value or record each call, so formatting, evaluation order and the output
 * limit kGaugeStringMaxLength can be checked on their own.
 */
#include "gauge/gauge_string.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "gauge/fsx_expression.h"
#include "gauge/gauge_variables.h"

namespace {

// Narrows each character on its own; this is enough for the ASCII texts here and gives readable
// gtest messages.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The string shown with the simulator's dialect over locals Speed = 7.5, Neg = -2.5, On = 1 and
// Off = 0.
std::wstring Shown(std::wstring_view text) {
    GaugeVariables variables;
    variables.Set(L'L', L"Speed", L"", 7.5f);
    variables.Set(L'L', L"Neg", L"", -2.5f);
    variables.Set(L'L', L"On", L"", 1.0f);
    variables.Set(L'L', L"Off", L"", 0.0f);
    // The context holds a pointer to `variables`, which stays valid because FormatGaugeString
    // finishes before this function returns.
    GaugeExpressionContext context{&variables};
    return FormatGaugeString(text, [&](std::wstring_view expression) {
        // The size is passed with the data because the view points into the middle of the gauge
        // string and is not null-terminated.
        return EvaluateFsxExpression(context, expression.data(), expression.size());
    });
}

}  // namespace

TEST(GaugeString, ShowsValuesInTheirFormats) {
    // Width never truncates: 12345 in a width of 3 stays whole. "-" beats "0", so "-05d" pads with
    // spaces. The sign flag is dropped for s. Half-way cases differ: d rounds 7.5 to 8, yet 0.25
    // with f and one decimal shows 0.2.
    const struct {
        const wchar_t* text;
        const wchar_t* shown;
    } cases[] = {
        {L"", L""},
        {L"GS KT", L"GS KT"},
        // Without a format: six significant digits, no trailing zeros.
        {L"%((L:Speed, number))", L"7.5"},
        {L"%(1 3 /)", L"0.333333"},
        {L"%(1234567)", L"1.23457e+06"},
        {L"%(0.1)", L"0.1"},
        {L"%((L:Neg, number))", L"-2.5"},
        // d rounds half away from zero, and pads.
        {L"%((L:Speed, number))%!d!", L"8"},
        {L"%((L:Neg, number))%!d!", L"-3"},
        {L"%(7.49)%!d!", L"7"},
        {L"%(-0.4)%!d!", L"0"},
        {L"%((L:Speed, number))%!03d! KT", L"008 KT"},
        {L"%((L:Neg, number))%!04d!", L"-003"},
        {L"%(42)%!5d!", L"   42"},
        {L"%(42)%!-5d!|", L"42   |"},
        {L"%(42)%!-05d!|", L"42   |"},
        {L"%(42)%!+d!", L"+42"},
        {L"%(42)%! d!", L" 42"},
        {L"%(12345)%!3d!", L"12345"},
        // f: decimals after the point, 6 without; zeros pad d only.
        {L"%((L:Speed, number))%!f!", L"7.500000"},
        {L"%((L:Speed, number))%!.2f!", L"7.50"},
        {L"%((L:Speed, number))%!6.1f!", L"   7.5"},
        {L"%((L:Speed, number))%!06.1f!", L"   7.5"},
        {L"%((L:Neg, number))%!+.0f!", L"-2"},
        {L"%(29.92)%!5.2f! IN", L"29.92 IN"},
        {L"%(0.25)%!+.1f!", L"+0.2"},
        // s: the value as text, only width and alignment apply.
        {L"%((L:Speed, number))%!s!", L"7.5"},
        {L"%((L:Speed, number))%!5s!", L"  7.5"},
        {L"%((L:Speed, number))%!-5s!|", L"7.5  |"},
        {L"%((L:Speed, number))%!+s!", L"7.5"},
        // Values between text, nested parentheses, a parenthesis in a string.
        {L"A%(1)B%(2)%!d!C", L"A1B2C"},
        {L"%('a)b' p 5)", L"5"},
    };
    // Every case evaluates against the same four locals that Shown sets up.
    for (const auto& c : cases) EXPECT_EQ(Narrow(Shown(c.text)), Narrow(c.shown)) << Narrow(c.text);
}

TEST(GaugeString, ShowsTheBranchOfEachCondition) {
    const struct {
        const wchar_t* text;
        const wchar_t* shown;
    } cases[] = {
        {L"%((L:On, bool))%{if}ARM%{end}", L"ARM"},
        {L"%((L:Off, bool))%{if}ARM%{end}", L""},
        {L"[%((L:On, bool))%{if}ON%{else}OFF%{end}]", L"[ON]"},
        {L"[%((L:Off, bool))%{if}ON%{else}OFF%{end}]", L"[OFF]"},
        {L"%((L:Neg, number))%{if}nonzero%{end}", L"nonzero"},
        // Values inside branches, and conditions inside conditions.
        {L"%((L:On, bool))%{if}%((L:Speed, number))%!d! KT%{else}---%{end}", L"8 KT"},
        {L"%(1)%{if}a%(0)%{if}b%{else}c%{end}d%{else}e%{end}f", L"acdf"},
        {L"%(0)%{if}a%(1)%{if}b%{else}c%{end}d%{else}e%{end}f", L"ef"},
        {L"%(0)%{if}a%(0)%{if}b%{else}c%{end}d%{else}e%(1)%{if}g%{end}%{end}f", L"egf"},
        // A condition missing its end runs to the end of the string.
        {L"%(0)%{if}a%{else}b", L"b"},
        {L"%(1)%{if}a%{else}b", L"a"},
        // A second else in one condition is text of its branch.
        {L"%(0)%{if}a%{else}b%{else}c%{end}", L"b%{else}c"},
    };
    for (const auto& c : cases) EXPECT_EQ(Narrow(Shown(c.text)), Narrow(c.shown)) << Narrow(c.text);
}

TEST(GaugeString, ShowsWhatItCannotReadAsWritten) {
    const struct {
        const wchar_t* text;
        const wchar_t* shown;
    } cases[] = {
        {L"100%", L"100%"},
        {L"%%", L"%%"},
        {L"%(1 2 +", L"%(1 2 +"},
        {L"%((L:Speed, number)", L"%((L:Speed, number)"},
        {L"%(1)%!x!", L"1%!x!"},
        {L"%(1)%!d", L"1%!d"},
        {L"%(1)%!5D!", L"1%!5D!"},
        {L"%(1) %{if}a%{end}", L"1 %{if}a%{end}"},
        {L"%{if}a%{end}", L"%{if}a%{end}"},
        {L"a%{else}b%{end}", L"a%{else}b%{end}"},
        {L"%(1)%{IF}a", L"1%{IF}a"},
        {L"% (1)", L"% (1)"},
    };
    for (const auto& c : cases) EXPECT_EQ(Narrow(Shown(c.text)), Narrow(c.shown)) << Narrow(c.text);
}

TEST(GaugeString, ValuesBeyondTheOrdinaryStayReadable) {
    const float infinity = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float value;
        const wchar_t* format;
        const wchar_t* shown;
    } cases[] = {
        {3.0e38f, L"%!d!", L"9200000000000000000"},
        {-infinity, L"%!d!", L"-9200000000000000000"},
        {nan, L"%!d!", L"0"},
        {nan, L"", L"nan"},
        {infinity, L"%!.1f!", L"inf"},
        {-0.0f, L"%!d!", L"0"},
    };
    for (const auto& c : cases) {
        // Each case puts its format after one placeholder expression. The lambda ignores that text
        // and returns the case's value, so only the formatting is under test.
        const std::wstring text = std::wstring(L"%(x)") + c.format;
        EXPECT_EQ(Narrow(FormatGaugeString(text, [&](std::wstring_view) { return c.value; })), Narrow(c.shown))
            << c.value << " " << Narrow(c.format);
    }
}

TEST(GaugeString, OutputAndWidthsAreBounded) {
    const auto one = [](std::wstring_view) { return 1.0f; };
    // The width of twenty nines is cut to the output limit, while the precision stops at 20
    // decimals: "1." plus 20 digits is 22.
    EXPECT_EQ(FormatGaugeString(L"%(1)%!99999999999999999999d!", one).size(), kGaugeStringMaxLength);
    EXPECT_EQ(FormatGaugeString(L"%(1)%!.99999999999999999999f!", one).size(), 22u);  // "1." and 20 decimals
    EXPECT_EQ(FormatGaugeString(std::wstring(1000, L'x'), one).size(), kGaugeStringMaxLength);
    std::wstring many;
    // There are 200 values padded to 9 characters each, 1800 in all, and plain text of 1000
    // characters; both are cut to the same limit.
    for (int i = 0; i < 200; ++i) many += L"%(1)%!-9d!";
    EXPECT_EQ(FormatGaugeString(many, one).size(), kGaugeStringMaxLength);
}

// A branch not shown costs no evaluation (its expressions may write locals); each shown one runs once.
TEST(GaugeString, EvaluatesOnlyWhatItShows) {
    // `record` returns 1 only for the expression "yes", so every condition in this test is false.
    std::vector<std::wstring> evaluated;
    const auto record = [&](std::wstring_view expression) {
        evaluated.emplace_back(expression);
        return expression == L"yes" ? 1.0f : 0.0f;
    };
    // "no" is false, so a, b and the nested c are never evaluated, and the else branch runs d,
    // which shows as 0. Then e with d format adds "0", giving "00", and only no, d and e are ever
    // evaluated.
    EXPECT_EQ(Narrow(FormatGaugeString(L"%(no)%{if}%(a)%(b)%{if}%(c)%{end}%{else}%(d)%{end}%(e)%!d!", record)), "00");
    EXPECT_EQ(evaluated, (std::vector<std::wstring>{L"no", L"d", L"e"}));
}

TEST(GaugeString, VisitsTheExpressionsOfEveryBranch) {
    std::vector<std::wstring> visited;
    // Both branches are reported in text order, and each expression comes without its "%(" and ")"
    // or its format. The "(" inside the quoted string does not end the last one early. The
    // unclosed "%(open" at the end is not reported.
    ForEachGaugeStringExpression(L"%((A:X, knots))%!03d! %(c)%{if}%((L:A))%{else}%('(' (L:B))%{end} %(open",
                                 [&](std::wstring_view expression) { visited.emplace_back(expression); });
    EXPECT_EQ(visited, (std::vector<std::wstring>{L"(A:X, knots)", L"c", L"(L:A)", L"'(' (L:B)"}));
}
