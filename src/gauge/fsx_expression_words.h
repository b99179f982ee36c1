// The operator words of the simulator's own expression dialect, one name per operation. The
// spellings live in one table in fsx_expression_tokens.cpp; the evaluator switches on these.
#pragma once

#include <cstdint>

enum class FsxWord : uint8_t {
    None,
    // arithmetic
    Add, Subtract, Multiply, Divide, Remainder, Increment, Decrement, Negate, Abs, Truncate, Floor, Ceil,
    Nearest, Min, Max, Square, Sqrt, Pow, Exp, NaturalLog, Log10, LogBase, IntegerDivide, InRange,
    // constants
    Pi, Random, Epsilon,
    // angles
    Sin, Cos, Tan, Cotan, Asin, Acos, Atan, Atan2, DegreesToRadians, RadiansToDegrees, NormalizeDegrees,
    NormalizeRadians,
    // comparisons and logic
    Equal, NotEqual, Greater, Less, GreaterOrEqual, LessOrEqual, Choose, Not, And, Or,
    // bits
    BitAnd, BitOr, BitXor, BitNot, ShiftRight, ShiftLeft,
    // the stack and the flow
    Clear, Duplicate, Swap, Discard, Backup, Case, Quit,
};
