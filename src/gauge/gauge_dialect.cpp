/*
 * Maps a dialect's name to its enum value and back, and sends each expression's evaluation and
 * variable registration to the code of the dialect it was read in, so callers hold one
 * GaugeDialect and never branch on it themselves.
 */
#include "gauge/gauge_dialect.h"

#include "gauge/expression.h"
#include "gauge/fsx_expression.h"
#include "gauge/gauge_variables.h"
#include "support/ascii_case.h"

std::optional<GaugeDialect> ParseGaugeDialect(std::wstring_view name) {
    // Only these two spellings are accepted, in any ASCII case; the name "Default" gives the
    // strict dialect.
    if (EqualsIgnoreAsciiCase(name, std::wstring_view(L"Fsx"))) return GaugeDialect::Fsx;
    if (EqualsIgnoreAsciiCase(name, std::wstring_view(L"Default"))) return GaugeDialect::Strict;
    return std::nullopt;
}

// Any dialect but Fsx is named "Default", so this name parses back to the same dialect.
const wchar_t* GaugeDialectName(GaugeDialect dialect) { return dialect == GaugeDialect::Fsx ? L"Fsx" : L"Default"; }

float EvaluateGaugeExpression(GaugeDialect dialect, GaugeExpressionContext& context, std::wstring_view text) {
    // Pointer and length are passed together, so each evaluator reads only the view's length.
    return dialect == GaugeDialect::Fsx ? EvaluateFsxExpression(context, text.data(), text.size())
                                        : EvaluateExpression(context, text.data(), text.size());
}

void RegisterGaugeExpression(GaugeDialect dialect, GaugeVariables& variables, std::wstring_view text) {
    if (dialect == GaugeDialect::Fsx) {
        variables.RegisterFsxExpressionVariables(text);
    } else {
        variables.RegisterExpressionVariables(text);
    }
}
