// Loading a gauge file: the XML document, the reading rules of both formats, the images, the
// variables its expressions read and the client events its controls send.
#pragma once

#include <string>
#include <vector>

#include "gauge/gauge_model.h"
#include "gauge/gauge_variables.h"

// What a load tells the gauge's author, collected for the gauge tool; the add-on passes none and
// only traces. Every entry is one plain sentence that names its place (file, line, element or path).
struct GaugeMissingImage {
    std::wstring path;
    int line = 0;  // of the element naming it in the gauge file; 0 for the built-in gauge's
};
struct GaugeLoadReport {
    std::vector<std::wstring> problems;             // why the file is not read as written, in order found
    std::vector<GaugeMissingImage> missingImages;  // every image that could not be loaded
};

// False when the caller should fall back to the built-in gauge; what was read stays.
bool LoadGaugeFromFile(GaugeDocument& document, GaugeVariables& variables, const std::wstring& path,
                       GaugeLoadReport* report = nullptr);

// The built-in gauge, its images from the folder "DebugGauge" beside the program, in place of a
// file that gave no element or after the elements of one that did (AddDebugGaugeAsFallback).
void LoadDebugGauge(GaugeDocument& document, GaugeVariables& variables, GaugeLoadReport* report = nullptr);
std::wstring DebugGaugeFolder();
