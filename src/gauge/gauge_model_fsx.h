// Reading rules that hold only for gauges read in the simulator's dialect, as its third-party
// gauges are written; the reader (gauge_model.cpp) calls them where the dialect is Fsx.
#pragma once

#include <cstdint>
#include <optional>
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

// The bearing a "PointsTo" names: North 0, East 90, South 180, West 270; none for other words.
std::optional<float> ReadPointsTo(std::wstring_view text);

// An older-format image's PointsTo, on the image or on its Axis (the last one given wins).
std::optional<float> ReadOlderPointsTo(const CXmlNode& image);

// The entries of a NonlinearityTable in file order: each entry's value (ExpressionResult, or
// ExpressionValue) with its angle (Degrees or DegreesValue as written, Radians turned to degrees)
// or its point (FloatPosition; a needle turned by the table points at it from the pivot). An
// entry with neither is left out.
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
