/*
 * Checks the front end of the gauge expression dialect on its own: GaugeTokenizer splits text into
 * tokens, ClassifyToken names each token's kind, ParseVariableReference splits a reference into
 * letter, name and units, and ExtractBlockBody takes the body out of a block token. Each test
 * walks a table of inputs and expected results and labels any failure with its input.
 */
#include "gauge/expression_tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Next fills a view, so each token is copied into an owned string for comparison; the loop stops
// at the first false, so empty text gives an empty list.
std::vector<std::wstring> Tokens(std::wstring_view text) {
    std::vector<std::wstring> tokens;
    GaugeTokenizer tokenizer(text);
    std::wstring_view token;
    while (tokenizer.Next(token)) tokens.emplace_back(token);
    return tokens;
}

using List = std::vector<std::wstring>;

}  // namespace

// One space splits and is consumed, so a leading space or a doubled one yields an empty token
// while a single trailing space adds none; spaces inside parentheses or braces do not split, which
// keeps a whole reference or nested block as one token.
TEST(GaugeTokenizer, OnlyTheSpaceSeparatesAndExactlyOneIsSkipped) {
    struct Case {
        std::wstring text;
        List tokens;
    };
    const Case cases[] = {
        {L"", {}},
        {L"1 2 +", {L"1", L"2", L"+"}},
        {L" 7", {L"", L"7"}},
        {L"7  +", {L"7", L"", L"+"}},
        {L"7 ", {L"7"}},
        {L"   ", {L"", L"", L""}},
        {L"1\t2\r\n3", {L"1\t2\r\n3"}},
        {L"(A:Airspeed select indicated or true,knots) 2 *",
         {L"(A:Airspeed select indicated or true,knots)", L"2", L"*"}},
        {L"1 if{ 2 3 + } els{ 4 } 5", {L"1", L"if{ 2 3 + }", L"els{ 4 }", L"5"}},
        {L"if{ (A:X, knots) if{ 1 } } 2", {L"if{ (A:X, knots) if{ 1 } }", L"2"}},
        {L"a) b} c", {L"a)", L"b}", L"c"}},  // a negative depth still separates
        {L"(L:open 1 +", {L"(L:open 1 +"}},  // an open parenthesis takes the rest
        {std::wstring(L"7 8\0 9", 6), {L"7", L"8"}},  // a NUL ends the text
    };
    for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text.c_str();
}

// Past 255 characters a token is cut and the next character is lost, so the Y vanishes and zz
// starts a new token; a run of exactly 255 loses nothing, even when a space follows it.
TEST(GaugeTokenizer, OverLongRunsAreCutAfter255AndTheNextCharacterDropped) {
    const std::wstring run = std::wstring(255, L'x');
    EXPECT_EQ(Tokens(run + L"Y" + L"zz 1"), (List{run, L"zz", L"1"}));
    EXPECT_EQ(Tokens(run), (List{run}));
    EXPECT_EQ(Tokens(run + L" 1"), (List{run, L"1"}));
    // 300 characters: 255, one dropped, 44.
    EXPECT_EQ(Tokens(std::wstring(300, L'q')), (List{std::wstring(255, L'q'), std::wstring(44, L'q')}));
}

