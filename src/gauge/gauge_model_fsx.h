// Reading rules that hold only for gauges read in the simulator's dialect, as its third-party
// gauges are written; the reader (gauge_model.cpp) calls them where the dialect is Fsx.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gauge/gauge_model.h"

class CXmlNode;

// "true", "yes" or "1" (ASCII letter case and surrounding spaces ignored).
bool ReadFsxFlag(std::wstring_view text);

// An image's Alpha, as an attribute or as a child holding the flag.
bool ReadFsxAlpha(const CXmlNode& image);

// The bearing an older-format element's needle is drawn at, which its table of points takes off
// the points' bearings: the PointsTo of its Image, an attribute of the Image or of its Axis
// (North 0, East 90, South 180, West 270; the last one given wins), North when none says.
// Nothing else turns by it: without points the image turns from the way it is drawn.
float OlderNeedleBearing(const CXmlNode& element);

// The entries of a NonlinearityTable in file order: each entry's value (ExpressionResult, or
// ExpressionValue) with its angle (Degrees or DegreesValue as written, Radians turned to degrees)
// and its point (FloatPosition). A turned image takes the angle when the entry gives one, even
// beside a point (tables often carry a FloatPosition of 0,0 there), and the point's bearing from
// the pivot only when it does not; a shifted image takes the point. An entry with neither is
// left out.
std::vector<NonlinearityPoint> ReadNonlinearityTable(const CXmlNode& table, float pivotX, float pivotY);

// Where an older-format gauge's bitmap is looked for, in order: the folder "1024" beside the
// file, the other screen resolutions' folders, then beside the file itself.
std::vector<std::wstring> OlderImageCandidates(const std::wstring& fileFolder, const std::wstring& name);

// A canvas holding every element's images: images that slide are taken where the element places
// them, turned ones by their reach around the pivot at the element's position. At most
// kFsxMaximumCanvas a side, so an odd position cannot ask for a huge canvas.
inline constexpr int32_t kFsxMaximumCanvas = 2048;
std::pair<int32_t, int32_t> CanvasHoldingElements(const std::vector<std::unique_ptr<CGaugeElement>>& elements);

// After reading: a gauge without a background draws on its Size, or else on a canvas holding its
// elements; every element draws on the gauge's canvas, wherever it stands in the file.
void SetFsxCanvas(GaugeDocument& document);

// What a gauge whose face is shrunk to fit the frame (gauge/gauge_face.h) keeps beyond what its
// read charged: the face it is drawn on at its own size, and its texts, which draw on that face
// and keep up to their boxes within it in place of within the frame. 0 for a face not shrunk.
size_t ShrunkFaceBytes(const GaugeDocument& document);
