/*
 * Places an element's picture and mask on the canvas, and works out how the element moves the
 * elements nested in it. FsxElementMotion gives the motion that nested elements are carried by.
 * DrawFsxElementImages multiplies that carried transform onto two placements: the picture's own
 * placement and the mask's rectangle at the element's position. CarriedPoint carries one point the
 * same way. Turned elements keep fractional positions; the others go through Whole.
 */
#include "gauge/fsx_element_drawing.h"

#include <cmath>

namespace {

float Whole(float value) { return float(TruncateToInt32(value)); }

// Where the picture's pixels go before any carrying: the engine's three cases, by whole pixels
// where the engine takes whole pixels.
Transform3x3 PictureTransform(const CGaugeElement& element, const CGaugeImage& picture, float angle, float shiftX,
                              float shiftY) {
    const float maskX = element.hasMask ? element.mask.axisX : 0;
    const float maskY = element.hasMask ? element.mask.axisY : 0;
    const float x = float(element.x), y = float(element.y);
    if (element.hasRotation) {
        return ElementTransform(shiftX, shiftY, picture.axisX, picture.axisY, angle, x + maskX, y + maskY);
    }
    // Masked and unturned, the picture axis and shift are subtracted and the mask axis is added,
    // each term through Whole. For example, position (10, 20), picture axis (5, 3), shift (2, 0)
    // and mask axis (4, 4) put the picture's corner at (7, 21).
    if (element.hasMask) {
        return TranslationTransform(x - Whole(picture.axisX) - Whole(shiftX) + Whole(maskX),
                                    y - Whole(picture.axisY) - Whole(shiftY) + Whole(maskY));
    }
    // Neither turned nor masked, the picture axis plays no part.
    return TranslationTransform(Whole(shiftX) + x, Whole(shiftY) + y);
}

}  // namespace

Transform3x3 FsxElementMotion(const CGaugeElement& element, float angle, float shiftX, float shiftY) {
    if (element.hasRotation) {
        const float pivotX = float(element.x) + (element.hasMask ? element.mask.axisX : 0);
        const float pivotY = float(element.y) + (element.hasMask ? element.mask.axisY : 0);
        return RotateAbout(TranslationTransform(-shiftX, -shiftY), angle, pivotX, pivotY);
    }
    // The same sign PictureTransform gives the shift in its masked case.
    if (element.hasMask) return TranslationTransform(-Whole(shiftX), -Whole(shiftY));
    return TranslationTransform(Whole(shiftX), Whole(shiftY));
}

PixelRect DrawFsxElementImages(PixelImage& canvas, const CGaugeElement& element, const CGaugeImage& picture,
                               float angle, float shiftX, float shiftY, const Transform3x3& carried) {
    // The inverse of this placement maps canvas pixels back into the mask's rectangle, which is
    // what the clip needs.
    const Transform3x3 maskPlace = Multiply(TranslationTransform(float(element.x), float(element.y)), carried);
    PixelRect drawn;
    if (picture.loaded) {
        DrawClip clip{IdentityTransform(), element.mask.Width(), element.mask.Height()};
        // A mask that cannot be placed, or did not load, shows nothing of the picture.
        const bool clipped = element.hasMask;
        // A mask whose placement has no inverse leaves the picture undrawn, but the mask below is
        // still drawn.
        if (!clipped || Invert(maskPlace, clip.toWindow)) {
            drawn = DrawTransformed(canvas, picture.pixels, {0, 0, picture.Width(), picture.Height()},
                                    Multiply(PictureTransform(element, picture, angle, shiftX, shiftY), carried),
                                    picture.alpha ? CopyMode::Alpha : CopyMode::KeyBlack, clipped ? &clip : nullptr);
        }
    }
    // Drawn after the picture, so the mask covers it.
    if (element.hasMask && element.mask.loaded) {
        drawn = Union(drawn, DrawTransformed(canvas, element.mask.pixels, {0, 0, element.mask.Width(), element.mask.Height()},
                                             maskPlace, CopyMode::KeyNearBlack));
    }
    return drawn;
}

std::pair<int, int> CarriedPoint(const Transform3x3& carried, int x, int y) {
    const auto [cx, cy] = Apply(carried, float(x), float(y));
    // Rounded before the cast, so 2.6 gives 3 in the default rounding mode.
    return {TruncateToInt32(std::nearbyint(cx)), TruncateToInt32(std::nearbyint(cy))};
}
