// The face of a gauge: the size it is drawn at, and the rectangle of the frame it takes. In the
// simulator's dialect a face larger than the frame (a radio whose screen bitmap is 1050 pixels
// wide) is drawn at its own size and shrunk to fit the frame, keeping its aspect ratio, instead
// of being cut at the frame's edges. Pure pixel rules.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "gauge/gauge_geometry.h"
#include "gauge/gauge_model.h"

// The face: the large size of "ImageSizes" when given, else the background's size, else the
// canvas.
std::pair<int64_t, int64_t> GaugeFaceSize(const GaugeDocument& document);

// The largest a shrunk face is drawn at before shrinking, a side: what lies beyond is cut.
inline constexpr int32_t kMaximumShrunkFaceSide = 2048;

// Where a face that must shrink goes in the frame: as large as fits, right-aligned, centred
// vertically. None in the engine's own dialect, and for a face that fits the frame.
std::optional<PixelRect> ShrunkFaceRect(const GaugeDocument& document);

// Shrinks the face (drawn at faceWidth x faceHeight, of which the image holds the top-left part)
// into the rectangle of the frame: each pixel the average of the face's pixels it covers, black
// beyond the image. Every pixel of the rectangle within the frame is written.
void ShrinkFace(PixelImage& frame, const PixelRect& rect, const PixelImage& face, int64_t faceWidth, int64_t faceHeight);
