/*
 * Checks the expression tokenizer and classifier against tables of cases. The tables cover how
 * text splits into tokens, which kind, word and register or label index each token gets, and how
 * numbers parse and round. They also cover how variable references split into letter, name and
 * units, and how block tokens change nesting depth. Each table loop labels a failure with its
 * input through Narrow. The tokenizer is driven by calling Next until it returns false, and
 * Position and Seek let a caller return to a saved point.
 */
#include "gauge/fsx_expression_tokens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Drains a tokenizer: Next fills a view into the text and returns false once no token is left.
// Each view is copied into its own string, so the list can still be compared after the tokenizer
// is gone.
std::vector<std::wstring> Tokens(std::wstring_view text) {
    std::vector<std::wstring> tokens;
    FsxTokenizer tokenizer(text);
    std::wstring_view token;
    while (tokenizer.Next(token)) tokens.emplace_back(token);
    return tokens;
}

// Converts each wide character to char one at a time, so only ASCII prints as written; it serves
// only to label failed expectations.
std::string Narrow(std::wstring_view text) { return std::string(text.begin(), text.end()); }

using List = std::vector<std::wstring>;
using K = FsxTokenKind;
using W = FsxWord;

}  // namespace

// Failures name the kind and word by number rather than as raw bytes.
void PrintTo(FsxTokenKind kind, std::ostream* out) { *out << "kind " << static_cast<int>(kind); }
void PrintTo(FsxWord word, std::ostream* out) { *out << "word " << static_cast<int>(word); }

// Blanks include vertical tab and form feed as well as space, tab, CR and LF. A parenthesised
// reference or a quoted string is one token even with spaces or commas inside, and adjacent
// references split without a blank. One left open runs to the end of the text.
TEST(FsxTokenizer, AnyBlankSeparatesAndReferencesAndStringsHoldTheirSpaces) {
    struct Case {
        std::wstring text;
        List tokens;
    };
    // The NUL case builds its string with an explicit length of 6, since a plain literal would
    // stop at the NUL; the tokenizer then yields 7 and 8 and drops the trailing 9.
    const Case cases[] = {
        {L"", {}},
        {L" \t\r\n ", {}},
        {L"1 2 +", {L"1", L"2", L"+"}},
        {L"  1\t\t2\r\n\t+\n", {L"1", L"2", L"+"}},
        {L"1\v2\f3", {L"1", L"2", L"3"}},
        {L"(A:Airspeed select indicated or true, knots) 2 *",
         {L"(A:Airspeed select indicated or true, knots)", L"2", L"*"}},
        {L"(L:a)(L:b)", {L"(L:a)", L"(L:b)"}},
        {L"'two words' 1", {L"'two words'", L"1"}},
        {L"1 if{ 2 } els{ 3 }", {L"1", L"if{", L"2", L"}", L"els{", L"3", L"}"}},
        {L"1 (L:open 1 +", {L"1", L"(L:open 1 +"}},  // an open reference takes the rest
        {L"'open 1", {L"'open 1"}},
        {std::wstring(L"7 8\0 9", 6), {L"7", L"8"}},   // a NUL ends the text
    };
    for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << Narrow(c.text);
}

TEST(FsxTokenizer, SeekReturnsToAPosition) {
    FsxTokenizer tokenizer(L"a b c");
    std::wstring_view token;
    ASSERT_TRUE(tokenizer.Next(token));
    // The position saved after the first token points past a, so reading from it again gives b.
    const size_t afterA = tokenizer.Position();
    ASSERT_TRUE(tokenizer.Next(token));
    ASSERT_TRUE(tokenizer.Next(token));
    EXPECT_EQ(token, L"c");
    EXPECT_FALSE(tokenizer.Next(token));
    // Seek rewinds even after Next has already reported the end.
    tokenizer.Seek(afterA);
    ASSERT_TRUE(tokenizer.Next(token));
    EXPECT_EQ(token, L"b");
}

