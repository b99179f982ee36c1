// The soft-button labels beside the gauge: text drawn by the system, so it is drawn once for a
// set of bindings and the lit pixels are stamped onto every frame after.
#pragma once

#include <cstdint>
#include <vector>

#include "gauge/gauge_geometry.h"
#include "gauge/gauge_model.h"

class CSoftButtonLabels {
public:
    // Puts the labels of the bindings with ids 1 to 6 onto the 320 x 240 frame, each in the row
    // of 40 pixels beside its button, from x = 2 to the gauge's left edge.
    void Stamp(PixelImage& frame, const std::vector<SoftButtonBinding>& bindings, int originX);

private:
    struct LitPixel {
        uint32_t index;  // into the frame's pixels
        uint32_t color;  // 0x00RRGGBB
    };
    void Draw(const std::vector<SoftButtonBinding>& bindings, int originX);

    bool m_drawn = false;
    std::vector<SoftButtonBinding> m_drawnBindings;  // what m_lit was drawn for
    int m_drawnOriginX = 0;
    std::vector<LitPixel> m_lit;
};
