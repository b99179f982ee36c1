// The expression evaluator and the registry's scan on arbitrary text: nothing may crash, hang or
// read outside its text, and the registry keeps its invariants. Each byte is one character; the
// byte 0xFF takes the next two bytes as one UTF-16 unit, so NULs and characters beyond Latin-1
// occur too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_inputs.h"
#include "gauge/expression.h"
#include "gauge/gauge_variables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring text = DecodeFuzzText(data, size);

    GaugeVariables variables;
    variables.RegisterExpressionVariables(text);
    if (variables.Count() != static_cast<int32_t>(variables.SimulatorVariables().size())) std::abort();

    ReceiveOddSimulatorValues(variables);

    // Twice on one context: the second run sees the condition flag and the locals of the first.
    GaugeExpressionContext context{&variables, false};
    EvaluateExpression(context, text.data(), text.size());
    EvaluateExpression(context, text.data(), text.size());
    return 0;
}
