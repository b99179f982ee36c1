#!/usr/bin/env python3
"""Draws the three bitmaps of the sample avionics master switch (a gauge in the simulator's dialect).

The build runs
    python3 tools/make_switch_gauge_art.py OUT_DIR
and puts the files beside examples/gauges/avionics-switch/Switch.xml. Standard library only; the
same bytes on every run; the drawing helpers and the bitmap writer are the built-in gauge's
(make_debug_gauge_art.py), so both share one set of rules about key colours:

    Switch_Plate.bmp  120 x 120  the panel plate: legend, ON and OFF marks, the lever's socket
    Switch_Lever.bmp   14 x  48  the lever, pointing up, pivot at (7, 41)
    Switch_Lamp.bmp    12 x  12  the green lamp lit while the avionics are on

    python3 tools/make_switch_gauge_art.py OUT_DIR --preview PREVIEW_DIR
also writes PNG copies to check the art by eye.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_debug_gauge_art as art  # noqa: E402  (the shared drawing helpers)

PLATE = (54, 56, 60)
RIM = (120, 124, 130)
WHITE = (235, 235, 235)
SOCKET = (90, 92, 96)
LEVER = (200, 200, 204)
LEVER_TIP = (250, 250, 250)
LAMP = (40, 220, 70)

SOCKET_CENTRE = (60.0, 64.0)  # where the lever's pivot is placed (the element's position)


def draw_plate():
    image = art.Image(120, 120, PLATE)
    image.fill_where((0, 0, 119, 119), lambda x, y: x < 2 or y < 2 or x > 117 or y > 117, RIM)
    art.text_centred(image, 60, 12, "AVIONICS", WHITE)
    art.text_centred(image, 60, 28, "ON", WHITE)
    art.text_centred(image, 60, 106, "OFF", WHITE)
    art.disc(image, SOCKET_CENTRE, 11, SOCKET)
    return image


def draw_lever():
    image = art.Image(14, 48, (0, 0, 0))
    art.segment(image, (7, 41), (7, 14), 6, LEVER)
    art.disc(image, (7, 14), 5, LEVER_TIP)
    art.disc(image, (7, 41), 6, LEVER)
    return image


def draw_lamp():
    image = art.Image(12, 12, (0, 0, 0))
    art.disc(image, (5.5, 5.5), 5.5, LAMP)
    return image


def main(argv):
    parser = argparse.ArgumentParser(description="Draws the bitmaps of the sample avionics switch gauge.")
    parser.add_argument("out_dir", help="folder for the three .bmp files (made if missing)")
    parser.add_argument("--preview", metavar="DIR", help="also write PNG copies of the images here")
    arguments = parser.parse_args(argv)
    images = {"Switch_Plate.bmp": draw_plate(), "Switch_Lever.bmp": draw_lever(), "Switch_Lamp.bmp": draw_lamp()}
    return art.write_images("make_switch_gauge_art", arguments.out_dir, images, arguments.preview)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
