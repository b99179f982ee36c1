// The gauge engine under Wine, on the built-in gauge (its images from the DebugGauge folder beside
// this program): evaluating its expressions as one frame does, and drawing one whole frame with
// six soft-button labels, against the page's frame period of 200 ms; and one frame of the
// ground-speed sample, a gauge in the simulator's dialect with two texts; beside the floor of one
// thread waking another, measured in the same run.
#include <windows.h>

#include <objbase.h>

#include <string>
#include <vector>

#include "bench/harness.h"
#include "gauge/expression.h"
#include "gauge/gauge_loader.h"
#include "gauge/gauge_renderer.h"
#include "gauge_tool/gauge_tool_actions.h"

namespace {

constexpr int kRuns = 300;

double Microseconds(LONGLONG ticks) {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    return double(ticks) * 1e6 / double(frequency);
}

LONGLONG Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// Every expression a frame of the gauge evaluates, in drawing order.
std::vector<std::wstring> FrameExpressions(const GaugeDocument& document) {
    std::vector<std::wstring> expressions;
    for (const auto& element : document.elements) {
        if (element->hasVisibility) expressions.push_back(element->visibilityExpression);
        if (element->hasRotation) expressions.push_back(element->rotationExpression);
        if (element->hasShift) expressions.push_back(element->shiftExpression);
    }
    return expressions;
}

}  // namespace

int main() {
    GaugeVariables variables;
    CGaugeRenderer renderer;
    renderer.LoadDebugGauge(variables);
    if (!renderer.Document().background.loaded) {
        std::printf("the built-in gauge's images are missing from %ls\n", DebugGaugeFolder().c_str());
        return 1;
    }
    ApplyGaugeToolSettings(variables, {{L'A', L"Airspeed select indicated or true", L"knots", 120},
                                       {L'G', L"Var1", L"", 10}});
    const wchar_t* const labels[] = {L"NAV 1", L"NAV 2", L"COM 1", L"COM 2", L"ADF", L"XPDR"};
    for (int id = 1; id <= 6; ++id) {
        SoftButtonBinding binding;
        binding.id = id;
        binding.label = labels[id - 1];
        binding.weight = id % 2 ? FW_BOLD : FW_NORMAL;
        binding.color = 0x00FFFFFF;
        renderer.Document().buttonBindings.push_back(binding);
    }

    ReportWakeFloor(kRuns);

    // The expressions of one frame, timed in batches of 1000 frames' worth.
    const std::vector<std::wstring> expressions = FrameExpressions(renderer.Document());
    std::vector<double> samples;
    float sink = 0;
    for (int run = 0; run < kRuns; ++run) {
        const LONGLONG start = Now();
        for (int frame = 0; frame < 1000; ++frame) {
            GaugeExpressionContext context{&variables, false};
            for (const std::wstring& e : expressions) sink += EvaluateExpression(context, e.c_str(), e.size());
        }
        samples.push_back(Microseconds(Now() - start) / 1000.0);
    }
    Report("debug gauge: the 4 expressions of one frame", samples);

    PixelImage frame = NewGaugeFrame();
    std::vector<uint8_t> panelBytes(kGaugeFrameBytes);

    auto timeFrames = [&](CGaugeRenderer& gauge, const char* name) {
        std::vector<double> frames;
        for (int run = 0; run < 20; ++run) gauge.Render(frame);  // labels and caches warm
        for (int run = 0; run < Runs(kRuns); ++run) {
            MarkBegin(name);
            const LONGLONG start = Now();
            gauge.Render(frame);
            frames.push_back(Microseconds(Now() - start));
            MarkEnd(name);
        }
        Report(name, frames);
    };
    timeFrames(renderer, "debug gauge: Render, one frame with six labels");
    renderer.Document().buttonBindings.clear();
    timeFrames(renderer, "debug gauge: Render, one frame without labels");

    // The ground-speed sample in the simulator's dialect: background, needle and two texts, whose
    // shown strings stay as they were (the values hold), as between most frames.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;  // the XML reader is a COM service
    GaugeVariables groundSpeedVariables;
    CGaugeRenderer groundSpeed;
    const std::wstring debugFolder = DebugGaugeFolder();
    const std::wstring groundSpeedFile = debugFolder.substr(0, debugFolder.rfind(L'\\')) +
                                         L"\\examples\\ground-speed-fsx\\GroundSpeed.xml";
    if (!groundSpeed.LoadFromFile(groundSpeedVariables, groundSpeedFile, GaugeDialect::Fsx) ||
        !groundSpeed.Document().background.loaded) {
        std::printf("the ground-speed sample cannot be loaded from %ls\n", groundSpeedFile.c_str());
        return 1;
    }
    ApplyGaugeToolSettings(groundSpeedVariables, {{L'A', L"GPS GROUND SPEED", L"knots", 120}, {L'L', L"Arm", L"bool", 1}});
    timeFrames(groundSpeed, "ground-speed sample (simulator's dialect, two texts): Render, one frame");

    std::vector<double> conversions;
    for (int run = 0; run < kRuns; ++run) {
        const LONGLONG start = Now();
        WriteBgrRows(frame, panelBytes.data(), RowOrder::BottomUp);
        conversions.push_back(Microseconds(Now() - start));
    }
    Report("frame to the panel's bottom-up bytes", conversions);

    return sink == 12345.0f ? 2 : 0;  // keeps the evaluations from being optimised away
}
