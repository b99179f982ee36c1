// The lexical layer of the gauge expression language: how an expression's text falls into
// tokens, what kind each token is, and the variable references and block bodies inside tokens.
// The evaluator and the variable registry's scan share it, so both see exactly the same tokens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

enum class GaugeTokenKind : uint8_t {
    Unknown,
    Number,
    VariableRead,
    VariableWrite,
    StackWord,
    UnaryOperator,
    BinaryOperator,
    Comparison,
    IfBlock,
    ElseBlock,
};

// A run longer than this is cut into tokens of this length, dropping one character between them.
inline constexpr size_t kMaxGaugeTokenLength = 255;

// Splits an expression into tokens. Only the space separates tokens, and only outside
// parentheses and braces; exactly one character is skipped after each token, so two spaces in a
// row give an empty token. The text ends at its length or at its first NUL.
class GaugeTokenizer {
public:
    explicit GaugeTokenizer(std::wstring_view text);

    // The next token (it may be empty); false once the text is used up. The token points into
    // the text given to the constructor.
    bool Next(std::wstring_view& token);

private:
    std::wstring_view m_text;
    size_t m_cursor = 0;
};

// The order of the checks matters: a token of digits only (the empty token included) is a
// number before anything else, keywords come before block and variable tokens.
GaugeTokenKind ClassifyToken(std::wstring_view token);

// A reference such as "(A:Airspeed select indicated or true, knots)". The name and units point
// into the token. A reference without a colon has the letter space and an empty name.
struct GaugeVariableReference {
    wchar_t letter = L' ';
    std::wstring_view name;
    std::wstring_view units;
};
GaugeVariableReference ParseVariableReference(std::wstring_view token);

// The body of an "if{" or "els{" token: after the first left brace and the left braces and
// spaces that follow it, up to the character before the last right brace (normally the space
// before it). Nothing when either brace is missing; an empty body when nothing lies between.
std::optional<std::wstring_view> ExtractBlockBody(std::wstring_view token);
