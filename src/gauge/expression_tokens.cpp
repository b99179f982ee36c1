/*
 * Splits gauge expression text into tokens and classifies them against a fixed, case-insensitive
 * word table. GaugeTokenizer keeps a cursor into its text and hands out views rather than copies,
 * so the text must outlive the tokens. Spaces separate tokens only outside parentheses and braces,
 * which lets variable references and if{/els{ blocks come through as single tokens.
 * ParseVariableReference and ExtractBlockBody then take those tokens apart for the evaluator.
 */
#include "gauge/expression_tokens.h"

#include "gauge/expression_words.h"
#include "support/ascii_case.h"

namespace {

// Entries match only at exactly the same length and ignoring ASCII case, so "COS" equals "cos" but
// "cos2" matches nothing.
struct WordEntry {
    std::wstring_view text;
    GaugeTokenKind kind;
    GaugeWord word;
};

using K = GaugeTokenKind;
using W = GaugeWord;

// The comparison words keep their ampersands: gauges write them escaped once more than XML
// needs, so they reach the evaluator as these literal sequences.
constexpr WordEntry kWords[] = {
    {L"pi", K::StackWord, W::Pi},
    {L"b", K::StackWord, W::Drop},
    {L"c", K::StackWord, W::Clear},

    {L"/-/", K::UnaryOperator, W::Negate},
    {L"++", K::UnaryOperator, W::Increment},
    {L"--", K::UnaryOperator, W::Decrement},
    {L"%", K::UnaryOperator, W::Truncate},
    {L"abs", K::UnaryOperator, W::Abs},
    {L"flr", K::UnaryOperator, W::Floor},
    {L"ceil", K::UnaryOperator, W::Ceil},
    {L"cos", K::UnaryOperator, W::Cos},
    {L"sin", K::UnaryOperator, W::Sin},
    {L"tg", K::UnaryOperator, W::Tan},
    {L"acos", K::UnaryOperator, W::Acos},
    {L"asin", K::UnaryOperator, W::Asin},
    {L"atg", K::UnaryOperator, W::Atan},
    {L"lg", K::UnaryOperator, W::NaturalLog},  // natural, like "ln": gauges rely on it
    {L"ln", K::UnaryOperator, W::NaturalLog},
    {L"exp", K::UnaryOperator, W::Exp},
    {L"sqr", K::UnaryOperator, W::Square},
    {L"sqrt", K::UnaryOperator, W::Sqrt},
    {L"ctg", K::UnaryOperator, W::Unchanged},
    {L"eps", K::UnaryOperator, W::Unchanged},
    {L"near", K::UnaryOperator, W::Unchanged},
    {L"d", K::UnaryOperator, W::Duplicate},
    {L"p", K::UnaryOperator, W::Discard},
    {L"dnor", K::UnaryOperator, W::NormalizeDegrees},
    {L"d360", K::UnaryOperator, W::NormalizeDegrees},
    {L"rdeg", K::UnaryOperator, W::NormalizeDegrees},
    {L"rddg", K::UnaryOperator, W::RadiansToDegrees},
    {L"dgrd", K::UnaryOperator, W::DegreesToRadians},
    {L"rnor", K::UnaryOperator, W::NormalizeRadians},

    {L"+", K::BinaryOperator, W::Add},
    {L"-", K::BinaryOperator, W::Subtract},
    {L"*", K::BinaryOperator, W::Multiply},
    {L"/", K::BinaryOperator, W::Divide},
    {L"min", K::BinaryOperator, W::Min},
    {L"max", K::BinaryOperator, W::Max},
    {L"pow", K::BinaryOperator, W::Pow},
    {L"atn2", K::BinaryOperator, W::Atan2},
    {L"div", K::BinaryOperator, W::IntegerDivide},
    {L"log", K::BinaryOperator, W::Zero},
    {L"r", K::BinaryOperator, W::Exchange},

    {L"==", K::Comparison, W::Equal},
    {L"!=", K::Comparison, W::NotEqual},
    {L"&gt;", K::Comparison, W::Greater},
    {L"&lt;", K::Comparison, W::Less},
    {L"&gt;=", K::Comparison, W::GreaterOrEqual},
    {L"&lt;=", K::Comparison, W::LessOrEqual},
};

// The longest entries, "&gt;=" and "&lt;=", have five characters, so longer tokens skip the table
// scan.
constexpr size_t kLongestWord = 5;

bool AllDigitsUpToSpace(std::wstring_view token) {
    for (wchar_t c : token) {
        // Everything after the first space is ignored, so a token counts as a number when its
        // characters up to any space are digits; an empty token counts as well.
        if (c == L' ') break;
        if (c < L'0' || c > L'9') return false;
    }
    return true;
}

bool StartsWithIgnoringCase(std::wstring_view token, std::wstring_view prefix) {
    return token.size() >= prefix.size() && EqualsIgnoreAsciiCase(token.substr(0, prefix.size()), prefix);
}

std::wstring_view Span(std::wstring_view token, size_t from, size_t to) {
    // Reversed or equal bounds give an empty view, so a missing name or missing units never reach
    // substr with a bad range.
    return to > from ? token.substr(from, to - from) : std::wstring_view();
}

size_t SkipSpaces(std::wstring_view token, size_t from) {
    while (from < token.size() && token[from] == L' ') ++from;
    return from;
}

}  // namespace