// Operators accept a symbol, a two-letter name and an escaped spelling for the same word, and word
// names ignore case. Registers take s, sp or l plus digits from 0 to 49, and jumps g and labels :
// take numbers up to 99. Anything past those ranges, without digits or with trailing characters,
// is Unknown. Cases that are not words expect word None and index 0.
TEST(FsxTokenClass, WordsRegistersLabelsAndBlocks) {
    struct Case {
        std::wstring token;
        FsxTokenKind kind;
        FsxWord word;
        uint32_t index;
    };
    const Case cases[] = {
        {L"-", K::Word, W::Subtract, 0},
        {L"--", K::Word, W::Decrement, 0},
        {L"+", K::Word, W::Add, 0},
        {L"++", K::Word, W::Increment, 0},
        {L"/-/", K::Word, W::Negate, 0},
        {L"%", K::Word, W::Remainder, 0},
        {L">", K::Word, W::Greater, 0},
        {L"gt", K::Word, W::Greater, 0},
        {L"&gt;", K::Word, W::Greater, 0},
        {L">=", K::Word, W::GreaterOrEqual, 0},
        {L"ge", K::Word, W::GreaterOrEqual, 0},
        {L"<=", K::Word, W::LessOrEqual, 0},
        {L"le", K::Word, W::LessOrEqual, 0},
        {L"lt", K::Word, W::Less, 0},
        {L"eq", K::Word, W::Equal, 0},
        {L"ne", K::Word, W::NotEqual, 0},
        {L">>", K::Word, W::ShiftRight, 0},
        {L"&&", K::Word, W::And, 0},
        {L"&", K::Word, W::BitAnd, 0},
        {L"MAX", K::Word, W::Max, 0},          // words ignore case
        {L"d360", K::Word, W::NormalizeDegrees, 0},
        {L"lg", K::Word, W::Log10, 0},
        {L"s0", K::StoreRegister, W::None, 0},
        {L"s49", K::StoreRegister, W::None, 49},
        {L"sp7", K::PopToRegister, W::None, 7},
        {L"l12", K::LoadRegister, W::None, 12},
        {L"s50", K::Unknown, W::None, 0},      // beyond the registers
        {L"s", K::Unknown, W::None, 0},
        {L"s1x", K::Unknown, W::None, 0},
        {L"g3", K::Jump, W::None, 3},
        {L":3", K::Label, W::None, 3},
        {L":99", K::Label, W::None, 99},
        {L"g100", K::Unknown, W::None, 0},
        {L"if{", K::IfOpen, W::None, 0},
        {L"IF{", K::IfOpen, W::None, 0},
        {L"els{", K::ElseOpen, W::None, 0},
        {L"}", K::BlockClose, W::None, 0},
        {L"if{1", K::Unknown, W::None, 0},     // braces stand alone
        {L"'text'", K::String, W::None, 0},
        {L"@Macro", K::Unknown, W::None, 0},
        {L"maxi", K::Unknown, W::None, 0},
        {L"\u00e9", K::Unknown, W::None, 0},
        {L"abcdefghi", K::Unknown, W::None, 0},
    };
    for (const Case& c : cases) {
        const FsxToken token = ClassifyFsxToken(c.token);
        EXPECT_EQ(token.kind, c.kind) << Narrow(c.token);
        EXPECT_EQ(token.word, c.word) << Narrow(c.token);
        EXPECT_EQ(token.index, c.index) << Narrow(c.token);
    }
}

// A number is an optional sign, digits on either side of an optional point with at least one digit
// somewhere, and an optional exponent with its own sign and digits. Overflow gives infinity and
// underflow zero. A long mantissa is scaled by its exponent before rounding, so a 1 with 400 zeros
// and e-500 gives 10^400 × 10^-500 = 1e-100 rather than infinity.
TEST(FsxTokenClass, NumbersTakeASignAFractionAndAnExponent) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Case {
        std::wstring token;
        double value;
    };
    const Case numbers[] = {
        {L"0", 0.0},
        {L"42", 42.0},
        {L"-9999", -9999.0},
        {L"+2", 2.0},
        {L"0.5", 0.5},
        {L"0.1", 0.1},                 // correctly rounded, as the double nearest to 0.1
        {L"1000.000", 1000.0},
        {L".5", 0.5},
        {L"-.25", -0.25},
        {L"1.", 1.0},
        {L"1e3", 1000.0},
        {L"2.5E-2", 0.025},
        {L"-1e+2", -100.0},
        {L"123456789012345678901", 123456789012345678901.0},
        {L"3.14159265358979323846", 3.14159265358979323846},
        {L"1e400", kInfinity},
        {L"-1e400", -kInfinity},
        {L"1e-400", 0.0},
        {L"0.0001e-320", 0.0},
        {L"1" + std::wstring(400, L'0') + L"e-500", 1e-100},
        {L"1" + std::wstring(400, L'0'), kInfinity},
    };
    for (const Case& c : numbers) {
        const FsxToken token = ClassifyFsxToken(c.token);
        EXPECT_EQ(token.kind, K::Number) << Narrow(c.token);
        // Exact equality means the parser must produce the very double the compiler makes from the
        // same literal, so any difference in rounding fails.
        EXPECT_EQ(token.number, c.value) << Narrow(c.token);
    }
    // Only the kind is checked, since some of these, such as +, classify as words.
    for (const wchar_t* notNumber : {L".", L"-.", L"+", L"1e", L"1e+", L"1.2.3", L"0x1F", L"12a", L"1,5", L"--1"}) {
        EXPECT_NE(ClassifyFsxToken(notNumber).kind, K::Number) << Narrow(notNumber);
    }
}

