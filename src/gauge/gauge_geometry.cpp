/*
 * The file holds the geometry and pixel rules behind gauge drawing. Transforms are affine 3x3
 * matrices in the row-vector convention, and they are composed with Multiply so that the left
 * operand applies first. Nonlinearity tables are read through SegmentFor, which yields a needle's
 * turn or a scale's offset by linear interpolation. Pixels are drawn by CopyRegion for straight
 * copies and by DrawTransformed for turned ones. Both turn the run-time CopyMode into a template
 * argument, so the per-pixel Put is compiled once per mode. Both return the rectangle they may
 * have written, which Union can gather and ClearRect can blank.
 */
#include "gauge/gauge_geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;

// The segment of the table the value falls in, or the first and last points when it falls in none.
std::pair<const NonlinearityPoint*, const NonlinearityPoint*> SegmentFor(float v,
                                                                         const std::vector<NonlinearityPoint>& t) {
    // Needs a non-empty table; both callers pass at least two points. The scan takes the first
    // segment whose two values enclose v, ends included, so a value equal to a shared point
    // belongs to the earlier segment. A value outside every segment gets the first and last
    // points, and the interpolation then extrapolates through them: with values 0, 10, 20 and v =
    // 25, the pair is (0, 20).
    const NonlinearityPoint* previous = &t.front();
    for (size_t i = 1; i < t.size(); ++i) {
        if (v >= previous->value && v <= t[i].value) return {previous, &t[i]};
        previous = &t[i];
    }
    return {&t.front(), &t.back()};
}

// The alpha is the source's top byte; each colour channel is mixed by it, and the target keeps its
// own alpha.
uint32_t Blend(uint32_t source, uint32_t destination) {
    const uint32_t alpha = source >> 24;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t s = (source >> shift) & 0xFF;
        const uint32_t d = (destination >> shift) & 0xFF;
        // The +127 rounds to the nearest integer: s = 255, d = 0, alpha = 128 gives (32640 + 127)
        // / 255 = 128. The largest sum, 255 * 255 + 127, fits 32 bits easily.
        out |= ((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
    }
    return out | (destination & 0xFF000000u);
}

}  // namespace

Transform3x3 IdentityTransform() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

Transform3x3 TranslationTransform(float dx, float dy) { return {{{1, 0, 0}, {0, 1, 0}, {dx, dy, 1}}}; }

Transform3x3 Multiply(const Transform3x3& a, const Transform3x3& b) {
    Transform3x3 r{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
        }
    }
    return r;
}

