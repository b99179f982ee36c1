// The command line of the gauge tool for gauge authors:
//   render GAUGE.xml OUT.png [--dialect fsx] [--set NAME=VALUE]... [--press up|down|left|right]...
//   eval EXPRESSION [--dialect fsx] [--set NAME=VALUE]...
//   check GAUGE.xml [--dialect fsx]
//   profile PROFILE.xml
//   --help | -h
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
    enum class Kind { Render, Eval, Check, Profile, Help } kind = Kind::Render;
    std::wstring gaugePath;   // render, check
    std::wstring profilePath; // profile
    std::wstring outputPath;  // render
    std::wstring expression;  // eval
    std::vector<GaugeToolSetting> settings;
    std::vector<GaugeToolButton> presses;  // render, in order
    GaugeDialect dialect = GaugeDialect::Strict;
};

inline constexpr const wchar_t* kGaugeToolUsage =
    L"usage: NuvikGaugeTool render GAUGE.xml OUT.png [--dialect fsx] [--set NAME=VALUE]... "
    L"[--press up|down|left|right]... | NuvikGaugeTool eval EXPRESSION [--dialect fsx] [--set NAME=VALUE]... | "
    L"NuvikGaugeTool check GAUGE.xml [--dialect fsx] | NuvikGaugeTool profile PROFILE.xml";

// What --help prints: short lines, each ending in a line break.
inline constexpr const wchar_t* kGaugeToolHelp =
    L"usage: NuvikGaugeTool render GAUGE.xml OUT.png [--dialect fsx]\n"
    L"         [--set NAME=VALUE]... [--press up|down|left|right]...\n"
    L"       NuvikGaugeTool eval EXPRESSION [--dialect fsx] [--set NAME=VALUE]...\n"
    L"       NuvikGaugeTool check GAUGE.xml [--dialect fsx]\n"
    L"       NuvikGaugeTool profile PROFILE.xml\n"
    L"       NuvikGaugeTool --help\n"
    L"render draws a gauge into a PNG, eval prints an expression's value, check lists\n"
    L"what the dialect does not understand, profile what an aircraft profile holds\n"
    L"that is not used as written. Exit code 0 when all is as written, 1 when\n"
    L"something was reported, 2 for bad arguments.\n";

// The arguments after the program's name; nothing when they do not make a command, with the
// reason (one line) in error.
std::optional<GaugeToolCommand> ParseGaugeToolArguments(const std::vector<std::wstring>& arguments,
                                                        std::wstring& error);
