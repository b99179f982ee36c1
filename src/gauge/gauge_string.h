// The text a gauge string shows: plain text with values and conditions of the simulator's
// dialect in it. Pure: the caller evaluates the expressions.
//
// What a string may hold (anything else shows as written, "%" included):
// - "%(expr)" followed by "%!Wt!": the value of expr in the format t, "s" (the value as text:
//   this engine's values are numbers), "d" (rounded half away from zero) or "f"; flags before W:
//   "-" left-aligns, "+" forces a sign, " " puts a space where a plus sign would go, "0" pads with
//   zeros (d only); W is the minimum width, ".P" the decimals of f (6 without).
// - "%(expr)" without a format: the value with 6 significant digits, as printf's %g writes it.
// - "%(c)%{if}A%{else}B%{end}": A when c is nonzero, else B; "%{else}B" is optional, A and B may
//   hold values and further conditions. A condition missing its "%{end}" runs to the end of the
//   string; an "%{else}" or "%{end}" outside a condition shows as written.
// - "(" and ")" in expr nest, and parentheses inside '…' strings do not count; a "%(" never closed
//   shows as written.
// Numbers are written with '.' and without grouping, whatever the system's locale.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The shown text stops at this many characters, and no width goes beyond it.
inline constexpr size_t kGaugeStringMaxLength = 256;

// The value of one expression of the string.
using GaugeStringEvaluator = std::function<float(std::wstring_view expression)>;

// The text the string shows. Only the expressions the shown text depends on are evaluated, each
// once, in the order they appear.
std::wstring FormatGaugeString(std::wstring_view text, const GaugeStringEvaluator& evaluate);

// Every expression of the string, in both branches of each condition, in the order they appear.
void ForEachGaugeStringExpression(std::wstring_view text, const std::function<void(std::wstring_view)>& visit);
