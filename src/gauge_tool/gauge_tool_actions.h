// What the gauge tool does to a loaded gauge between loading and drawing, as the gauge page
// would: simulator values arrive as one data block, locals are set, soft buttons are pressed.
#pragma once

#include <string>
#include <vector>

#include "gauge/expression.h"
#include "gauge/gauge_model.h"
#include "gauge/gauge_variables.h"
#include "gauge_tool/gauge_tool_options.h"

// Simulator values go in as one received block, copied to the working values; locals are set
// directly. Returns the settings of simulator variables the gauge does not read (they go nowhere).
std::vector<GaugeToolSetting> ApplyGaugeToolSettings(GaugeVariables& variables,
                                                     const std::vector<GaugeToolSetting>& settings);

enum class GaugeToolPressResult { RanScript, SendsEvent, NoAction };

// The Up and Down buttons take the first arrow pair, Left and Right the second, as on the panel.
// An action with a client event would send it and runs no script; the events a script asks for
// go to events (none drops them).
GaugeToolPressResult PressGaugeButton(const GaugeDocument& document, GaugeVariables& variables,
                                      GaugeToolButton button, GaugeEventSink* events = nullptr);

// The eval command's output: the result with %.9g, then every named local as NAME=VALUE, sorted.
// A local written without a name, as "(&gt;L:)" does, is left out.
std::wstring FormatGaugeToolEvaluation(float result, const GaugeVariables& variables);
