// The 320 x 240 picture of the gauge display panel, as the renderer draws it and as it leaves:
// pure pixel rules, so the frame is the same wherever it is made.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gauge/gauge_geometry.h"

// A frame's rows as 24-bit blue-green-red bytes: the panel takes them bottom row first, a PNG
// file top row first. Rows are kGaugeFrameRowBytes apart (already a multiple of 4).
inline constexpr int kGaugeFrameRowBytes = kGaugeFrameWidth * 3;
inline constexpr size_t kGaugeFrameBytes = size_t(kGaugeFrameRowBytes) * kGaugeFrameHeight;  // 230,400
static_assert(kGaugeFrameRowBytes % 4 == 0);

enum class RowOrder { TopDown, BottomUp };

// A black frame, as a gauge page starts with.
PixelImage NewGaugeFrame();

// Writes the frame's kGaugeFrameBytes into out; false, writing nothing, when the image is not
// 320 x 240.
bool WriteBgrRows(const PixelImage& frame, uint8_t* out, RowOrder order);
