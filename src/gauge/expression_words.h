// The keywords of the gauge expression language, in one table for the classifier and the
// evaluator: each word knows its token kind and the operation it stands for.
#pragma once

#include <cstdint>
#include <string_view>

#include "gauge/expression_tokens.h"

enum class GaugeWord : uint8_t {
    None,
    // stack words
    Pi, Drop, Clear,
    // one operand
    Negate, Increment, Decrement, Truncate, Abs, Floor, Ceil, Cos, Sin, Tan, Acos, Asin, Atan, NaturalLog,
    Exp, Square, Sqrt, Unchanged, Duplicate, Discard, NormalizeDegrees, RadiansToDegrees, DegreesToRadians,
    NormalizeRadians,
    // two operands
    Add, Subtract, Multiply, Divide, Min, Max, Pow, Atan2, IntegerDivide, Zero, Exchange,
    // comparisons
    Equal, NotEqual, Greater, Less, GreaterOrEqual, LessOrEqual,
};

struct GaugeTokenClass {
    GaugeTokenKind kind = GaugeTokenKind::Unknown;
    GaugeWord word = GaugeWord::None;
};

// ClassifyToken, together with the keyword that decided it.
GaugeTokenClass ClassifyGaugeToken(std::wstring_view token);
