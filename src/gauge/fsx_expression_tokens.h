// The lexical layer of the simulator's own expression dialect, the one real third-party gauges are
// written in: how the text falls into tokens and what each token is. The evaluator and the
// variable registry's scan share it, so both see the same tokens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gauge/fsx_expression_words.h"

enum class FsxTokenKind : uint8_t {
    Unknown,
    Number,
    String,         // '…': one token, spaces and all
    VariableRead,   // (X:Name[, units])
    VariableWrite,  // (>X:Name[, units])
    Word,           // an operator of the keyword table
    StoreRegister,  // sN: copy the top into register N
    LoadRegister,   // lN
    PopToRegister,  // spN: store into register N, then pop
    Jump,           // gN
    Label,          // :N
    IfOpen,         // if{
    ElseOpen,       // els{
    BlockClose,     // }
};

// Registers s0…s49, l0…l49, sp0…sp49; a higher number is no register and the token is unknown.
inline constexpr uint32_t kFsxRegisterCount = 50;
// Labels and jumps take numbers below this (gauges use 0…9).
inline constexpr uint32_t kFsxLabelCount = 100;

struct FsxToken {
    FsxTokenKind kind = FsxTokenKind::Unknown;
    FsxWord word = FsxWord::None;  // for Word
    uint32_t index = 0;            // register or label number
    double number = 0.0;           // for Number
    wchar_t letter = L' ';         // for variable references: the letter before the colon, as written
    std::wstring_view name;        // for variable references, trimmed; may hold an index suffix (":2")
    std::wstring_view units;       // trimmed; empty when the reference has none
};

// Space, tab, line breaks, vertical tab and form feed: scripts span many indented lines.
bool IsFsxBlank(wchar_t c);

// Splits the text at blanks. A token that opens with "(" runs to the first ")" and one that opens
// with "'" to the next "'", blanks included; either takes the rest of the text when it is not
// closed. The text ends at its length or at its first NUL. Tokens point into the text.
class FsxTokenizer {
public:
    explicit FsxTokenizer(std::wstring_view text);

    bool Next(std::wstring_view& token);

    // Where the next token is looked for: what a jump or a look-ahead returns to.
    size_t Position() const { return m_cursor; }
    void Seek(size_t position) { m_cursor = position; }
    std::wstring_view Text() const { return m_text; }

private:
    std::wstring_view m_text;
    size_t m_cursor = 0;
};

// What a token is, with its operands decoded. Operator words and the if{/els{ words ignore ASCII
// case. A number is a decimal literal with an optional sign, fraction and exponent ("-9999",
// "0.5", ".5", "1e3"); "-" and "--" alone are operators.
FsxToken ClassifyFsxToken(std::wstring_view token);

// The cheap test the block skipper needs: whether a token opens a block, closes one, or neither.
// +1 for "if{" and "els{", -1 for "}", 0 otherwise.
int FsxBlockDepthChange(std::wstring_view token);
