// What the simulator's dialect passes over in silence, said for the gauge tool: tokens it does not
// know, blocks that do not pair up, braces glued to a token, references and strings that are never
// closed, and jumps to labels the text lacks. The check reads the text with the evaluator's own tokenizer and token
// classes, so the two never disagree about what a token is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One construct the evaluator does not run as written, and what it does instead.
struct FsxExpressionProblem {
    std::wstring problem;  // names the token and its place, characters counted from 1
    std::wstring effect;   // what the evaluator does with it, e.g. "it is ignored"

    bool operator==(const FsxExpressionProblem&) const = default;
};

// In the order of the text; nothing when the expression is clean.
std::vector<FsxExpressionProblem> CheckFsxExpression(std::wstring_view expression);

// Only the brackets among them: blocks that do not pair up, braces glued to a token and
// references never closed. They change what the rest of the text does, where an unknown token
// only drops itself.
std::vector<FsxExpressionProblem> CheckFsxExpressionBrackets(std::wstring_view expression);
