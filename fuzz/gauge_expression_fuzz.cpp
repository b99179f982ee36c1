// The expression evaluator and the registry's scan on arbitrary text: nothing may crash, hang or
// read outside its text, and the registry keeps its invariants. Each byte is one character; the
// byte 0xFF takes the next two bytes as one UTF-16 unit, so NULs and characters beyond Latin-1
// occur too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_text.h"
#include "gauge/expression.h"
#include "gauge/gauge_variables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring text = DecodeFuzzText(data, size);

    GaugeVariables variables;
    variables.RegisterExpressionVariables(text);
    if (variables.Count() != static_cast<int32_t>(variables.SimulatorVariables().size())) std::abort();

    // Values from the simulator, odd ones among them.
    std::vector<float> block(static_cast<size_t>(variables.Count()));
    const float odd[] = {1.5f, -360.5f, 1e10f, -0.0f, 3.0e38f, 1.0f / 0.0f, 0.0f / 0.0f, 7.0f};
    for (size_t i = 0; i < block.size(); ++i) block[i] = odd[i % (sizeof odd / sizeof odd[0])];
    variables.ReceiveValues(block.data(), block.size() * sizeof(float));
    variables.CopyReceivedToWorking();

    // Twice on one context: the second run sees the condition flag and the locals of the first.
    GaugeExpressionContext context{&variables, false};
    EvaluateExpression(context, text.data(), text.size());
    EvaluateExpression(context, text.data(), text.size());
    return 0;
}
