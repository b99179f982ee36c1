// The evaluator of the gauge expression language: reverse-Polish text in, one float out.
// Expressions are evaluated from their text every time; nothing is compiled or cached.
#pragma once

#include <cstddef>
#include <string_view>

class GaugeVariables;

// Where an expression's client events go: the simulator's dialect writes "(>K:EVENT)" to send one.
// Not owned by the context; the strict dialect sends none.
struct GaugeEventSink {
    virtual void SendEvent(std::wstring_view name, float data) = 0;

protected:
    ~GaugeEventSink() = default;
};

// Where writes to variables that the simulator keeps go when a script is to change them there: an
// aircraft profile's (>L:Name, unit) and (>B:Name). The registry takes the written value as well,
// so the rest of the script reads what it wrote.
struct GaugeWriteSink {
    virtual void WriteVariable(wchar_t letter, std::wstring_view name, std::wstring_view units, double value) = 0;

protected:
    ~GaugeWriteSink() = default;
};

// What one evaluation runs in. The renderer evaluates all expressions of an element in one draw
// on one context, so an "els{" can answer an "if{" of an earlier expression.
struct GaugeExpressionContext {
    GaugeVariables* variables = nullptr;  // the gauge's registry, not owned; none reads 0.0 and stores nothing
    bool conditionFlag = false;           // set by every "if{" that finds a value, read by "els{"
    GaugeEventSink* events = nullptr;     // not owned; none drops the events
    // Not owned; none keeps every write in the registry. The simulator's dialect hands it every
    // write but the K: events'; the strict dialect never writes to the simulator.
    GaugeWriteSink* writes = nullptr;
};

// The top of the value stack once the text is used up, or 0.0 when the stack is empty or the
// text is null. length counts characters; a NUL ends the text earlier. Reports no errors:
// unknown tokens and operators short of operands are ignored.
float EvaluateExpression(GaugeExpressionContext& context, const wchar_t* text, size_t length);
