// The simulator dialect's tokenizer, evaluator and the registry's scan on arbitrary text: nothing
// may crash, hang (jumps included) or read outside its text; the tokens cover the text with only
// blanks between them; the registry keeps its invariants and events carry a name. Each byte is
// one character; the byte 0xFF takes the next two bytes as one UTF-16 unit, so NULs and
// characters beyond Latin-1 occur too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_inputs.h"
#include "gauge/fsx_expression.h"
#include "gauge/fsx_expression_tokens.h"
#include "gauge/gauge_variables.h"

namespace {

void CheckTokens(std::wstring_view text) {
    const std::wstring_view used = text.substr(0, text.find(L'\0'));
    FsxTokenizer tokens(text);
    std::wstring_view token;
    size_t covered = 0;
    while (tokens.Next(token)) {
        if (token.empty() || token.data() < used.data() + covered || token.data() + token.size() > used.data() + used.size()) {
            std::abort();
        }
        for (const wchar_t* c = used.data() + covered; c < token.data(); ++c) {
            if (!IsFsxBlank(*c)) std::abort();
        }
        covered = static_cast<size_t>(token.data() - used.data()) + token.size();
        const FsxToken classified = ClassifyFsxToken(token);
        if ((classified.kind == FsxTokenKind::VariableRead || classified.kind == FsxTokenKind::VariableWrite) &&
            classified.name.empty()) {
            std::abort();
        }
    }
    for (size_t i = covered; i < used.size(); ++i) {
        if (!IsFsxBlank(used[i])) std::abort();
    }
}

class CheckingEvents final : public GaugeEventSink {
public:
    void SendEvent(std::wstring_view name, float) override {
        if (name.empty()) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring text = DecodeFuzzText(data, size);
    CheckTokens(text);

    GaugeVariables variables;
    variables.RegisterFsxExpressionVariables(text);
    if (variables.Count() != static_cast<int32_t>(variables.SimulatorVariables().size())) std::abort();

    ReceiveOddSimulatorValues(variables);

    // Twice: the second run sees the locals the first one wrote.
    CheckingEvents events;
    GaugeExpressionContext context{&variables, false, &events};
    EvaluateFsxExpression(context, text.data(), text.size());
    EvaluateFsxExpression(context, text.data(), text.size());
    return 0;
}