Transform3x3 RotateAbout(const Transform3x3& m, float angleDegrees, float px, float py) {
    const float theta = angleDegrees * kPi / 180.0f;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    // With row vectors, (1, 0) at 90 degrees becomes (0, -1): right turns to up on a y-down
    // screen, which is counter-clockwise.
    const Transform3x3 rotation = {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
    return Multiply(Multiply(Multiply(m, TranslationTransform(-px, -py)), rotation), TranslationTransform(px, py));
}

std::pair<float, float> Apply(const Transform3x3& m, float x, float y) {
    // The third column is not read, so every matrix is taken as affine.
    return {x * m.m[0][0] + y * m.m[1][0] + m.m[2][0], x * m.m[0][1] + y * m.m[1][1] + m.m[2][1]};
}

bool Invert(const Transform3x3& m, Transform3x3& inverse) {
    const float a = m.m[0][0], b = m.m[0][1], c = m.m[1][0], d = m.m[1][1];
    const float determinant = a * d - b * c;
    // A nearly singular or NaN matrix has no usable inverse; DrawTransformed then draws nothing.
    if (!std::isfinite(determinant) || std::fabs(determinant) < 1e-12f) return false;
    const float ia = d / determinant, ib = -b / determinant, ic = -c / determinant, id = a / determinant;
    const float tx = m.m[2][0], ty = m.m[2][1];
    // The linear part is the inverse of the 2x2 block; the translation is -(t times that inverse),
    // which undoes the forward translation.
    inverse = {{{ia, ib, 0}, {ic, id, 0}, {-(tx * ia + ty * ic), -(tx * ib + ty * id), 1}}};
    return true;
}

Transform3x3 ElementTransform(float shiftX, float shiftY, float axisX, float axisY, float angleDegrees, float targetX,
                              float targetY) {
    // For angle 0 and no shift, an axis at (10, 20) with target (100, 50) takes the axis point to
    // (100, 50): the axis lands on the target.
    Transform3x3 m = Multiply(IdentityTransform(), TranslationTransform(-shiftX, -shiftY));
    m = Multiply(m, TranslationTransform(-axisX, -axisY));
    m = RotateAbout(m, angleDegrees, 0, 0);
    return Multiply(m, TranslationTransform(targetX, targetY));
}

float BearingFrom(float fromX, float fromY, float x, float y) {
    const float dx = x - fromX;
    // Flipping y makes atan's angle, measured from vertical, read clockwise from straight up.
    const float dy = fromY - y;  // positive upwards
    if (dx == 0 && dy == 0) return 0;
    // With dy = 0 the division gives infinity and atan gives 90 degrees, so a point straight left
    // or right still gets a bearing.
    const float d = std::atan(std::fabs(dx) / std::fabs(dy)) * 180.0f / kPi;
    // From (0, 0) to (1, 1), down-right on screen: dx = 1, dy = -1, d = 45, giving 180 - 45 = 135.
    if (dy >= 0 && dx >= 0) return d;
    if (dy < 0 && dx >= 0) return 180 - d;
    if (dy < 0) return 180 + d;
    return 360 - d;
}

float ClampToLimits(float value, bool hasMinimum, float minimum, bool hasMaximum, float maximum) {
    // std::max(minimum, NaN) returns minimum and the later min returns maximum, so a NaN value
    // ends at whichever limit is set. When minimum exceeds maximum, the maximum wins because it
    // applies last.
    if (hasMinimum) value = std::max(minimum, value);
    if (hasMaximum) value = std::min(maximum, value);
    return value;
}

float RotationAngleFor(float v, const std::vector<NonlinearityPoint>& table) {
    float angle;
    if (table.size() < 2) {
        // Without a table the value counts as radians, negated so that a growing value turns
        // clockwise: pi / 2 gives -90, normalised to 270.
        angle = -(v * 180.0f / kPi);
    } else {
        const auto [s, e] = SegmentFor(v, table);
        float endAngle = e->angle;
        // A segment whose end angle is below its start passes clockwise through 0. From 350 at
        // value 0 to 10 at value 10, the end becomes 370, and v = 5 gives a bearing of 360.
        if (endAngle < s->angle) endAngle += 360;
        const float bearing = (v - s->value) * (endAngle - s->angle) / (e->value - s->value) + s->angle;
        // Bearings grow clockwise while RotateAbout's angles grow counter-clockwise, so the turn
        // is 90 minus the bearing. A bearing of 90 gives no turn.
        angle = 90 - bearing;
    }
    return NormalizedAngle(angle);
}

float NormalizedAngle(float angle) {
    if (!std::isfinite(angle)) return 0;  // no value to turn by: the image stays as drawn
    // Adding 360 while below 0, then taking 360 while above 360, in one exact step each, so that
    // huge values end too: a negative angle lands in [0, 360), a large one in (0, 360].
    if (angle < 0) {
        // Example: -30 stays -30 after fmod and becomes 330. -720 gives -0, which is not below 0
        // and equals 0.
        angle = std::fmod(angle, 360.0f);
        if (angle < 0) angle += 360;
    } else if (angle > 360) {
        angle = std::fmod(angle, 360.0f);
        // A multiple of 360 above 360, such as 720, becomes 360 rather than 0. 360 itself is not
        // above 360 and is kept.
        if (angle == 0) angle = 360;
    }
    return angle;
}

std::pair<float, float> ShiftOffsetFor(float v, const std::vector<NonlinearityPoint>& table, float scaleX,
                                       float scaleY) {
    // Without a table the offset is the value scaled per axis.
    if (table.size() < 2) return {v * scaleX, v * scaleY};
    const auto [s, e] = SegmentFor(v, table);
    const float t = (v - s->value) / (e->value - s->value);
    // With points (value 0 at x 0) and (value 10 at x 100), v = 5 gives t = 0.5 and x = 50.
    return {(e->x - s->x) * t + s->x, (e->y - s->y) * t + s->y};
}

int ClampedSum(int64_t a, int64_t b) {
    const int64_t sum = a + b;
    // Example: INT32_MAX + 1 becomes INT32_MAX instead of wrapping to a negative int.
    return int(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    // An empty rectangle such as {} adds nothing. Without this check it would stretch the union
    // out to (0, 0).
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

void ClearRect(PixelImage& image, const PixelRect& rect) {
    const int left = std::max(0, rect.left), right = std::min(image.width, rect.right);
    const int top = std::max(0, rect.top), bottom = std::min(image.height, rect.bottom);
    // Only the columns are tested here; when top >= bottom the row loop simply runs zero times.
    // Pixels become 0, black with alpha 0.
    if (left >= right) return;
    for (int y = top; y < bottom; ++y) {
        uint32_t* row = image.pixels.data() + size_t(y) * size_t(image.width);
        std::fill(row + left, row + right, 0u);
    }
}

namespace {

// The source pixel put over the target's: the key colour of the mode is left out. Without
// branches, as a key colour's edges make the choice unpredictable pixel by pixel.
template <CopyMode mode>
uint32_t Put(uint32_t pixel, uint32_t target) {
    if constexpr (mode == CopyMode::Alpha) {
        return Blend(pixel, target);
    } else {
        // The key is fixed at compile time. It is compared with the colour bits only, so the
        // source's alpha byte neither hides nor shows a pixel.
        constexpr uint32_t key = mode == CopyMode::KeyBlack ? 0 : kKeyNearBlack;
        return (pixel & 0x00FFFFFFu) != key ? pixel : target;
    }
}

// One row of a copy: source and target are always different images.
template <CopyMode mode>
void CopyRow(uint32_t* __restrict out, const uint32_t* __restrict in, size_t count) {
    // __restrict lets the compiler vectorise the loop, since each output reads only its own old
    // value.
    for (size_t i = 0; i < count; ++i) out[i] = Put<mode>(in[i], out[i]);
}

template <CopyMode mode>
void CopyRows(PixelImage& target, const PixelImage& source, int64_t x, int64_t y, int64_t sourceX, int64_t sourceY,
              int64_t firstI, int64_t endI, int64_t firstJ, int64_t endJ) {
    for (int64_t j = firstJ; j < endJ; ++j) {
        // The indices come clipped from CopyRegion, so sourceY + j and sourceX + firstI are never
        // negative here.
        const uint32_t* in =
            source.pixels.data() + size_t(sourceY + j) * size_t(source.width) + size_t(sourceX + firstI);
        uint32_t* out = target.pixels.data() + size_t(y + j) * size_t(target.width) + size_t(x + firstI);
        CopyRow<mode>(out, in, size_t(endI - firstI));
    }
}

// Every canvas pixel of the rectangle whose centre maps back into the source window takes the
// nearest source pixel. A centre's source point is Apply's, with the row's share computed once:
// the products and the order of the sums are the same, so the same pixels are chosen.
template <CopyMode mode>
void DrawTransformedRows(PixelImage& canvas, const PixelImage& source, const PixelRect& window,
                         const Transform3x3& inverse, const DrawClip* clip, int fromX, int fromY, int toX, int toY) {
    const float windowLeft = float(window.left), windowTop = float(window.top);
    const float windowRight = float(window.right), windowBottom = float(window.bottom);
    for (int cy = fromY; cy < toY; ++cy) {
        // Each canvas pixel is sampled at its centre.
        const float py = cy + 0.5f;
        const float rowX = py * inverse.m[1][0], rowY = py * inverse.m[1][1];
        uint32_t* row = canvas.pixels.data() + size_t(cy) * size_t(canvas.width);
        for (int cx = fromX; cx < toX; ++cx) {
            const float px = cx + 0.5f;
            const float sx = px * inverse.m[0][0] + rowX + inverse.m[2][0];
            const float sy = px * inverse.m[0][1] + rowY + inverse.m[2][1];
            // The test is negated so that NaN coordinates fail it and the pixel is skipped.
            if (!(sx >= windowLeft && sy >= windowTop && sx < windowRight && sy < windowBottom)) continue;
            if (clip) {
                const auto [wx, wy] = Apply(clip->toWindow, px, py);
                if (!(wx >= 0 && wy >= 0 && wx < float(clip->width) && wy < float(clip->height))) continue;
            }
            // sx and sy are at least the clipped window's left and top, which are 0 or more, so
            // int() floors them: 3.7 reads column 3.
            const uint32_t pixel = source.pixels[size_t(int(sy)) * size_t(source.width) + size_t(int(sx))];
            row[cx] = Put<mode>(pixel, row[cx]);
        }
    }
}

}  // namespace

PixelRect DrawTransformed(PixelImage& canvas, const PixelImage& source, const PixelRect& window,
                          const Transform3x3& transform, CopyMode mode, const DrawClip* clip) {
    const int windowLeft = std::max(0, window.left), windowTop = std::max(0, window.top);
    // The window is clipped to the source image, so every lookup in DrawTransformedRows stays
    // inside the pixels.
    const int windowRight = std::min(window.right, source.width), windowBottom = std::min(window.bottom, source.height);
    Transform3x3 inverse;
    if (windowLeft >= windowRight || windowTop >= windowBottom || !Invert(transform, inverse)) return {};
    // Only canvas pixels within the bounds of the turned source window can map back into it; a
    // pixel of margin keeps centres on the very edge in.
    float left = float(canvas.width), top = float(canvas.height), right = 0, bottom = 0;
    // The four corners of the window bound the whole turned parallelogram, and their box is where
    // drawing can land.
    for (const auto& [x, y] : {std::pair<float, float>{float(windowLeft), float(windowTop)},
                               {float(windowRight), float(windowTop)}, {float(windowLeft), float(windowBottom)},
                               {float(windowRight), float(windowBottom)}}) {
        const auto [tx, ty] = Apply(transform, x, y);
        left = std::min(left, tx);
        right = std::max(right, tx);
        top = std::min(top, ty);
        bottom = std::max(bottom, ty);
    }
    if (!(left <= right && top <= bottom)) return {};  // NaN corners or nothing on the canvas
    // Values are clamped before the int conversion, because converting an out-of-range float to
    // int is undefined. One pixel of margin is added: left = 10.3 gives column 9, and left = -0.5
    // gives 0.
    const int fromX = std::max(0, int(std::max(-1.0f, left)) - 1);
    const int fromY = std::max(0, int(std::max(-1.0f, top)) - 1);
    // Truncation plus one column and the exclusive end: right = 50.8 gives toX = 52, so column 51
    // is still visited.
    const int toX = std::min(canvas.width, int(std::min(float(canvas.width), right)) + 2);
    const int toY = std::min(canvas.height, int(std::min(float(canvas.height), bottom)) + 2);
    const PixelRect clipped = {windowLeft, windowTop, windowRight, windowBottom};
    switch (mode) {
        case CopyMode::KeyBlack:
            DrawTransformedRows<CopyMode::KeyBlack>(canvas, source, clipped, inverse, clip, fromX, fromY, toX, toY);
            break;
        case CopyMode::KeyNearBlack:
            DrawTransformedRows<CopyMode::KeyNearBlack>(canvas, source, clipped, inverse, clip, fromX, fromY, toX, toY);
            break;
        case CopyMode::Alpha:
            DrawTransformedRows<CopyMode::Alpha>(canvas, source, clipped, inverse, clip, fromX, fromY, toX, toY);
            break;
    }
    // The scanned box holds every pixel written, though keyed or out-of-window pixels inside it
    // may be untouched.
    return {fromX, fromY, toX, toY};
}

PixelRect CopyRegion(PixelImage& target, const PixelImage& source, int x, int y, int sourceX, int sourceY, int width,
                     int height, CopyMode mode) {
    // The window is clipped to both images before any pixel is visited, in 64 bits: positions
    // and offsets from gauge files and expressions reach the int32 limits, where x + i would wrap.
    const int64_t firstI = std::max<int64_t>({0, -int64_t(sourceX), -int64_t(x)});
    // Example: a source 100 wide with sourceX = 90 and width = 20 leaves endI = 10. A target
    // position x = -5 makes firstI = 5.
    const int64_t endI = std::min<int64_t>({width, int64_t(source.width) - sourceX, int64_t(target.width) - x});
    const int64_t firstJ = std::max<int64_t>({0, -int64_t(sourceY), -int64_t(y)});
    const int64_t endJ = std::min<int64_t>({height, int64_t(source.height) - sourceY, int64_t(target.height) - y});
    if (firstI >= endI || firstJ >= endJ) return {};
    switch (mode) {
        case CopyMode::KeyBlack:
            CopyRows<CopyMode::KeyBlack>(target, source, x, y, sourceX, sourceY, firstI, endI, firstJ, endJ);
            break;
        case CopyMode::KeyNearBlack:
            CopyRows<CopyMode::KeyNearBlack>(target, source, x, y, sourceX, sourceY, firstI, endI, firstJ, endJ);
            break;
        case CopyMode::Alpha:
            CopyRows<CopyMode::Alpha>(target, source, x, y, sourceX, sourceY, firstI, endI, firstJ, endJ);
            break;
    }
    // The rectangle is given in target coordinates. It fits int because it lies within the target.
    return {int(x + firstI), int(y + firstJ), int(x + endI), int(y + endJ)};
}
