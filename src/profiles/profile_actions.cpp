/*
 * Runs profile scripts through the gauge evaluator in the Fsx dialect and captures what they send
 * and write instead of passing it on. ActionRecorder serves as both the event sink and the write
 * sink, appending to the caller's vector in call order. Expressions run with no sinks, so only the
 * evaluated number comes back.
 */
#include "profiles/profile_actions.h"

#include "gauge/expression.h"
#include "gauge/gauge_dialect.h"

namespace {

class ActionRecorder final : public GaugeEventSink, public GaugeWriteSink {
public:
    explicit ActionRecorder(std::vector<ProfileAction>& actions) : m_actions(actions) {}

    void SendEvent(std::wstring_view name, float data) override {
        m_actions.push_back({ProfileAction::Kind::Event, std::wstring(name), {}, data});
    }

    // Only writes with the letter L or B are recorded, as LocalVariable and InputEvent; writes
    // with any other letter that reach this sink add no action.
    void WriteVariable(wchar_t letter, std::wstring_view name, std::wstring_view units, double value) override {
        if (letter == L'L' || letter == L'l') {
            m_actions.push_back({ProfileAction::Kind::LocalVariable, std::wstring(name), std::wstring(units), value});
        } else if (letter == L'B' || letter == L'b') {
            m_actions.push_back({ProfileAction::Kind::InputEvent, std::wstring(name), {}, value});
        }
    }

private:
    std::vector<ProfileAction>& m_actions;
};

}  // namespace

std::vector<ProfileAction> RunProfileScript(const std::wstring& script, GaugeVariables& variables) {
    std::vector<ProfileAction> actions;
    ActionRecorder recorder(actions);
    // The recorder fills the local vector while the evaluator runs; the vector is returned once
    // evaluation finishes.
    GaugeExpressionContext context{&variables, false, &recorder, &recorder};
    EvaluateGaugeExpression(GaugeDialect::Fsx, context, script);
    return actions;
}

double EvaluateProfileExpression(const std::wstring& expression, GaugeVariables& variables) {
    // With both sinks null no actions are gathered; the evaluator's return value is the result.
    GaugeExpressionContext context{&variables, false, nullptr, nullptr};
    return EvaluateGaugeExpression(GaugeDialect::Fsx, context, expression);
}
