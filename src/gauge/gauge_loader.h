// Loading a gauge file: the XML document, the reading rules of both formats, the images, the
// variables its expressions read and the client events its controls send.
#pragma once

#include <string>

#include "gauge/gauge_model.h"
#include "gauge/gauge_variables.h"

// False when the caller should fall back to the built-in gauge; what was read stays.
bool LoadGaugeFromFile(GaugeDocument& document, GaugeVariables& variables, const std::wstring& path);

// The built-in gauge, its images from the folder "DebugGauge" beside the program.
void LoadDebugGauge(GaugeDocument& document, GaugeVariables& variables);
std::wstring DebugGaugeFolder();
