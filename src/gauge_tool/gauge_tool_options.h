// The command line of the gauge tool for gauge authors:
//   render GAUGE.xml OUT.png [--dialect fsx] [--set NAME=VALUE]... [--press up|down|left|right]...
//   eval EXPRESSION [--dialect fsx] [--set NAME=VALUE]...
//   check GAUGE.xml [--dialect fsx]
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gauge/gauge_dialect.h"

// A variable as gauges write it, e.g. "A:Airspeed select indicated or true,knots" or "G:Var1".
struct GaugeToolSetting {
    wchar_t letter = L' ';
    std::wstring name;
    std::wstring units;
    float value = 0;
};

// The soft buttons whose actions a gauge's arrow pairs give.
enum class GaugeToolButton { Up, Down, Left, Right };

struct GaugeToolCommand {
    enum class Kind { Render, Eval, Check } kind = Kind::Render;
    std::wstring gaugePath;   // render, check
    std::wstring outputPath;  // render
    std::wstring expression;  // eval
    std::vector<GaugeToolSetting> settings;
    std::vector<GaugeToolButton> presses;  // render, in order
    GaugeDialect dialect = GaugeDialect::Strict;
};

inline constexpr const wchar_t* kGaugeToolUsage =
    L"usage: NuvikGaugeTool render GAUGE.xml OUT.png [--dialect fsx] [--set NAME=VALUE]... "
    L"[--press up|down|left|right]... | NuvikGaugeTool eval EXPRESSION [--dialect fsx] [--set NAME=VALUE]... | "
    L"NuvikGaugeTool check GAUGE.xml [--dialect fsx]";

// The arguments after the program's name; nothing when they do not make a command, with the
// reason (one line) in error.
std::optional<GaugeToolCommand> ParseGaugeToolArguments(const std::vector<std::wstring>& arguments,
                                                        std::wstring& error);
