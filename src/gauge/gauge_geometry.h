// The geometry of gauge drawing, as pure rules: the element transforms, the nonlinearity
// tables that map a value to a needle's angle or a scale's offset, the bearing of a table
// point, and the turned and shifted drawing of an image onto an element's canvas.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// The picture of the gauge display panel.
inline constexpr int kGaugeFrameWidth = 320;
inline constexpr int kGaugeFrameHeight = 240;

// A sum of coordinates kept within int32: positions, pivots and offsets from gauge files and
// expressions reach the int32 limits.
int ClampedSum(int64_t a, int64_t b);

// One row of a nonlinearity table.
struct NonlinearityPoint {
    float value;
    float x;
    float y;
    float angle;  // degrees clockwise: from straight up, or in the simulator's dialect from the image as drawn
};
static_assert(sizeof(NonlinearityPoint) == 16);

// 3 x 3 matrix in the row-vector convention: a point is the row (x, y, 1) multiplied on the left,
// the translation sits in the third row.
struct Transform3x3 {
    float m[3][3];
};

Transform3x3 IdentityTransform();
Transform3x3 TranslationTransform(float dx, float dy);
// a . b: applying the result applies a first, then b.
Transform3x3 Multiply(const Transform3x3& a, const Transform3x3& b);
// m . T(-px, -py) . R(angle) . T(px, py); a positive angle turns counter-clockwise on a screen
// whose y points down.
Transform3x3 RotateAbout(const Transform3x3& m, float angleDegrees, float px, float py);
// The point (x, y) under the transform.
std::pair<float, float> Apply(const Transform3x3& m, float x, float y);
// The inverse of an affine transform; false when it has none.
bool Invert(const Transform3x3& m, Transform3x3& inverse);

// The element's world transform for a turned image: T(-dx, -dy) . T(-ax, -ay) . R(angle) . T(tx, ty).
Transform3x3 ElementTransform(float shiftX, float shiftY, float axisX, float axisY, float angleDegrees, float targetX,
                              float targetY);

// The bearing of (x, y) seen from (fromX, fromY): 0 straight up, 90 right, 180 down, 270 left.
// A point on the element's own position has the bearing 0.
float BearingFrom(float fromX, float fromY, float x, float y);

// A value kept within the limits that are set.
float ClampToLimits(float value, bool hasMinimum, float minimum, bool hasMaximum, float maximum);

// Degrees to turn an image for the value (after its limits): radians when the table has fewer
// than two points, otherwise interpolated bearings; normalised to 0 ... 360.
float RotationAngleFor(float value, const std::vector<NonlinearityPoint>& table);
// An angle in degrees brought into 0 ... 360; 0 for one that is not finite.
float NormalizedAngle(float angle);
// The offset of a shifted image for the value (after its limits).
std::pair<float, float> ShiftOffsetFor(float value, const std::vector<NonlinearityPoint>& table, float scaleX,
                                       float scaleY);

// A 32-bit image, top-down rows of blue, green, red, alpha bytes.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // width * height, 0x00RRGGBB with alpha in the top byte
};

// The part of an image that a drawing step may have written: columns left .. right - 1, rows
// top .. bottom - 1; empty when it has no columns or no rows.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return left >= right || top >= bottom; }
};
// The smallest rectangle holding both.
PixelRect Union(const PixelRect& a, const PixelRect& b);
// Sets the rectangle's pixels (within the image) to 0.
void ClearRect(PixelImage& image, const PixelRect& rect);

// How a copy treats the source's pixels: leave out one key colour, or blend by alpha.
enum class CopyMode { KeyBlack, KeyNearBlack, Alpha };
inline constexpr uint32_t kKeyNearBlack = 0x010101;  // the transparent colour of backgrounds and masks

// Copies the width x height window at (sourceX, sourceY) of the source to (x, y) of the target;
// pixels outside either image are skipped. Returns the target's pixels the window covered.
PixelRect CopyRegion(PixelImage& target, const PixelImage& source, int x, int y, int sourceX, int sourceY, int width,
                int height, CopyMode mode);

// Where a transformed drawing may write: the canvas points that `toWindow` takes into the
// width x height rectangle from (0, 0) (a mask's rectangle, carried wherever the mask is drawn).
struct DrawClip {
    Transform3x3 toWindow;
    int width;
    int height;
};

// Draws the source window (within the source image) onto the canvas under the transform, which
// takes source pixel coordinates to canvas coordinates: every canvas pixel's centre is mapped
// back through the inverse and takes the nearest source pixel, blended by alpha or left out by
// the mode's key colour; with a clip, only canvas pixels within it are written. Returns a
// rectangle holding every canvas pixel it may have written.
PixelRect DrawTransformed(PixelImage& canvas, const PixelImage& source, const PixelRect& window,
                          const Transform3x3& transform, CopyMode mode, const DrawClip* clip = nullptr);
