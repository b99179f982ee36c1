// CGaugeRenderer: a loaded gauge and the drawing of its frames into the 320 x 240 picture of the
// gauge display panel.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "gauge/expression.h"
#include "gauge/gauge_frame.h"
#include "gauge/gauge_model.h"
#include "gauge/gauge_variables.h"
#include "gauge/soft_button_labels.h"

class CGaugeRenderer {
public:
    // Loads the gauge file in the dialect, registering what its expressions read with the
    // variables, which every later frame evaluates against.
    bool LoadFromFile(GaugeVariables& variables, const std::wstring& path, GaugeDialect dialect = GaugeDialect::Strict);
    // Adds the built-in gauge after what is loaded, its expressions registered with the variables.
    void LoadDebugGauge(GaugeVariables& variables);
    // Draws one frame over what the 320 x 240 frame holds (NewGaugeFrame, then the frames
    // before): background, elements, then the soft-button labels. A gauge without a background
    // has its area cleared first, as nothing else would cover the frame before. Afterwards the
    // frame holds colours only, as a 24-bit picture would. keepGoing, when given, is asked
    // before each element: false leaves the frame half drawn and returns false.
    bool Render(PixelImage& frame, const std::function<bool()>& keepGoing = {});

    GaugeDocument& Document() { return m_document; }
    void SetVariables(GaugeVariables* variables) { m_variables = variables; }

    // Where the gauge's top-left corner goes: right-aligned, centred vertically. A gauge without
    // "ImageSizes" is placed by its background's size.
    std::pair<int, int> Origin() const;

private:
    GaugeDocument m_document;
    GaugeVariables* m_variables = nullptr;  // not owned
    CSoftButtonLabels m_labels;
};
