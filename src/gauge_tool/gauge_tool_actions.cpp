#include "gauge_tool/gauge_tool_actions.h"

#include <cstdio>
#include <cstring>

#include "gauge/expression.h"

std::vector<GaugeToolSetting> ApplyGaugeToolSettings(GaugeVariables& variables,
                                                     const std::vector<GaugeToolSetting>& settings) {
    std::vector<GaugeToolSetting> unread;
    std::vector<float> block(size_t(variables.Count()), 0.0f);
    for (const GaugeToolSetting& setting : settings) {
        if (!GaugeVariables::IsSimulatorLetter(setting.letter)) {
            variables.Set(setting.letter, setting.name, setting.units, setting.value);
            continue;
        }
        const auto found = variables.SimulatorVariables().find(setting.name + L"," + setting.units);
        if (found == variables.SimulatorVariables().end()) {
            unread.push_back(setting);
        } else {
            block[size_t(found->second)] = setting.value;
        }
    }
    if (!block.empty()) {
        variables.ReceiveValues(block.data(), block.size() * sizeof(float));
        variables.CopyReceivedToWorking();
    }
    return unread;
}

GaugeToolPressResult PressGaugeButton(const GaugeDocument& document, GaugeVariables& variables,
                                      GaugeToolButton button) {
    const bool second = button == GaugeToolButton::Left || button == GaugeToolButton::Right;
    const size_t pair = second ? 1 : 0;
    if (document.arrowPairs.size() <= pair) return GaugeToolPressResult::NoAction;
    const bool up = button == GaugeToolButton::Up || button == GaugeToolButton::Left;
    const GaugeAction& action = up ? document.arrowPairs[pair].up : document.arrowPairs[pair].down;
    if (action.clientEventId != 0) return GaugeToolPressResult::SendsEvent;
    if (action.script.empty()) return GaugeToolPressResult::NoAction;
    GaugeExpressionContext context{&variables, false};
    EvaluateExpression(context, action.script.c_str(), action.script.size());
    return GaugeToolPressResult::RanScript;
}

namespace {

std::string Number(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

// Local names are the gauge's own text; the tool prints them in UTF-8.
std::string Utf8(const std::wstring& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = uint32_t(text[i]);
        if (sizeof(wchar_t) == 2 && c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(text[++i]) - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

std::string FormatGaugeToolEvaluation(float result, const GaugeVariables& variables) {
    std::string out = Number(result) + "\n";
    for (const auto& [name, value] : variables.LocalVariables()) out += Utf8(name) + "=" + Number(value) + "\n";
    return out;
}
