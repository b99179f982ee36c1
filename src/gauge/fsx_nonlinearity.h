// How gauges written for the simulator turn and slide their images: a value in radians without a
// table, tables that hold their first and last entries outside, and needles drawn pointing any
// way. Pure rules beside the engine's own (gauge_geometry.h), whose tables run on past their ends.
#pragma once

#include <utility>
#include <vector>

#include "gauge/gauge_geometry.h"

// The bearing of a needle in its image, 0 north (up) ... 270 west; the default when not given.
inline constexpr float kFsxDefaultPointsTo = 90;

// Degrees to turn the image (counter-clockwise, as RotateAbout takes them, normalised to
// 0 ... 360) so that the needle drawn pointing at pointsTo points at the value's bearing: the
// value in radians clockwise from up when the table has fewer than two entries, otherwise the
// table's angles interpolated.
float FsxRotationAngleFor(float value, const std::vector<NonlinearityPoint>& table, float pointsTo);

// The offset of a shifted image: the value times the scale without a table, otherwise the
// table's points interpolated.
std::pair<float, float> FsxShiftOffsetFor(float value, const std::vector<NonlinearityPoint>& table, float scaleX,
                                          float scaleY);

// The bearing, taken by whole turns, nearest to the previous one: a table of points that passes
// the top of the dial (330, then 15) steps forward 45 degrees instead of sweeping back 315.
float NearestTurn(float previous, float bearing);
