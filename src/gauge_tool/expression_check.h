// What the evaluator passes over in silence, said for the eval command: tokens that are no part of
// the language, and brackets or braces that do not pair up. The evaluator itself ignores both, as
// the add-on must; an author checking an expression wants them named.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One sentence per problem, each naming the token or bracket and its place (characters counted
// from 1): the brackets first, then the tokens, each in the order of the text. Tokens inside "if{" and "els{" bodies are checked too.
// Nothing when the expression is clean.
std::vector<std::wstring> CheckGaugeExpression(std::wstring_view expression);
