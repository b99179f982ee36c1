// Evaluating typical gauge expressions against a registry that holds the simulator's values:
// what the renderer pays per element and frame, and a soft button per press. Each expression
// comes in both dialects, written as that dialect's gauges write it, and runs in the same binary,
// so the two evaluators compare on one machine in one run.
// Medians: nuvik_bench_gauge_expressions --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gauge/expression.h"
#include "gauge/fsx_expression.h"
#include "gauge/gauge_variables.h"

namespace {

// One expression in the strict dialect and the same in the simulator's own.
struct Pair {
    const wchar_t* strict;
    const wchar_t* fsx;
};

const Pair kNeedle = {L"(A:Airspeed select indicated or true,knots) 0 max 260 min",
                      L"(A:Airspeed select indicated or true, knots) 0 max 260 min"};
const Pair kScaledNeedle = {L"(A:INDICATED ALTITUDE,feet) 1000 / 36 * dnor",
                            L"(A:INDICATED ALTITUDE, feet) 1000 / 36 * dnor"};
const Pair kHeadingCard = {L"(A:PLANE HEADING DEGREES GYRO,degrees) /-/ dnor dgrd",
                           L"(A:PLANE HEADING DEGREES GYRO, degrees) /-/ dnor dgrd"};
const Pair kConditional = {
    L"(A:ELECTRICAL MASTER BATTERY,bool) 0 &gt; if{ (A:GENERAL ENG RPM:1,rpm) 100 / 270 min } els{ 0 }",
    L"(A:ELECTRICAL MASTER BATTERY, bool) 0 > if{ (A:GENERAL ENG RPM:1, rpm) 100 / 270 min } els{ 0 }"};
const Pair kVisibility = {L"(A:GEAR HANDLE POSITION,bool) 1 == (L:Lamp test) 1 == + 0 &gt;",
                          L"(A:GEAR HANDLE POSITION, bool) 1 == (L:Lamp test) 1 == + 0 >"};
// The strict dialect keeps a written value on the stack, the simulator's consumes it.
const Pair kStepScript = {L"(G:Var1) 1 + 30 min d (&gt;G:Var1)", L"(G:Var1) 1 + 30 min d (>G:Var1)"};
const Pair kDebugRing = {L"(G:Var1) dgrd 2 * ", L"(G:Var1) dgrd 2 * "};
// What only the simulator's dialect can say: registers and logic words.
const wchar_t* const kFsxRegisters = L"(A:INDICATED ALTITUDE, feet) s0 1000 % 100 / flr l0 1000 / flr 10 * +";
const wchar_t* const kFsxLogic =
    L"(A:GEAR HANDLE POSITION, bool) (L:Lamp test, bool) or (A:ELECTRICAL MASTER BATTERY, bool) ! and";

// A script that jumps for ever: what the step budget lets one evaluation cost at most, per token.
const wchar_t* const kFsxEndlessLoop = L":1 (L:Turns) 1 + (>L:Turns) g1";

GaugeVariables& Registry() {
    static GaugeVariables variables = [] {
        GaugeVariables v;
        for (const Pair* pair : {&kNeedle, &kScaledNeedle, &kHeadingCard, &kConditional, &kVisibility, &kDebugRing}) {
            v.RegisterExpressionVariables(pair->strict);
            v.RegisterFsxExpressionVariables(pair->fsx);
        }
        std::vector<float> block(static_cast<size_t>(v.Count()));
        for (size_t i = 0; i < block.size(); ++i) block[i] = 100.0f + 37.0f * float(i);
        v.ReceiveValues(block.data(), block.size() * sizeof(float));
        v.CopyReceivedToWorking();
        return v;
    }();
    return variables;
}

using Evaluator = float (*)(GaugeExpressionContext&, const wchar_t*, size_t);

void Evaluate(benchmark::State& state, Evaluator evaluate, const wchar_t* text) {
    const std::wstring expression = text;
    GaugeVariables& variables = Registry();
    for (auto _ : state) {
        GaugeExpressionContext context{&variables, false};
        benchmark::DoNotOptimize(evaluate(context, expression.c_str(), expression.size()));
    }
}

void Strict(benchmark::State& state, const Pair& pair) { Evaluate(state, EvaluateExpression, pair.strict); }
void Fsx(benchmark::State& state, const Pair& pair) { Evaluate(state, EvaluateFsxExpression, pair.fsx); }
void FsxOnly(benchmark::State& state, const wchar_t* text) { Evaluate(state, EvaluateFsxExpression, text); }

// One element's draw: visibility, rotation and shift on one context.
void ElementDraw(benchmark::State& state, Evaluator evaluate, bool fsx) {
    auto pick = [fsx](const Pair& pair) { return std::wstring(fsx ? pair.fsx : pair.strict); };
    const std::wstring visibility = pick(kVisibility), rotation = pick(kScaledNeedle), shift = pick(kConditional);
    GaugeVariables& variables = Registry();
    for (auto _ : state) {
        GaugeExpressionContext context{&variables, false};
        benchmark::DoNotOptimize(evaluate(context, visibility.c_str(), visibility.size()));
        benchmark::DoNotOptimize(evaluate(context, rotation.c_str(), rotation.size()));
        benchmark::DoNotOptimize(evaluate(context, shift.c_str(), shift.size()));
    }
}

void RegisterScan(benchmark::State& state, bool fsx) {
    const std::wstring text = fsx ? kConditional.fsx : kConditional.strict;
    for (auto _ : state) {
        GaugeVariables variables;
        if (fsx) {
            variables.RegisterFsxExpressionVariables(text);
        } else {
            variables.RegisterExpressionVariables(text);
        }
        benchmark::DoNotOptimize(variables.Count());
    }
}

}  // namespace

BENCHMARK_CAPTURE(Strict, needle_clamped, kNeedle);
BENCHMARK_CAPTURE(Fsx, needle_clamped, kNeedle);
BENCHMARK_CAPTURE(Strict, needle_scaled_dnor, kScaledNeedle);
BENCHMARK_CAPTURE(Fsx, needle_scaled_dnor, kScaledNeedle);
BENCHMARK_CAPTURE(Strict, heading_card, kHeadingCard);
BENCHMARK_CAPTURE(Fsx, heading_card, kHeadingCard);
BENCHMARK_CAPTURE(Strict, if_els_conditional, kConditional);
BENCHMARK_CAPTURE(Fsx, if_els_conditional, kConditional);
BENCHMARK_CAPTURE(Strict, visibility_with_local, kVisibility);
BENCHMARK_CAPTURE(Fsx, visibility_with_local, kVisibility);
BENCHMARK_CAPTURE(Strict, local_write_script, kStepScript);
BENCHMARK_CAPTURE(Fsx, local_write_script, kStepScript);
BENCHMARK_CAPTURE(Strict, debug_ring, kDebugRing);
BENCHMARK_CAPTURE(Fsx, debug_ring, kDebugRing);
BENCHMARK_CAPTURE(FsxOnly, registers, kFsxRegisters);
BENCHMARK_CAPTURE(FsxOnly, logic_words, kFsxLogic);
BENCHMARK_CAPTURE(FsxOnly, endless_loop_until_the_budget, kFsxEndlessLoop);
BENCHMARK_CAPTURE(ElementDraw, strict, EvaluateExpression, false);
BENCHMARK_CAPTURE(ElementDraw, fsx, EvaluateFsxExpression, true);
BENCHMARK_CAPTURE(RegisterScan, strict, false);
BENCHMARK_CAPTURE(RegisterScan, fsx, true);

BENCHMARK_MAIN();
