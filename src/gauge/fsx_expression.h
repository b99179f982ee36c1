// The evaluator of the simulator's own expression dialect: reverse-Polish text in, one float out,
// read the way real third-party gauges are written. Like the strict dialect's evaluator it works
// from the text every time; nothing is compiled or cached.
//
// The rules where gauges leave a choice:
// - Values are doubles while the expression runs; variables hold floats.
// - An operator short of operands reads the missing ones as 0, as "(>K:EVENT)" on an empty stack
//   sends 0. Unknown tokens, and references without their closing parenthesis, are ignored.
// - A string ('…') is one token and pushes 0: this evaluator's values are numbers.
// - "if{" pops its condition (nonzero is true) and runs its body in place on the same stack, so
//   the body may use the values below and leave values behind; a false one skips to its matching
//   "}" and runs the "els{" body that follows it, if any. Reached in the flow, "els{" skips its body.
// - Registers s0…s49 live for one evaluation and start at 0: a gauge's scripts share no scratch
//   values, so one element cannot see another's leftovers, whatever order the renderer takes.
// - "case" takes n values below its count n and index i; index 0 is the value pushed last, and an
//   index outside them gives 0.
// - A jump to a label the text lacks does nothing.
// The strict dialect's condition flag in the context is neither read nor set.
#pragma once

#include <cstddef>

#include "gauge/expression.h"

// At most this many values on the stack: a push onto a full stack drops the oldest value.
inline constexpr size_t kFsxStackDepth = 30;

// An evaluation reads its text once from start to end, blocks only ever skipped forwards: only a
// jump makes it read tokens again. From its first jump on it reads at most this many more tokens
// (run, skipped or looked ahead at), 10000, and then ends as if it had said "quit". So a gauge
// that jumps for ever costs a bounded time per evaluation, whatever the length of its text.
inline constexpr int kFsxStepsAfterFirstJump = 10000;

// The top of the stack once the text is used up (or "quit" is reached), or 0.0 when the stack is
// empty or the text is null. length counts characters; a NUL ends the text earlier.
float EvaluateFsxExpression(GaugeExpressionContext& context, const wchar_t* text, size_t length);
