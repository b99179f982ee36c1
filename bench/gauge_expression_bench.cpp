// Evaluating typical gauge expressions against a registry that holds the simulator's values:
// what the renderer pays per element and frame, and a soft button per press.
// Medians: nuvik_bench_gauge_expressions --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gauge/expression.h"
#include "gauge/gauge_variables.h"

namespace {

const wchar_t* const kNeedle = L"(A:Airspeed select indicated or true,knots) 0 max 260 min";
const wchar_t* const kScaledNeedle = L"(A:INDICATED ALTITUDE,feet) 1000 / 36 * dnor";
const wchar_t* const kHeadingCard = L"(A:PLANE HEADING DEGREES GYRO,degrees) /-/ dnor dgrd";
const wchar_t* const kConditional =
    L"(A:ELECTRICAL MASTER BATTERY,bool) 0 &gt; if{ (A:GENERAL ENG RPM:1,rpm) 100 / 270 min } els{ 0 }";
const wchar_t* const kVisibility = L"(A:GEAR HANDLE POSITION,bool) 1 == (L:Lamp test) 1 == + 0 &gt;";
const wchar_t* const kStepScript = L"(G:Var1) 1 + 30 min d (&gt;G:Var1)";
const wchar_t* const kDebugRing = L"(G:Var1) dgrd 2 * ";

GaugeVariables& Registry() {
    static GaugeVariables variables = [] {
        GaugeVariables v;
        for (const wchar_t* text : {kNeedle, kScaledNeedle, kHeadingCard, kConditional, kVisibility, kDebugRing}) {
            v.RegisterExpressionVariables(text);
        }
        std::vector<float> block(static_cast<size_t>(v.Count()));
        for (size_t i = 0; i < block.size(); ++i) block[i] = 100.0f + 37.0f * float(i);
        v.ReceiveValues(block.data(), block.size() * sizeof(float));
        v.CopyReceivedToWorking();
        return v;
    }();
    return variables;
}

void Evaluate(benchmark::State& state, const wchar_t* text) {
    const std::wstring expression = text;
    GaugeVariables& variables = Registry();
    for (auto _ : state) {
        GaugeExpressionContext context{&variables, false};
        benchmark::DoNotOptimize(EvaluateExpression(context, expression.c_str(), expression.size()));
    }
}

// One element's draw: visibility, rotation and shift on one context.
void ElementDraw(benchmark::State& state) {
    const std::wstring visibility = kVisibility, rotation = kScaledNeedle, shift = kConditional;
    GaugeVariables& variables = Registry();
    for (auto _ : state) {
        GaugeExpressionContext context{&variables, false};
        benchmark::DoNotOptimize(EvaluateExpression(context, visibility.c_str(), visibility.size()));
        benchmark::DoNotOptimize(EvaluateExpression(context, rotation.c_str(), rotation.size()));
        benchmark::DoNotOptimize(EvaluateExpression(context, shift.c_str(), shift.size()));
    }
}

void RegisterScan(benchmark::State& state) {
    const std::wstring text = kConditional;
    for (auto _ : state) {
        GaugeVariables variables;
        variables.RegisterExpressionVariables(text);
        benchmark::DoNotOptimize(variables.Count());
    }
}

}  // namespace

BENCHMARK_CAPTURE(Evaluate, needle_clamped, kNeedle);
BENCHMARK_CAPTURE(Evaluate, needle_scaled_dnor, kScaledNeedle);
BENCHMARK_CAPTURE(Evaluate, heading_card, kHeadingCard);
BENCHMARK_CAPTURE(Evaluate, if_els_conditional, kConditional);
BENCHMARK_CAPTURE(Evaluate, visibility_with_local, kVisibility);
BENCHMARK_CAPTURE(Evaluate, local_write_script, kStepScript);
BENCHMARK_CAPTURE(Evaluate, debug_ring, kDebugRing);
BENCHMARK(ElementDraw);
BENCHMARK(RegisterScan);

BENCHMARK_MAIN();
