#!/usr/bin/env python3
"""Draws the bitmaps of the sample gauges that examples/PluginPages.xml shows.

The build runs
    python3 tools/make_sample_gauge_art.py airspeed OUT_DIR
    python3 tools/make_sample_gauge_art.py ground-speed OUT_DIR
and puts the files where each sample gauge looks for its images. Standard library only; the same
bytes on every run; the drawing helpers, the bitmap writer and the rules about key colours are the
built-in gauge's (make_debug_gauge_art.py).

The samples have a look of their own: a frame of a sample gauge must never pass for the built-in
gauge, which users are told means "the gauge could not be read". Where the built-in gauge is a
grey dial with a white needle and a DEBUG plate, the samples have a navy face with cream marks,
an amber needle and a plate naming the instrument.

They are 240 pixels wide, not 300: the gauge page puts the gauge against the panel's right edge
and draws the soft-button labels in the strip left of it, which is then 80 pixels, wide enough
for a label of about six capitals.

    airspeed      Airspeed_Background.bmp  240 x 153  panel, dial, two windows, plate
                  Airspeed_TAS.bmp          134 x 118  the TAS ring seen through the upper window
                  Airspeed_INHG.bmp         240 x 100  the pressure scale, 29.92 at x = 120
                  Airspeed_Needle.bmp        84 x  13  the needle, pointing right, pivot at (24.12, 6.5)
                  Airspeed_Knob.bmp          27 x  29  the setting knob
    ground-speed  GroundSpeed_Background.bmp 240 x 153  panel, dial, readout window, plate
                  GroundSpeed_Needle.bmp      84 x  13  the needle, as the airspeed's

The dial, the windows and the axes are where the built-in gauge has them (the sample gauges'
files give the same axes), except the pressure scale: a mask copies at most the background's
width of the image, so with a narrower background the scale's 29.92 mark sits at x = 120 of its
image (Airspeed.xml's Axis of Airspeed_INHG.bmp).

    python3 tools/make_sample_gauge_art.py GAUGE OUT_DIR --preview PREVIEW_DIR
also writes PNG copies to check the art by eye.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_debug_gauge_art as art  # noqa: E402  (the shared drawing helpers and geometry)

WIDTH = 240
HEIGHT = 153
INHG_WIDTH = 240
INHG_AXIS_X = 120.0  # where 29.92 sits in the scale image

KEY_BLACK = (0, 0, 0)
WINDOW = (1, 1, 1)
PANEL = (34, 44, 66)
PANEL_EDGE = (86, 100, 130)
BEZEL = (176, 168, 140)
BEZEL_DARK = (92, 86, 66)
FACE = (14, 22, 48)
WINDOW_RIM = (176, 168, 140)
MARK = (246, 236, 204)
MARK_DIM = (196, 188, 160)
LEGEND = (246, 236, 204)
LEGEND_DIM = (160, 172, 196)
INDEX = (255, 150, 40)
ARC_GREEN = (40, 200, 90)
ARC_YELLOW = (250, 210, 40)
ARC_RED = (236, 50, 40)
NEEDLE = (255, 170, 40)
NEEDLE_TAIL = (200, 120, 24)
HUB = (176, 168, 140)
HUB_CENTRE = (60, 56, 44)
RING = (40, 60, 104)
RING_EDGE = (24, 36, 70)
SCALE_STRIP = (246, 236, 204)
SCALE_INK = (20, 28, 60)
KNOB_LIGHT = (214, 204, 170)
KNOB_DARK = (120, 112, 88)
KNOB_BODY = (176, 168, 140)
KNOB_INDEX = (255, 150, 40)
READOUT = (8, 30, 14)
PLATE_X = 153  # the plate right of the dial


def draw_dial(image):
    """The knots dial of the built-in gauge's geometry in the samples' colours."""
    centre = art.DIAL_CENTRE
    art.disc(image, centre, 72.5, BEZEL_DARK)
    art.disc(image, centre, 71.5, BEZEL)
    art.disc(image, centre, 68.5, FACE)
    art.annulus(image, centre, 64.5, 67.5, ARC_GREEN, (art.knots_bearing(50), art.knots_bearing(130)))
    art.annulus(image, centre, 64.5, 67.5, ARC_YELLOW, (art.knots_bearing(130), art.knots_bearing(160)))
    for knots in range(0, 261, 10):
        major = knots in art.NUMBERED_KNOTS
        art.radial_tick(image, centre, art.knots_bearing(knots), 57.5 if major else 61.5, 67.5,
                        2.0 if major else 1.3, MARK if major else MARK_DIM)
    art.radial_tick(image, centre, art.knots_bearing(160), 57.5, 67.5, 2.4, ARC_RED)
    for knots in art.NUMBERED_KNOTS:
        label = str(knots)
        spot = art.number_centre(centre, art.knots_bearing(knots), label, 55.0)
        art.text_centred(image, spot[0], spot[1], label, MARK)


def panel_with_dial():
    image = art.Image(WIDTH, HEIGHT, PANEL)
    image.fill_where((0, 0, WIDTH - 1, HEIGHT - 1),
                     lambda x, y: x < 1 or y < 1 or x > WIDTH - 1 or y > HEIGHT - 1, PANEL_EDGE)
    draw_dial(image)
    return image


def plate(image, lines):
    """The plate's legend: (text, colour, scale, centre row) each, centred on the plate."""
    centre = (PLATE_X + WIDTH - 1) / 2.0
    for string, colour, scale, row in lines:
        art.text_centred(image, centre, row, string, colour, scale)
    image.rect(PLATE_X + 10, 78, WIDTH - 11, 78, PANEL_EDGE)


