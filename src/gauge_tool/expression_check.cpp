#include "gauge_tool/expression_check.h"

#include <vector>

#include "gauge/expression_tokens.h"

namespace {

std::wstring Place(size_t offset) { return L"character " + std::to_wstring(offset + 1); }

std::wstring Quoted(std::wstring_view text) { return L"'" + std::wstring(text) + L"'"; }

// The evaluator drops the character just before a block's closing brace, taking it for the space
// that should be there, and the rest of a token glued after the brace is lost: "if{ 1}" runs an
// empty body and "if{ 1 }2" never pushes the 2. The words are the simulator's dialect's check's,
// so that a gauge is not told the other dialect would mend it.
void CheckClosingBraceStandsAlone(std::wstring_view text, size_t i, std::vector<std::wstring>& problems) {
    const bool gluedBefore = i == 0 || text[i - 1] != L' ';
    const bool gluedAfter = i + 1 < text.size() && text[i + 1] != L' ';
    if (gluedBefore) {
        problems.push_back(L"'}' at " + Place(i) +
                           L" is glued to the token before it");
    } else if (gluedAfter) {
        problems.push_back(L"'}' at " + Place(i) + L" is glued to the token after it");
    }
}

// Parentheses and braces as written, nested in either order. The tokenizer only counts each kind
// on its own, so "(}" or ")(" would quietly swallow the rest of the text into one token.
void CheckBrackets(std::wstring_view text, std::vector<std::wstring>& problems) {
    struct Open {
        wchar_t bracket;
        size_t offset;
    };
    std::vector<Open> open;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'(' || c == L'{') {
            open.push_back({c, i});
        } else if (c == L')' || c == L'}') {
            const wchar_t wanted = c == L')' ? L'(' : L'{';
            if (open.empty()) {
                problems.push_back(Quoted(std::wstring(1, c)) + L" at " + Place(i) + L" closes nothing");
            } else if (open.back().bracket != wanted) {
                problems.push_back(Quoted(std::wstring(1, c)) + L" at " + Place(i) + L" closes " +
                                   Quoted(std::wstring(1, open.back().bracket)) + L" at " + Place(open.back().offset));
                open.pop_back();
            } else {
                if (c == L'}') CheckClosingBraceStandsAlone(text, i, problems);
                open.pop_back();
            }
        }
    }
    for (const Open& unclosed : open) {
        problems.push_back(Quoted(std::wstring(1, unclosed.bracket)) + L" at " + Place(unclosed.offset) +
                           L" is never closed");
    }
}

// Offsets are counted in the whole expression: every token and body is a view into it.
void CheckTokens(std::wstring_view whole, std::wstring_view text, std::vector<std::wstring>& problems) {
    GaugeTokenizer tokens(text);
    std::wstring_view token;
    while (tokens.Next(token)) {
        const size_t offset = size_t(token.data() - whole.data());
        switch (ClassifyToken(token)) {
            case GaugeTokenKind::Unknown:
                problems.push_back(L"unknown token " + Quoted(token) + L" at " + Place(offset));
                break;
            case GaugeTokenKind::IfBlock:
            case GaugeTokenKind::ElseBlock:
                if (const auto body = ExtractBlockBody(token)) CheckTokens(whole, *body, problems);
                break;
            default:
                break;
        }
    }
}

}  // namespace

std::vector<std::wstring> CheckGaugeExpression(std::wstring_view expression) {
    std::vector<std::wstring> problems = CheckGaugeExpressionBrackets(expression);
    CheckTokens(expression, expression, problems);
    return problems;
}

std::vector<std::wstring> CheckGaugeExpressionBrackets(std::wstring_view expression) {
    std::vector<std::wstring> problems;
    CheckBrackets(expression, problems);
    return problems;
}