// A reference is a parenthesised letter and colon, optionally preceded by > or its escape &gt; to
// make it a write, then a name and an optional comma with units. Blanks around each part are
// trimmed, the letter keeps its case, and only the first colon separates letter from name, so
// later colons stay in the name. Anything malformed is Unknown with letter ' ' and empty name and
// units.
TEST(FsxTokenClass, ReferencesReadOrWrite) {
    struct Case {
        std::wstring token;
        FsxTokenKind kind;
        wchar_t letter;
        std::wstring name;
        std::wstring units;
    };
    const Case cases[] = {
        {L"(A:GENERAL ENG RPM:2, rpm)", K::VariableRead, L'A', L"GENERAL ENG RPM:2", L"rpm"},
        {L"(A:X,knots)", K::VariableRead, L'A', L"X", L"knots"},
        {L"(G:Var1)", K::VariableRead, L'G', L"Var1", L""},
        {L"( l:Dim level ,\tpercent over 100 )", K::VariableRead, L'l', L"Dim level", L"percent over 100"},
        {L"(>L:DimLevel, number)", K::VariableWrite, L'L', L"DimLevel", L"number"},
        {L"( > K:SOME_EVENT )", K::VariableWrite, L'K', L"SOME_EVENT", L""},
        {L"(&gt;G:Var1)", K::VariableWrite, L'G', L"Var1", L""},
        {L"(C:module:Name, units)", K::VariableRead, L'C', L"module:Name", L"units"},
        {L"(L:open", K::Unknown, L' ', L"", L""},       // not closed
        {L"(L:)", K::Unknown, L' ', L"", L""},          // no name
        {L"(L: , number)", K::Unknown, L' ', L"", L""},
        {L"(Name)", K::Unknown, L' ', L"", L""},        // no letter and colon
        {L"(1:x)", K::Unknown, L' ', L"", L""},
        {L"(>)", K::Unknown, L' ', L"", L""},
        {L"()", K::Unknown, L' ', L"", L""},
        {L"(", K::Unknown, L' ', L"", L""},
    };
    for (const Case& c : cases) {
        const FsxToken token = ClassifyFsxToken(c.token);
        EXPECT_EQ(token.kind, c.kind) << Narrow(c.token);
        EXPECT_EQ(token.letter, c.letter) << Narrow(c.token);
        EXPECT_EQ(token.name, c.name) << Narrow(c.token);
        EXPECT_EQ(token.units, c.units) << Narrow(c.token);
    }
}

// Only a whole token that opens a block, in any case, counts as +1, and only a lone } counts as
// -1. Doubled braces, a bare { or a brace inside a reference change nothing.
TEST(FsxTokenClass, BlockDepthChange) {
    EXPECT_EQ(FsxBlockDepthChange(L"if{"), 1);
    EXPECT_EQ(FsxBlockDepthChange(L"Els{"), 1);
    EXPECT_EQ(FsxBlockDepthChange(L"}"), -1);
    EXPECT_EQ(FsxBlockDepthChange(L"}}"), 0);
    EXPECT_EQ(FsxBlockDepthChange(L"{"), 0);
    EXPECT_EQ(FsxBlockDepthChange(L"(L:if{)"), 0);
}
