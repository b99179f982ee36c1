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
    // has its area cleared first, as nothing else would cover the frame before; a face shrunk to
    // fit the frame (gauge/gauge_face.h) covers its whole rectangle. Afterwards the
    // frame holds colours only, as a 24-bit picture would. keepGoing, when given, is asked
    // before each element: false leaves the frame half drawn and returns false.
    bool Render(PixelImage& frame, const std::function<bool()>& keepGoing = {});

    GaugeDocument& Document() { return m_document; }
    void SetVariables(GaugeVariables* variables) { m_variables = variables; }

    // Where the gauge's top-left corner goes (GaugeFrameOrigin).
    std::pair<int, int> Origin() const;

private:
    // The background and the elements at the origin of the target; false when keepGoing said so.
    bool DrawGauge(PixelImage& target, int originX, int originY, const std::function<bool()>& keepGoing);

    GaugeDocument m_document;
    PixelImage m_face;  // a face shrunk to fit the frame, drawn at its own size
    GaugeVariables* m_variables = nullptr;  // not owned
    CSoftButtonLabels m_labels;
};
