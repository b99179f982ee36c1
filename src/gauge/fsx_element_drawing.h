// Where an element of a gauge read in the simulator's dialect draws its image and mask, and how
// it carries the elements nested in it. Pure pixel rules beside the engine's own (DrawElement).
//
// Every position read from the file is where the element sits while nothing moves it (its
// parent's position added in). An element moves from there by its turn about its pivot and by
// its slide; the elements nested in it move with it, after their own turn and slide, so a
// needle on a turning card turns with the card about the card's pivot.
#pragma once

#include <utility>

#include "gauge/gauge_geometry.h"
#include "gauge/gauge_model.h"

// How the element's own turn (degrees, as RotateAbout takes them) and slide move what it holds:
// a turned element turns about its pivot (its position plus its mask's axis), its slide taken
// back along the image as for the engine's turned images; a masked element's image slides
// against the shift (the shift moves the window into the image); any other slides with it, by
// whole pixels.
Transform3x3 FsxElementMotion(const CGaugeElement& element, float angle, float shiftX, float shiftY);

// Draws the picture and the mask of the element onto its canvas, both carried by the motion of
// the elements it is nested in. The picture's axis (plus the shift) lands on the element's
// position plus the mask's axis, as in the engine's rules; with a mask it shows only within the
// mask's rectangle at the element's position, whatever the sizes of the two, and the mask is
// drawn over it, its near-black pixels the window. Returns the canvas pixels it may have written.
PixelRect DrawFsxElementImages(PixelImage& canvas, const CGaugeElement& element, const CGaugeImage& picture,
                               float angle, float shiftX, float shiftY, const Transform3x3& carried);

// Where a point of the element (its text's corner) is drawn once carried, to the nearest pixel.
std::pair<int, int> CarriedPoint(const Transform3x3& carried, int x, int y);
