// How gauges written for the simulator turn and slide their images: a value in radians without a
// table, tables that hold their first and last entries outside, and needles drawn pointing any
// way. Pure rules beside the engine's own (gauge_geometry.h), whose tables run on past their ends.
#pragma once

#include <utility>
#include <vector>

#include "gauge/gauge_geometry.h"

// Degrees to turn the image (counter-clockwise, as RotateAbout takes them, normalised to
// 0 ... 360) for the value: its image turns clockwise from the way it is drawn, by the value in
// radians when the table has fewer than two entries, otherwise by the table's angles
// interpolated. Which way the needle is drawn does not count here: a table of points has that
// taken off its angles as it is read.
float FsxRotationAngleFor(float value, const std::vector<NonlinearityPoint>& table);

// The offset of a shifted image: the value times the scale without a table, otherwise the
// table's points interpolated.
std::pair<float, float> FsxShiftOffsetFor(float value, const std::vector<NonlinearityPoint>& table, float scaleX,
                                          float scaleY);

// The bearing, taken by whole turns, nearest to the previous one: a table of points that passes
// the top of the dial (330, then 15) steps forward 45 degrees instead of sweeping back 315.
float NearestTurn(float previous, float bearing);