// Everything from the first NUL on is dropped. With no NUL, find returns npos and substr keeps the
// whole text.
GaugeTokenizer::GaugeTokenizer(std::wstring_view text) : m_text(text.substr(0, text.find(L'\0'))) {}

bool GaugeTokenizer::Next(std::wstring_view& token) {
    if (m_cursor >= m_text.size()) return false;
    const size_t start = m_cursor;
    size_t end = start;
    int parens = 0;
    int braces = 0;
    // The depths are counted per token, and a stray ")" takes parens below zero, where a space
    // still ends the token. "(A:Airspeed select indicated or true,knots)" comes out whole, since
    // its spaces sit at depth one.
    while (end < m_text.size() && end - start < kMaxGaugeTokenLength) {
        const wchar_t c = m_text[end];
        if (c == L'(') ++parens;
        else if (c == L')') --parens;
        else if (c == L'{') ++braces;
        else if (c == L'}') --braces;
        if (c == L' ' && parens <= 0 && braces <= 0) break;
        ++end;
    }
    // Two spaces in a row give an empty token between them.
    token = m_text.substr(start, end - start);
    // One character goes: the space that ended the token, or the first one past an over-long run.
    m_cursor = end < m_text.size() ? end + 1 : end;
    return true;
}

GaugeTokenClass ClassifyGaugeToken(std::wstring_view token) {
    // This is tested before the table, so digit strings never reach it. It also returns for the
    // empty token, so front() below always has a character to read.
    if (AllDigitsUpToSpace(token)) return {K::Number, W::None};
    if (token.size() <= kLongestWord) {
        for (const WordEntry& entry : kWords) {
            if (entry.text.size() == token.size() && EqualsIgnoreAsciiCase(entry.text, token)) {
                return {entry.kind, entry.word};
            }
        }
    }
    // These are prefix matches, so "IF{" counts as well. No table word begins with either prefix,
    // so testing after the table loses nothing.
    if (StartsWithIgnoringCase(token, L"if{")) return {K::IfBlock, W::None};
    if (StartsWithIgnoringCase(token, L"els{")) return {K::ElseBlock, W::None};
    if (token.front() == L'(') {
        // A "(" followed by "&" is a write, as in "(&gt;G:Var1)". Any other token starting with
        // "(" is a read.
        return {token.size() > 1 && token[1] == L'&' ? K::VariableWrite : K::VariableRead, W::None};
    }
    return {K::Unknown, W::None};
}

// Returns the kind only, for callers that have no use for the word.
GaugeTokenKind ClassifyToken(std::wstring_view token) { return ClassifyGaugeToken(token).kind; }

GaugeVariableReference ParseVariableReference(std::wstring_view token) {
    constexpr size_t npos = std::wstring_view::npos;
    // find takes the first colon, and rfind the last comma and the last paren. "(&gt;G:Var1)"
    // gives letter G, name Var1 and no units. "(A:Airspeed select indicated or true,knots)" gives
    // letter A, the name up to the comma, and units "knots".
    const size_t colon = token.find(L':');
    const size_t comma = token.rfind(L',');
    const size_t paren = token.rfind(L')');

    GaugeVariableReference reference;
    if (colon != npos) {
        // A colon that opens the token has no letter before it: read as no letter at all.
        if (colon > 0) reference.letter = token[colon - 1];
        // Without a comma the name runs to the last ")", or to the token's end when there is none.
        const size_t end = comma != npos ? comma : paren != npos ? paren : token.size();
        reference.name = Span(token, SkipSpaces(token, colon + 1), end);
    }
    if (comma != npos) {
        reference.units = Span(token, SkipSpaces(token, comma + 1), paren != npos ? paren : token.size());
    }
    return reference;
}

std::optional<std::wstring_view> ExtractBlockBody(std::wstring_view token) {
    const size_t open = token.find(L'{');
    // The first "{" and the last "}" bound the body, so a nested block stays inside it whole.
    const size_t close = token.rfind(L'}');
    if (open == std::wstring_view::npos || close == std::wstring_view::npos) return std::nullopt;
    size_t start = open;
    while (start < token.size() && (token[start] == L'{' || token[start] == L' ')) ++start;
    // The character just before the last brace is taken for the separating space, whatever it is.
    if (close == 0) return std::wstring_view();
    return Span(token, start, close - 1);
}
