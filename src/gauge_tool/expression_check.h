// What the evaluator passes over in silence, said for the eval command and for gauge scripts:
// tokens that are no part of the language, brackets or braces that do not pair up, and closing
// braces glued to a token. The evaluator itself goes on past all of them, as the add-on must; an
// author checking an expression wants them named.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One sentence per problem, each naming the token or bracket and its place (characters counted
// from 1): the brackets first, then the tokens, each in the order of the text. Tokens inside
// "if{" and "els{" bodies are checked too. Nothing when the expression is clean.
std::vector<std::wstring> CheckGaugeExpression(std::wstring_view expression);

// Only the brackets: those that do not pair up and the closing braces glued to a token, the
// first of CheckGaugeExpression's sentences. They change what the whole text means, where an
// unknown token only drops itself.
std::vector<std::wstring> CheckGaugeExpressionBrackets(std::wstring_view expression);
