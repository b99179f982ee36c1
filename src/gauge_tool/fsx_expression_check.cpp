#include "gauge_tool/fsx_expression_check.h"

#include <algorithm>
#include <bitset>
#include <cstdint>

#include "gauge/fsx_expression_tokens.h"
#include "support/ascii_case.h"

namespace {

using K = FsxTokenKind;

struct Found {
    size_t offset;
    FsxExpressionProblem problem;
    bool bracket = false;  // a block, a brace or a reference bracket: the rest of the text is read otherwise
};

std::wstring Place(size_t offset) { return L"character " + std::to_wstring(offset + 1); }

std::wstring Quoted(std::wstring_view text) { return L"'" + std::wstring(text) + L"'"; }

struct OpenBlock {
    size_t offset;
    bool isIf;
};

// The blocks as the evaluator pairs them: every "if{" and "els{" opens one, "}" closes the
// innermost. An "els{" belongs to the "if{" whose "}" comes right before it; any other is reached
// only in the flow, where its body is skipped.
class BlockCheck {
public:
    explicit BlockCheck(std::vector<Found>& found) : m_found(found) {}

    void Token(FsxTokenKind kind, size_t offset) {
        const bool closedIfJustBefore = m_closedIf;
        m_closedIf = false;
        if (kind == K::IfOpen) {
            m_open.push_back({offset, true});
        } else if (kind == K::ElseOpen) {
            if (!closedIfJustBefore) {
                Add(offset, L"'els{' at " + Place(offset) + L" does not follow the '}' of an 'if{'",
                    L"its body never runs");
            }
            m_open.push_back({offset, false});
        } else if (kind == K::BlockClose) {
            if (m_open.empty()) {
                Add(offset, L"'}' at " + Place(offset) + L" closes nothing", L"it is ignored");
            } else {
                m_closedIf = m_open.back().isIf;
                m_open.pop_back();
            }
        }
    }

    void End() {
        for (const OpenBlock& block : m_open) {
            Add(block.offset,
                Quoted(block.isIf ? L"if{" : L"els{") + L" at " + Place(block.offset) + L" is never closed",
                block.isIf ? L"a false condition skips the rest of the text"
                           : L"where its body is skipped, the rest of the text is skipped too");
        }
    }

private:
    void Add(size_t offset, std::wstring problem, const wchar_t* effect) {
        m_found.push_back({offset, {std::move(problem), effect}, true});
    }

    std::vector<Found>& m_found;
    std::vector<OpenBlock> m_open;
    bool m_closedIf = false;  // the token just read was the "}" of an "if{"
};

// "if{", "els{" and "}" stand alone between blanks; a token that holds a brace and more is no block
// word, whatever the author meant by it. Strings and references may hold braces.
bool GluesABrace(std::wstring_view text, FsxTokenKind kind) {
    if (kind == K::String || kind == K::VariableRead || kind == K::VariableWrite || FsxBlockDepthChange(text) != 0) {
        return false;
    }
    if (text.empty() || text.front() == L'(' || text.front() == L'\'') return false;
    return text.find_first_of(L"{}") != std::wstring_view::npos;
}

// Named by its first brace, in the words of the default dialect's check: the brace, and the token
// it is glued to ("if{" and "els{" are the brace's own words, so "if{1" is glued to the token after).
FsxExpressionProblem GluedBrace(std::wstring_view text, size_t offset) {
    const size_t brace = text.find_first_of(L"{}");
    const std::wstring_view before = text.substr(0, brace);
    const bool ownWord = text[brace] == L'{' && (EqualsIgnoreAsciiCase(before, std::wstring_view(L"if")) ||
                                                  EqualsIgnoreAsciiCase(before, std::wstring_view(L"els")));
    const bool toTheTokenBefore = brace > 0 && !ownWord;
    return {Quoted(text.substr(brace, 1)) + L" at " + Place(offset + brace) + L" is glued to the token " +
                (toTheTokenBefore ? L"before" : L"after") + L" it",
            L"the whole token " + Quoted(text) + L" is ignored, and opens or closes no block"};
}

// The blocks a glued token was meant to open or close, brace by brace, so that one glued brace is
// named once and not again as a block left open or a brace closing nothing.
void PairAsMeant(BlockCheck& blocks, std::wstring_view text, size_t offset) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'}') {
            blocks.Token(K::BlockClose, offset + i);
        } else if (text[i] == L'{') {
            const bool isElse = i >= 3 && EqualsIgnoreAsciiCase(text.substr(i - 3, 3), std::wstring_view(L"els"));
            blocks.Token(isElse ? K::ElseOpen : K::IfOpen, offset + i);
        }
    }
}

std::vector<Found> FindProblems(std::wstring_view expression) {
    std::vector<Found> found;
    BlockCheck blocks(found);
    std::bitset<kFsxLabelCount> labels;
    struct Jump {
        size_t offset;
        std::wstring_view text;
        uint32_t label;
    };
    std::vector<Jump> jumps;

    FsxTokenizer tokens(expression);
    std::wstring_view text;
    while (tokens.Next(text)) {
        const size_t offset = size_t(text.data() - expression.data());
        const FsxToken token = ClassifyFsxToken(text);
        if (GluesABrace(text, token.kind)) {
            found.push_back({offset, GluedBrace(text, offset), true});
            PairAsMeant(blocks, text, offset);
            continue;
        }
        blocks.Token(token.kind, offset);
        if (token.kind == K::Jump) {
            jumps.push_back({offset, text, token.index});
        } else if (token.kind == K::Label) {
            labels.set(token.index);
        } else if (token.kind == K::String && (text.size() < 2 || text.back() != L'\'')) {
            found.push_back({offset,
                             {L"the string at " + Place(offset) + L" is never closed",
                              L"the rest of the text is one string, which reads as 0"}});
        } else if (token.kind == K::Unknown && text.front() == L'(' && text.back() != L')') {
            found.push_back({offset,
                             {L"'(' at " + Place(offset) + L" is never closed",
                              L"the rest of the text is one token, which is ignored"},
                             true});
        } else if (token.kind == K::Unknown) {
            found.push_back({offset, {L"unknown token " + Quoted(text) + L" at " + Place(offset), L"it is ignored"}});
        }
    }
    blocks.End();
    // A label anywhere in the text serves a jump, before it or after it, inside a block or not.
    for (const Jump& jump : jumps) {
        if (labels.test(jump.label)) continue;
        found.push_back({jump.offset,
                         {L"jump " + Quoted(jump.text) + L" at " + Place(jump.offset) + L" has no label ':" +
                              std::to_wstring(jump.label) + L"' to go to",
                          L"it does nothing"}});
    }

    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.offset < b.offset; });
    return found;
}

std::vector<FsxExpressionProblem> Problems(std::vector<Found> found, bool bracketsOnly) {
    std::vector<FsxExpressionProblem> problems;
    problems.reserve(found.size());
    for (Found& entry : found) {
        if (!bracketsOnly || entry.bracket) problems.push_back(std::move(entry.problem));
    }
    return problems;
}

}  // namespace

std::vector<FsxExpressionProblem> CheckFsxExpression(std::wstring_view expression) {
    return Problems(FindProblems(expression), false);
}

std::vector<FsxExpressionProblem> CheckFsxExpressionBrackets(std::wstring_view expression) {
    return Problems(FindProblems(expression), true);
}
