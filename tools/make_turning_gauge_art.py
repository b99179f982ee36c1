#!/usr/bin/env python3
"""Draws the bitmaps of our instruments that show how gauges in the simulator's dialect turn.

The build runs
    python3 tools/make_turning_gauge_art.py GAUGE OUT_DIR
for each gauge of tests/tool/fixtures/fsx named below and puts the files where it looks for them.
Standard library only; the same bytes on every run; the drawing helpers and the bitmap writer are
the built-in gauge's (make_debug_gauge_art.py).

Each dial is drawn from the rule, not from our renderer: an image turns clockwise about its axis
from the way it is drawn, by the table's degrees (or radians). A mark sits where the needle, drawn
as it is, lands for that value, so a needle turned any other way misses every mark by a lot.
The needles are drawn pointing odd ways on purpose.

    exhaust-temperature  EGT_Dial.bmp      160 x 160  x100 C, 2 at the bottom, 5 left, 8 at the top
                         EGT_Needle.bmp    130 x 130  drawn pointing east-south-east, pivot (65, 65)
    flaps-older          Flaps_Dial.bmp    160 x 160  UP on the left, 20 at the top, 40 on the right
                         Flaps_Needle.bmp  130 x 130  drawn pointing west, pivot (65, 65)
    compass-card         Compass_Face.bmp  200 x 200  bezel and the lubber mark at the top
                         Compass_Card.bmp  170 x 170  the card, north up, pivot (85, 85)
    fuel-quantity        Fuel_Dial.bmp     160 x 160  0 ... 40 gallons from upper left to upper right
                         Fuel_Needle.bmp   130 x 130  drawn pointing up, pivot (65, 65)

Every gauge places its turning image's pivot on the dial's centre: (80, 80), the compass's (100, 100).

    python3 tools/make_turning_gauge_art.py GAUGE OUT_DIR --preview PREVIEW_DIR
also writes PNG copies to check the art by eye.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_debug_gauge_art as art  # noqa: E402  (the shared drawing helpers and the bitmap writer)

SIZE = 160
CENTRE = (80.0, 80.0)
TURNING_SIDE = 130
PIVOT = (TURNING_SIDE / 2.0, TURNING_SIDE / 2.0)
COMPASS_SIZE = 200  # larger, so that the card's turned numbers stay readable
COMPASS_CENTRE = (100.0, 100.0)
CARD_SIDE = 170
CARD_PIVOT = (CARD_SIDE / 2.0, CARD_SIDE / 2.0)

KEY_BLACK = (0, 0, 0)
PANEL = (30, 40, 34)
BEZEL = (150, 156, 140)
BEZEL_DARK = (70, 74, 64)
FACE = (10, 26, 20)
MARK = (240, 240, 220)
MARK_DIM = (170, 180, 160)
LEGEND = (150, 200, 170)
NEEDLE = (250, 120, 200)
NEEDLE_TAIL = (150, 70, 120)
HUB = (150, 156, 140)
HUB_CENTRE = (50, 54, 46)
CARD = (36, 46, 40)
CARD_CARDINAL = (255, 210, 60)
LUBBER = (250, 120, 200)

# Where each value's mark is: the bearing the needle lands on, clockwise from up. The needles'
# tables in the gauge files are these bearings less the way each needle is drawn.
EGT_DRAWN = 112.5  # east-south-east


def egt_bearing(celsius):
    return 180.0 + (celsius - 200.0) * 0.3  # 2 at the bottom, 8 at the top


FLAPS_DRAWN = 270.0  # west
FLAPS_TURNS = [(0, 0.0), (10, 45.0), (20, 90.0), (30, 150.0), (40, 180.0)]  # the table: degrees


def flaps_bearing(flaps):
    for (v0, d0), (v1, d1) in zip(FLAPS_TURNS, FLAPS_TURNS[1:]):
        if v0 <= flaps <= v1:
            return (FLAPS_DRAWN + d0 + (flaps - v0) * (d1 - d0) / (v1 - v0)) % 360.0
    raise ValueError("flaps outside the scale: %r" % flaps)


def fuel_bearing(gallons):
    return -60.0 + gallons * 3.0  # drawn pointing up: the table's degrees are the bearings


def panel_with_face(size=SIZE):
    image = art.Image(size, size, PANEL)
    centre = (size / 2.0, size / 2.0)
    art.disc(image, centre, size / 2.0 - 2.5, BEZEL_DARK)
    art.disc(image, centre, size / 2.0 - 3.5, BEZEL)
    art.disc(image, centre, size / 2.0 - 6.5, FACE)
    return image


def scale(image, marks, legends):
    """marks: (bearing, label or None) each; a label makes a long tick with its number."""
    for bearing, label in marks:
        art.radial_tick(image, CENTRE, bearing, 58.5 if label else 63.5, 71.5, 2.4 if label else 1.4,
                        MARK if label else MARK_DIM)
        if label:
            spot = art.number_centre(CENTRE, bearing, label, 56.0)
            art.text_centred(image, spot[0], spot[1], label, MARK)
    for string, row in legends:
        art.text_centred(image, CENTRE[0], row, string, LEGEND)


def draw_egt_dial():
    image = panel_with_face()
    marks = [(egt_bearing(c), str(c // 100) if c % 100 == 0 else None) for c in range(200, 801, 50)]
    scale(image, marks, [("EGT", 104), ("X100 C", 116)])
    return image


def draw_flaps_dial():
    image = panel_with_face()
    marks = [(flaps_bearing(f), ("UP" if f == 0 else str(f)) if f % 10 == 0 else None) for f in range(0, 41, 5)]
    scale(image, marks, [("FLAPS", 112)])
    return image


def draw_fuel_dial():
    image = panel_with_face()
    marks = [(fuel_bearing(g), str(g) if g % 10 == 0 else None) for g in range(0, 41, 5)]
    scale(image, marks, [("FUEL", 104), ("GAL", 116)])
    return image


def draw_needle(drawn):
    """A needle 60 pixels long with a tail, pointing at the bearing drawn, about the image's centre."""
    image = art.Image(TURNING_SIDE, TURNING_SIDE, KEY_BLACK)
    b = math.radians(drawn)
    along = (math.sin(b), -math.cos(b))
    across = (math.cos(b), math.sin(b))

    def at(u, v):
        return PIVOT[0] + u * along[0] + v * across[0], PIVOT[1] + u * along[1] + v * across[1]

    art.polygon(image, [at(-16, -3.0), at(0, -2.5), at(0, 2.5), at(-16, 3.0)], NEEDLE_TAIL)
    art.polygon(image, [at(0, -2.5), at(48, -2.0), at(60, 0), at(48, 2.0), at(0, 2.5)], NEEDLE)
    art.disc(image, PIVOT, 6.5, HUB)
    art.disc(image, PIVOT, 2.5, HUB_CENTRE)
    return image


