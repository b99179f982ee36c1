/*
 * Carries out the tool's changes to a loaded gauge's variables and formats the eval output.
 * ApplyGaugeToolSettings sets locals directly and gathers simulator values into one zeroed block
 * indexed by DatumIndex, which is received whole and then copied to the working values.
 * PressGaugeButton picks an arrow-pair action and runs its script only when the action carries no
 * client event. FormatGaugeToolEvaluation prints the result and the named locals as %.9g digits.
 */
#include "gauge_tool/gauge_tool_actions.h"

#include <cstdio>

#include "gauge/expression.h"

std::vector<GaugeToolSetting> ApplyGaugeToolSettings(GaugeVariables& variables,
                                                     const std::vector<GaugeToolSetting>& settings) {
    std::vector<GaugeToolSetting> unread;
    // Sized to every datum the gauge registered, so a simulator value no --set names arrives as 0.
    // A datum set twice keeps the last value.
    std::vector<float> block(size_t(variables.Count()), 0.0f);
    for (const GaugeToolSetting& setting : settings) {
        if (!GaugeVariables::IsSimulatorLetter(setting.letter)) {
            variables.Set(setting.letter, setting.name, setting.units, setting.value);
            continue;
        }
        // A negative index means the gauge registered no datum with this name and units, so the
        // setting is handed back unapplied.
        const int32_t index = variables.DatumIndex(setting.name, setting.units);
        if (index < 0) {
            unread.push_back(setting);
        } else {
            block[size_t(index)] = setting.value;
        }
    }
    // With no registered simulator datum the block is empty and nothing is received or copied.
    if (!block.empty()) {
        variables.ReceiveValues(block.data(), block.size() * sizeof(float));
        variables.CopyReceivedToWorking();
    }
    return unread;
}

GaugeToolPressResult PressGaugeButton(const GaugeDocument& document, GaugeVariables& variables,
                                      GaugeToolButton button, GaugeEventSink* events) {
    // Up and Down use arrowPairs[0], Left and Right arrowPairs[1]; Up and Left take the pair's up
    // action. Example: Left on a gauge with one pair finds size 1 <= 1 and returns NoAction.
    const bool second = button == GaugeToolButton::Left || button == GaugeToolButton::Right;
    const size_t pair = second ? 1 : 0;
    if (document.arrowPairs.size() <= pair) return GaugeToolPressResult::NoAction;
    const bool up = button == GaugeToolButton::Up || button == GaugeToolButton::Left;
    const GaugeAction& action = up ? document.arrowPairs[pair].up : document.arrowPairs[pair].down;
    if (action.clientEventId != 0) return GaugeToolPressResult::SendsEvent;
    if (action.script.empty()) return GaugeToolPressResult::NoAction;
    GaugeExpressionContext context{&variables, false, events};
    EvaluateGaugeExpression(action.dialect, context, action.script);
    return GaugeToolPressResult::RanScript;
}

namespace {

std::wstring Number(float value) {
    char text[64];
    // snprintf returns a negative length on failure, which the clamp below turns into an empty
    // string.
    const int length = std::snprintf(text, sizeof text, "%.9g", double(value));
    return std::wstring(text, text + (length > 0 ? length : 0));  // digits, signs and letters: ASCII
}

}  // namespace

std::wstring FormatGaugeToolEvaluation(float result, const GaugeVariables& variables) {
    std::wstring out = Number(result) + L"\n";
    for (const auto& [name, value] : variables.LocalVariables()) {
        if (!name.empty()) out += name + L"=" + Number(value) + L"\n";  // "=1" would read as no name at all
    }
    return out;
}
