#!/usr/bin/env python3
"""Draws the bitmaps of two gauges of ours in the simulator's dialect that show how nested and
masked elements are placed (tests/tool/fixtures/fsx/course-card.xml and altitude-tape.xml).

The build runs
    python3 tools/make_card_and_tape_art.py course-card OUT_DIR
    python3 tools/make_card_and_tape_art.py altitude-tape OUT_DIR
Standard library only; the same bytes on every run; the drawing helpers, the bitmap writer and the
key colours are the built-in gauge's (make_debug_gauge_art.py), the colours the samples'
(make_sample_gauge_art.py), so no frame of these passes for the built-in gauge.

    course-card    CourseCard_Background.bmp  240 x 153  panel, bezel, lubber mark at the top, plate
                   CourseCard_Card.bmp        131 x 131  compass card drawn north-up, pivot at its centre
                   CourseCard_Needle.bmp       11 x  81  course needle drawn pointing up, pivot at its centre
    altitude-tape  AltitudeTape_Background.bmp 240 x 153 panel, readout box, plate
                   AltitudeTape_Mask.bmp        70 x 121 window frame: the window is (1, 1, 1), the
                                                          index marks on its sides at row 60
                   AltitudeTape_Tape.bmp        60 x 980 -200 ... 2200 feet, 0.4 pixels a foot, higher
                                                          values higher up; 0 feet at row TAPE_ZERO_ROW

    python3 tools/make_card_and_tape_art.py GAUGE OUT_DIR --preview PREVIEW_DIR
also writes PNG copies to check the art by eye.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_debug_gauge_art as art  # noqa: E402  (the shared drawing helpers)
import make_sample_gauge_art as sample  # noqa: E402  (the samples' colours and plate)

WIDTH = sample.WIDTH
HEIGHT = sample.HEIGHT

# The course card: the card's pivot in the gauge, and its radius.
CARD_CENTRE = (76.0, 76.0)
CARD_SIZE = 131
CARD_RADIUS = 64.0
CARD_AXIS = (65.5, 65.5)
NEEDLE_SIZE = (11, 81)
NEEDLE_AXIS = (5.5, 40.5)

# The altitude tape: feet per pixel, its ends, and where 0 feet sits in its image.
TAPE_WIDTH = 60
PIXELS_PER_FOOT = 0.4
TAPE_LOWEST = -200
TAPE_HIGHEST = 2200
TAPE_MARGIN = 10
TAPE_HEIGHT = int((TAPE_HIGHEST - TAPE_LOWEST) * PIXELS_PER_FOOT) + 2 * TAPE_MARGIN
TAPE_ZERO_ROW = TAPE_MARGIN + TAPE_HIGHEST * PIXELS_PER_FOOT
MASK_SIZE = (70, 121)
MASK_INDEX_ROW = 60  # the mask's axis row: the tape's value at this row is the altitude
READOUT = (118, 98, 176, 116)  # x0, y0, x1, y1 of the readout box, inclusive


def panel():
    image = art.Image(WIDTH, HEIGHT, sample.PANEL)
    image.fill_where((0, 0, WIDTH - 1, HEIGHT - 1),
                     lambda x, y: x < 1 or y < 1 or x > WIDTH - 1 or y > HEIGHT - 1, sample.PANEL_EDGE)
    return image


def draw_card_background():
    image = panel()
    art.disc(image, CARD_CENTRE, 72.5, sample.BEZEL_DARK)
    art.disc(image, CARD_CENTRE, 71.5, sample.BEZEL)
    art.disc(image, CARD_CENTRE, 65.5, sample.FACE)
    cx, top = CARD_CENTRE[0], CARD_CENTRE[1] - 71.0
    art.polygon(image, [(cx - 4.5, top), (cx + 4.5, top), (cx, top + 6.0)], sample.INDEX)
    sample.plate(image, [("COURSE", sample.LEGEND, 2, 22), ("CARD", sample.LEGEND, 2, 44),
                         ("HEADING UP", sample.LEGEND_DIM, 1, 64), ("HDG TURNS THE", sample.LEGEND_DIM, 1, 96),
                         ("CARD. THE", sample.LEGEND_DIM, 1, 108), ("NEEDLE ON IT", sample.LEGEND_DIM, 1, 120),
                         ("SHOWS COURSE", sample.LEGEND_DIM, 1, 132)])
    return image


def draw_card():
    image = art.Image(CARD_SIZE, CARD_SIZE, sample.KEY_BLACK)
    art.disc(image, CARD_AXIS, CARD_RADIUS, sample.FACE)
    art.annulus(image, CARD_AXIS, CARD_RADIUS - 1.0, CARD_RADIUS, sample.RING_EDGE)
    for degrees in range(0, 360, 10):
        major = degrees % 30 == 0
        art.radial_tick(image, CARD_AXIS, degrees, CARD_RADIUS - (10.0 if major else 6.0), CARD_RADIUS - 1.0,
                        2.0 if major else 1.3, sample.MARK if major else sample.MARK_DIM)
    labels = {0: "N", 90: "E", 180: "S", 270: "W"}
    for degrees in range(0, 360, 30):
        label = labels.get(degrees, str(degrees // 10))
        colour = sample.INDEX if degrees == 0 else sample.MARK
        spot = art.number_centre(CARD_AXIS, degrees, label, CARD_RADIUS - 12.0)
        art.text_centred(image, spot[0], spot[1], label, colour)
    return image


def draw_course_needle():
    width, height = NEEDLE_SIZE
    image = art.Image(width, height, sample.KEY_BLACK)
    px, py = NEEDLE_AXIS
    art.polygon(image, [(px, 0.5), (px + 5.0, 12.0), (px - 5.0, 12.0)], sample.NEEDLE)
    art.segment(image, (px, 10.0), (px, py), 2.6, sample.NEEDLE)
    art.segment(image, (px, py), (px, height - 6.0), 2.6, sample.NEEDLE_TAIL)
    art.disc(image, NEEDLE_AXIS, 4.5, sample.HUB)
    art.disc(image, NEEDLE_AXIS, 2.0, sample.HUB_CENTRE)
    return image


def draw_tape_background():
    image = panel()
    x0, y0, x1, y1 = READOUT
    image.rect(x0 - 1, y0 - 1, x1 + 1, y1 + 1, sample.WINDOW_RIM)
    image.rect(x0, y0, x1, y1, sample.READOUT)
    art.text_centred(image, (x0 + x1) / 2.0, y1 + 10.0, "FEET", sample.LEGEND_DIM)
    sample.plate(image, [("ALT", sample.LEGEND, 2, 22), ("TAPE", sample.LEGEND, 2, 44),
                         ("IN A MASK", sample.LEGEND_DIM, 1, 64)])
    return image


def draw_tape_mask():
    width, height = MASK_SIZE
    image = art.Image(width, height, sample.PANEL)
    image.rect(0, 0, width - 1, height - 1, sample.WINDOW_RIM)
    image.rect(3, 3, width - 4, height - 4, sample.WINDOW)
    row = MASK_INDEX_ROW + 0.5
    art.polygon(image, [(3.0, row - 6.0), (11.0, row), (3.0, row + 6.0)], sample.INDEX)
    art.polygon(image, [(width - 3.0, row - 6.0), (width - 11.0, row), (width - 3.0, row + 6.0)], sample.INDEX)
    return image


def draw_tape():
    image = art.Image(TAPE_WIDTH, TAPE_HEIGHT, sample.FACE)
    for feet in range(TAPE_LOWEST, TAPE_HIGHEST + 1, 20):
        row = int(round(TAPE_ZERO_ROW - feet * PIXELS_PER_FOOT))
        hundred = feet % 100 == 0
        image.rect(0, row, 11 if hundred else 6, row, sample.MARK if hundred else sample.MARK_DIM)
        if hundred:
            art.text(image, 16, row - 3, str(feet), sample.ARC_RED if feet < 0 else sample.MARK)
    return image


GAUGES = {
    "course-card": lambda: {"CourseCard_Background.bmp": draw_card_background(), "CourseCard_Card.bmp": draw_card(),
                            "CourseCard_Needle.bmp": draw_course_needle()},
    "altitude-tape": lambda: {"AltitudeTape_Background.bmp": draw_tape_background(),
                              "AltitudeTape_Mask.bmp": draw_tape_mask(), "AltitudeTape_Tape.bmp": draw_tape()},
}


def main(argv):
    return art.main_for_gauges("make_card_and_tape_art", "Draws the bitmaps of the course card or the altitude tape.",
                               GAUGES, argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
