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

// What the gauge page and the gauge tool fall back to when a gauge file could not be loaded. A
// file that gave no element leaves nothing of itself behind: its background, ImageSizes, arrow
// pairs, folder and name are forgotten, so the built-in gauge is placed and drawn exactly as with
// no file at all (button bindings stay: they come from the page's configuration, not the file).
// After a file that gave elements, the built-in gauge is added after them, as AddDebugGauge says.
void AddDebugGaugeAsFallback(GaugeDocument& document, const std::wstring& folder, const GaugeLoadServices& services);
