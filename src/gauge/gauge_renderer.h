// CGaugeRenderer: a loaded gauge and the drawing of its frames into the 320 x 240 picture of the
// gauge display panel.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

#include "gauge/expression.h"
#include "gauge/gauge_frame.h"
#include "gauge/gauge_model.h"
#include "gauge/gauge_variables.h"

class CGaugeRenderer {
public:
    // Loads the gauge file, registering what its expressions read with the variables, which
    // every later frame evaluates against.
    bool LoadFromFile(GaugeVariables& variables, const std::wstring& path);
    // Adds the built-in gauge after what is loaded, its expressions registered with the variables.
    void LoadDebugGauge(GaugeVariables& variables);
    // Draws one frame over what the target's 320 x 240 bitmap holds.
    void Render(HDC target);

    GaugeDocument& Document() { return m_document; }
    void SetVariables(GaugeVariables* variables) { m_variables = variables; }

    // Where the gauge's top-left corner goes: right-aligned, centred vertically. A gauge without
    // "ImageSizes" is placed by its background's size.
    std::pair<int, int> Origin() const;

private:
    void DrawLabels(HDC target, int originX);

    GaugeDocument m_document;
    GaugeVariables* m_variables = nullptr;  // not owned
};