def draw_compass_face():
    image = panel_with_face(COMPASS_SIZE)
    top = COMPASS_CENTRE[1] - 84.0
    art.polygon(image, [(COMPASS_CENTRE[0] - 5.0, top - 9.0), (COMPASS_CENTRE[0] + 5.0, top - 9.0),
                        (COMPASS_CENTRE[0], top)], LUBBER)
    return image


def text_turned(image, centre, string, colour, scale, bearing):
    """The text turned clockwise by the bearing about its own centre, so that it reads upright
    once the card has brought that bearing to the top."""
    width, height = art.text_size(string, scale)
    lit = set(art.text_pixels(string))
    b = math.radians(bearing)
    reach = math.hypot(width, height) / 2.0 + 1.0

    def inside(x, y):
        dx, dy = x - centre[0], y - centre[1]
        u = dx * math.cos(b) + dy * math.sin(b) + width / 2.0
        v = -dx * math.sin(b) + dy * math.cos(b) + height / 2.0
        return 0 <= u < width and 0 <= v < height and (int(u) // scale, int(v) // scale) in lit

    image.fill_where((centre[0] - reach, centre[1] - reach, centre[0] + reach, centre[1] + reach), inside, colour)


def draw_compass_card():
    """North up; each label turned with its heading, as on a card, so the one under the lubber
    mark reads upright."""
    image = art.Image(CARD_SIDE, CARD_SIDE, KEY_BLACK)
    art.disc(image, CARD_PIVOT, 83.5, CARD)
    for heading in range(0, 360, 10):
        major = heading % 30 == 0
        art.radial_tick(image, CARD_PIVOT, heading, 73.5 if major else 77.5, 83.0, 2.4 if major else 1.4, MARK)
    cardinals = {0: "N", 90: "E", 180: "S", 270: "W"}
    for heading in range(0, 360, 30):
        label = cardinals.get(heading, str(heading // 10))
        _, height = art.text_size(label, 2)
        spot = art.point_at(CARD_PIVOT, heading, 71.0 - height / 2.0)
        text_turned(image, spot, label, CARD_CARDINAL if heading in cardinals else MARK, 2, heading)
    art.disc(image, CARD_PIVOT, 5.5, HUB)
    return image


GAUGES = {
    "exhaust-temperature": lambda: {"EGT_Dial.bmp": draw_egt_dial(), "EGT_Needle.bmp": draw_needle(EGT_DRAWN)},
    "flaps-older": lambda: {"Flaps_Dial.bmp": draw_flaps_dial(), "Flaps_Needle.bmp": draw_needle(FLAPS_DRAWN)},
    "compass-card": lambda: {"Compass_Face.bmp": draw_compass_face(), "Compass_Card.bmp": draw_compass_card()},
    "fuel-quantity": lambda: {"Fuel_Dial.bmp": draw_fuel_dial(), "Fuel_Needle.bmp": draw_needle(0.0)},
}


def main(argv):
    return art.main_for_gauges("make_turning_gauge_art", "Draws the bitmaps of one of our turning test instruments.",
                               GAUGES, argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
