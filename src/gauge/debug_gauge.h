// The built-in airspeed gauge that a gauge page shows when its gauge file cannot be loaded. It
// turns a TAS ring and a knob and slides a pressure scale with the local G:Var1, which its Up and
// Down actions step, and points its needle at the indicated airspeed.
#pragma once

#include <string>

#include "gauge/gauge_model.h"

// Adds the built-in gauge after whatever the document already holds; a background already loaded
// stays. Images come from folder (without a trailing backslash) through services.loadImage, and
// every expression is registered through services.registerExpression.
void AddDebugGauge(GaugeDocument& document, const std::wstring& folder, const GaugeLoadServices& services);