// The first matching check wins: an empty token or one led by digits is a Number, while a sign,
// point or exponent makes it Unknown; single letters are split among stack words, unary and binary
// operators; comparisons need the escaped &gt;/&lt; forms or !=, in any case; blocks need the
// brace right after if or els; and a token opening with a parenthesis is a read unless '&' follows
// it.
TEST(ClassifyToken, ChecksRunInOrder) {
    struct Case {
        const wchar_t* token;
        GaugeTokenKind kind;
    };
    using K = GaugeTokenKind;
    const Case cases[] = {
        {L"", K::Number},          {L"0012", K::Number},     {L"0.5", K::Unknown},
        {L"-1", K::Unknown},       {L"1e3", K::Unknown},     {L"+5", K::Unknown},
        {L"PI", K::StackWord},     {L"B", K::StackWord},     {L"c", K::StackWord},
        {L"/-/", K::UnaryOperator}, {L"%", K::UnaryOperator}, {L"Dnor", K::UnaryOperator},
        {L"d", K::UnaryOperator},  {L"P", K::UnaryOperator}, {L"rnor", K::UnaryOperator},
        {L"r", K::BinaryOperator}, {L"ATN2", K::BinaryOperator}, {L"log", K::BinaryOperator},
        {L"div", K::BinaryOperator}, {L"&gt;", K::Comparison}, {L"&LT;=", K::Comparison},
        {L"!=", K::Comparison},    {L">", K::Unknown},       {L"<=", K::Unknown},
        {L"if{", K::IfBlock},      {L"IF{ 1 }", K::IfBlock}, {L"if", K::Unknown},
        {L"els{ 2 }", K::ElseBlock}, {L"ELS{", K::ElseBlock}, {L"else{ 2 }", K::Unknown},
        {L"(A:X,knots)", K::VariableRead}, {L"(&gt;L:V)", K::VariableWrite}, {L"(>L:V)", K::VariableRead},
        {L"(", K::VariableRead},   {L"(&", K::VariableWrite}, {L"x(A:X)", K::Unknown},
        {L"pip", K::Unknown},      {L"sqrtt", K::Unknown},   {L"1 x", K::Number},  // digits up to the space
    };
    for (const Case& c : cases) EXPECT_EQ(ClassifyToken(c.token), c.kind) << c.token;
}

// The letter is the character before the colon, or a space when there is none; the name runs from
// after the colon to the last comma, with leading spaces dropped and trailing ones kept; the units
// run from that comma to the closing parenthesis or the token's end; a '>' or '&gt;' before the
// letter is skipped.
TEST(ParseVariableReference, LetterNameAndUnits) {
    struct Case {
        const wchar_t* token;
        wchar_t letter;
        const wchar_t* name;
        const wchar_t* units;
    };
    const Case cases[] = {
        {L"(A:Airspeed select indicated or true,knots)", L'A', L"Airspeed select indicated or true", L"knots"},
        {L"(A:X, knots)", L'A', L"X", L"knots"},
        {L"(a:X ,knots)", L'a', L"X ", L"knots"},  // trailing spaces stay in the name
        {L"(A:X)", L'A', L"X", L""},
        {L"(L:   V)", L'L', L"V", L""},
        {L"(&gt;G:Var1)", L'G', L"Var1", L""},
        {L"(>G:Var1)", L'G', L"Var1", L""},
        {L"(A:X,knots", L'A', L"X", L"knots"},  // no parenthesis: to the end
        {L"(A:X", L'A', L"X", L""},
        {L"(A:B,C,feet)", L'A', L"B,C", L"feet"},  // the last comma
        {L"(Var)", L' ', L"", L""},
        {L"(Var,knots)", L' ', L"", L"knots"},
        {L":X)", L' ', L"X", L""},  // nothing before the colon
        // Reversed: a comma or parenthesis before the colon or the comma gives empty text.
        {L"(A,u:X)", L'u', L"", L"u:X"},
        {L"(A:X)u,v", L'A', L"X)u", L""},
        {L"(A:,)", L'A', L"", L""},
    };
    for (const Case& c : cases) {
        const GaugeVariableReference reference = ParseVariableReference(c.token);
        EXPECT_EQ(reference.letter, c.letter) << c.token;
        EXPECT_EQ(reference.name, c.name) << c.token;
        EXPECT_EQ(reference.units, c.units) << c.token;
    }
}

// The body begins after the first '{' and any braces and spaces that follow it, and ends one
// character before the last '}', whatever that character is, so "if{ 12}" keeps only 1; a body
// that would end before it begins is empty, and a token lacking either brace gives nullopt.
TEST(ExtractBlockBody, DropsTheCharacterBeforeTheLastBrace) {
    struct Case {
        const wchar_t* token;
        std::optional<std::wstring_view> body;
    };
    const Case cases[] = {
        {L"if{ 1 2 + }", L"1 2 +"},
        {L"if{ 12}", L"1"},
        {L"if{   7 }", L"7"},
        {L"if{{ 7 }", L"7"},
        {L"els{ 2 }", L"2"},
        {L"if{ 1 if{ 2 } }", L"1 if{ 2 }"},
        {L"if{}", L""},
        {L"if{ }", L""},
        {L"if{  }", L""},
        {L"}x{", L""},
        {L"if{ 1", std::nullopt},
        {L"x }", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtractBlockBody(c.token), c.body) << c.token;
}