def draw_airspeed_background():
    image = panel_with_dial()
    inner, outer = art.TAS_WINDOW_RADII
    first, last = art.TAS_WINDOW_BEARINGS
    axis = art.TAS_AXIS_ON_DIAL
    art.annulus(image, axis, inner - 1.0, outer + 1.0, WINDOW_RIM, (first - 2.0, last + 2.0))
    art.annulus(image, axis, inner, outer, WINDOW, (first, last))
    top = axis[1] - outer
    art.polygon(image, [(axis[0] - 3.5, top - 6.0), (axis[0] + 3.5, top - 6.0), (axis[0], top - 1.5)], INDEX)
    art.text_centred(image, axis[0], axis[1] - inner + 8.0, "TAS", LEGEND_DIM)
    x0, y0, x1, y1 = art.PRESSURE_WINDOW
    image.rect(x0 - 1, y0 - 1, x1 + 1, y1 + 1, WINDOW_RIM)
    image.rect(x0, y0, x1, y1, WINDOW)
    index = art.PRESSURE_INDEX_X + 0.5
    art.polygon(image, [(index, y1 + 1.5), (index + 3.5, y1 + 6.0), (index - 3.5, y1 + 6.0)], INDEX)
    art.text_centred(image, art.DIAL_CENTRE[0], y1 + 12.5, "KNOTS", LEGEND_DIM)
    plate(image, [("AIR", LEGEND, 2, 22), ("SPEED", LEGEND, 2, 44), ("KNOTS", LEGEND_DIM, 1, 64),
                  ("UP DOWN", LEGEND, 1, 96), ("TURN THE", LEGEND_DIM, 1, 110), ("TAS RING", LEGEND_DIM, 1, 122)])
    return image


def draw_ground_speed_background():
    image = panel_with_dial()
    # The readout behind the speed text: a solid window, so each frame's text covers the last.
    x0, y0, x1, y1 = art.PRESSURE_WINDOW
    image.rect(x0 - 1, y0 - 1, x1 + 1, y1 + 1, WINDOW_RIM)
    image.rect(x0, y0, x1, y1, READOUT)
    art.text_centred(image, art.DIAL_CENTRE[0], 44, "GPS", LEGEND_DIM, 2)
    art.text_centred(image, art.DIAL_CENTRE[0], y1 + 12.5, "KNOTS", LEGEND_DIM)
    plate(image, [("GROUND", LEGEND, 2, 22), ("SPEED", LEGEND, 2, 44), ("KNOTS", LEGEND_DIM, 1, 64),
                  ("STATUS", LEGEND_DIM, 1, 114)])
    return image


