// Which expression language a gauge is read in. The strict dialect is the engine's own and the
// default; the simulator's dialect (gauge/fsx_expression.h) reads gauges written for the
// simulator itself, and a gauge opts into it ("Dialect" on the page's Gauge element, "--dialect"
// in the gauge tool). Every expression, action and element remembers the dialect it was read in,
// so a built-in gauge added after a file's elements keeps its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct GaugeExpressionContext;
class GaugeVariables;

enum class GaugeDialect { Strict, Fsx };

// "Fsx" names the simulator's dialect and "Default" the strict one (ASCII letter case ignored);
// anything else names none.
std::optional<GaugeDialect> ParseGaugeDialect(std::wstring_view name);
const wchar_t* GaugeDialectName(GaugeDialect dialect);  // "Default" or "Fsx"

// One expression evaluated in its dialect.
float EvaluateGaugeExpression(GaugeDialect dialect, GaugeExpressionContext& context, std::wstring_view text);
// Registers what an expression reads, as its dialect's tokens give it.
void RegisterGaugeExpression(GaugeDialect dialect, GaugeVariables& variables, std::wstring_view text);
