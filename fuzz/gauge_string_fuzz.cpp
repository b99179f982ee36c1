// Gauge strings on arbitrary text, their expressions evaluated in the simulator's dialect over odd
// simulator values: nothing may crash or read outside its text, the shown text keeps its bound,
// and every expression the formatter evaluates is one the reader registers (else a gauge would
// show a variable the simulator never sends). Each byte is one character; the byte 0xFF takes
// the next two bytes as one UTF-16 unit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_inputs.h"
#include "gauge/fsx_expression.h"
#include "gauge/gauge_string.h"
#include "gauge/gauge_variables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring text = DecodeFuzzText(data, size);
    const std::wstring_view whole(text);

    std::vector<std::pair<const wchar_t*, size_t>> registered;
    GaugeVariables variables;
    ForEachGaugeStringExpression(whole, [&](std::wstring_view expression) {
        if (expression.data() < whole.data() || expression.data() + expression.size() > whole.data() + whole.size()) {
            std::abort();
        }
        registered.emplace_back(expression.data(), expression.size());
        variables.RegisterFsxExpressionVariables(expression);
    });
    ReceiveOddSimulatorValues(variables);

    GaugeExpressionContext context{&variables};
    const std::wstring shown = FormatGaugeString(whole, [&](std::wstring_view expression) {
        bool known = false;
        for (const auto& [at, length] : registered) known = known || (at == expression.data() && length == expression.size());
        if (!known) std::abort();
        return EvaluateFsxExpression(context, expression.data(), expression.size());
    });
    if (shown.size() > kGaugeStringMaxLength) std::abort();
    return 0;
}