def draw_needle():
    image = art.Image(84, 13, KEY_BLACK)
    px, py = art.NEEDLE_AXIS
    art.polygon(image, [(px - 20.0, py - 3.0), (px, py - 1.5), (px, py + 1.5), (px - 20.0, py + 3.0)], NEEDLE_TAIL)
    art.polygon(image, [(px, py - 2.5), (70.0, py - 2.0), (81.5, py), (70.0, py + 2.0), (px, py + 2.5)], NEEDLE)
    art.disc(image, art.NEEDLE_AXIS, 5.5, HUB)
    art.disc(image, art.NEEDLE_AXIS, 2.5, HUB_CENTRE)
    return image


def draw_tas():
    image = art.Image(134, 118, KEY_BLACK)
    axis = art.TAS_AXIS
    art.disc(image, axis, 40.0, RING_EDGE)
    art.disc(image, axis, 39.0, RING)
    for step in range(36):
        numbered = step % 3 == 0
        art.radial_tick(image, axis, step * 10.0, 33.5, 38.5, 1.8 if numbered else 1.2,
                        MARK if numbered else MARK_DIM)
    for step in range(-6, 6):
        label = str(12 + 2 * step)
        spot = art.number_centre(axis, step * 30.0, label, 31.5)
        art.text_centred(image, spot[0], spot[1], label, MARK)
    return image


def draw_inhg():
    image = art.Image(INHG_WIDTH, 100, KEY_BLACK)
    top, bottom = art.INHG_BAND
    image.rect(0, top, image.width - 1, bottom, SCALE_STRIP)
    per_hundredth = art.INHG_PIXELS_PER_HUNDREDTH
    hundredths = math.ceil((art.INHG_AT_AXIS - INHG_AXIS_X / (100.0 * per_hundredth)) * 20.0) * 5
    while True:
        x = INHG_AXIS_X + (hundredths / 100.0 - art.INHG_AT_AXIS) * 100.0 * per_hundredth
        if x >= image.width:
            break
        column = math.floor(x)
        length = 4 if hundredths % 20 == 0 else 3 if hundredths % 10 == 0 else 2
        image.rect(column, bottom - length + 1, column, bottom, SCALE_INK)
        if hundredths % 20 == 0:
            label = "%d.%d" % (hundredths // 100, hundredths % 100 // 10)
            width, _ = art.text_size(label)
            left = column - width // 2
            if left >= 0 and left + width <= image.width:
                art.text(image, left, top + 1, label, SCALE_INK)
        hundredths += 5
    return image


def draw_knob():
    image = art.Image(27, 29, KEY_BLACK)
    axis = art.KNOB_AXIS
    for step in range(24):
        colour = KNOB_LIGHT if step % 2 == 0 else KNOB_DARK
        art.annulus(image, axis, 0.0, 12.5, colour, (step * 15.0 - 7.5, step * 15.0 + 7.5))
    art.disc(image, axis, 10.0, KNOB_DARK)
    art.disc(image, axis, 9.0, KNOB_BODY)
    art.radial_tick(image, axis, 0.0, 0.0, 11.5, 2.2, KNOB_INDEX)
    return image


GAUGES = {
    "airspeed": lambda: {"Airspeed_Background.bmp": draw_airspeed_background(), "Airspeed_TAS.bmp": draw_tas(),
                         "Airspeed_INHG.bmp": draw_inhg(), "Airspeed_Needle.bmp": draw_needle(),
                         "Airspeed_Knob.bmp": draw_knob()},
    "ground-speed": lambda: {"GroundSpeed_Background.bmp": draw_ground_speed_background(),
                             "GroundSpeed_Needle.bmp": draw_needle()},
}


def main(argv):
    return art.main_for_gauges("make_sample_gauge_art", "Draws the bitmaps of a sample gauge.",
                               GAUGES, argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
