#include "gauge/fsx_nonlinearity.h"

#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;

// Where the value falls in the table: two neighbouring entries and how far between them. A value
// outside holds the end it is nearer to (so a descending table holds its ends as well), and so
// does one that is not a number.
struct TablePlace {
    const NonlinearityPoint* from;
    const NonlinearityPoint* to;
    float t;
};

TablePlace PlaceIn(float v, const std::vector<NonlinearityPoint>& table) {
    for (size_t i = 1; i < table.size(); ++i) {
        const NonlinearityPoint& a = table[i - 1];
        const NonlinearityPoint& b = table[i];
        if ((v >= a.value && v <= b.value) || (v <= a.value && v >= b.value)) {
            return {&a, &b, a.value == b.value ? 0.0f : (v - a.value) / (b.value - a.value)};
        }
    }
    const NonlinearityPoint& nearer =
        std::fabs(v - table.front().value) <= std::fabs(v - table.back().value) ? table.front() : table.back();
    return {&nearer, &nearer, 0.0f};
}

float Between(float a, float b, float t) { return a + t * (b - a); }

}  // namespace

float FsxRotationAngleFor(float v, const std::vector<NonlinearityPoint>& table) {
    float clockwise;
    if (table.size() < 2) {
        clockwise = v * 180.0f / kPi;
    } else {
        const TablePlace place = PlaceIn(v, table);
        clockwise = Between(place.from->angle, place.to->angle, place.t);
    }
    return NormalizedAngle(-clockwise);
}

std::pair<float, float> FsxShiftOffsetFor(float v, const std::vector<NonlinearityPoint>& table, float scaleX,
                                          float scaleY) {
    if (table.size() < 2) return {v * scaleX, v * scaleY};
    const TablePlace place = PlaceIn(v, table);
    return {Between(place.from->x, place.to->x, place.t), Between(place.from->y, place.to->y, place.t)};
}

float NearestTurn(float previous, float bearing) {
    if (!std::isfinite(previous) || !std::isfinite(bearing)) return bearing;
    return bearing + 360.0f * std::round((previous - bearing) / 360.0f);
}
