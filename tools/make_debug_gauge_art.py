#!/usr/bin/env python3
"""Draws the five bitmaps of the built-in debug airspeed gauge.

The build runs
    python3 tools/make_debug_gauge_art.py OUT_DIR
and installs OUT_DIR's files in the DebugGauge folder beside the executable. The script needs
only the standard library and writes the same bytes on every run:

    Airspeed_Background.bmp  300 x 153  panel, dial with the knots scale, two windows, legend
    Airspeed_TAS.bmp         134 x 118  the turning ring seen through the upper window
    Airspeed_INHG.bmp        410 x 100  the pressure scale seen through the lower window
    Airspeed_Needle.bmp       84 x  13  the needle, pointing right, pivot at (24.12, 6.5)
    Airspeed_Knob.bmp         27 x  29  the setting knob

All are uncompressed 24-bit bitmaps. The renderer leaves out black (0, 0, 0) in element images
and (1, 1, 1) in the background, which also serves as the mask of the ring and the scale; so
element art never uses pure black for what must show, the background uses (1, 1, 1) for its two
windows only, and nothing is antialiased (a blended edge pixel next to a key colour would leave a
fringe).

    python3 tools/make_debug_gauge_art.py OUT_DIR --preview PREVIEW_DIR
also writes PNG copies (plain and enlarged) to check the art by eye; whole frames come from the
gauge tool (NuvikGaugeTool.exe render), which draws them with the add-on's own engine.

The geometry below is fixed by the gauge's definition in CGaugeRenderer::LoadDebugGauge (image
sizes, axes, the knots table, the slide of the pressure scale); the art has to line up with it.
"""

import argparse
import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------------------------------------
# Geometry shared with the renderer's definition of the gauge.

DIAL_CENTRE = (73.0, 76.0)            # the needle's position
TAS_AXIS_ON_DIAL = (76.5, 78.09375)   # the ring's mask axis: where the ring's axis lands
TAS_AXIS = (66.9375, 58.96875)        # the ring's turning axis in its own image
INHG_IMAGE_AXIS = (204.70313, 1.6363)
INHG_MASK_AXIS = (71.71875, 22.3125)
NEEDLE_AXIS = (24.117647, 6.5)
KNOB_AXIS = (13.546875, 14.34375)

# The needle's table: knots and a point on the scale; the needle points from the dial centre at
# that point, and turns linearly in knots between neighbouring points.
KNOTS_TABLE = [
    (0, 73.3125, 15.9375), (40, 95.625, 17.53125), (50, 111.5625, 27.09375),
    (60, 117.9375, 31.875), (80, 135.46875, 62.15625), (130, 98.8125, 133.875),
    (160, 51.0, 122.71875), (190, 27.09375, 94.03125), (200, 17.53125, 82.875),
    (260, 44.625, 23.90625),
]

# Knots with a number and a long tick; every 10 knots has a short one.
NUMBERED_KNOTS = (0, 40, 60, 80, 100, 130, 160, 200, 230, 260)

# The pressure scale: 29.92 inHg at x = 204.7, 1.745 pixels per 0.01 inHg.
INHG_AT_AXIS = 29.92
INHG_PIXELS_PER_HUNDREDTH = 1.745

# The scale image is copied onto a 153 x 153 canvas from (-204, -1) at the size of the smaller of
# mask and image, 300 x 100: canvas rows -1 ... 98 only. Canvas row y shows image row y - 21, so
# the lower window has to end by row 98 and the scale band sits 21 rows higher in its image.
PRESSURE_WINDOW = (48, 86, 94, 98)    # x0, y0, x1, y1, inclusive
INHG_ROW_OFFSET = int(INHG_MASK_AXIS[1]) - int(INHG_IMAGE_AXIS[1])
INHG_BAND = (PRESSURE_WINDOW[1] - INHG_ROW_OFFSET, PRESSURE_WINDOW[3] - INHG_ROW_OFFSET)
PRESSURE_INDEX_X = 71                 # canvas column showing 29.92 when Var1 is 0

TAS_WINDOW_RADII = (22.0, 37.0)
TAS_WINDOW_BEARINGS = (-50.0, 50.0)

# ---------------------------------------------------------------------------------------------
# Colours. Element images: (0, 0, 0) is transparent. Background: (1, 1, 1) is a window.

KEY_BLACK = (0, 0, 0)
WINDOW = (1, 1, 1)
PANEL = (46, 48, 52)
PANEL_EDGE = (70, 72, 78)
BEZEL = (104, 106, 112)
BEZEL_DARK = (30, 31, 34)
FACE = (12, 12, 12)
WINDOW_RIM = (120, 122, 128)
MARK = (238, 238, 238)
MARK_DIM = (190, 190, 190)
LEGEND = (210, 210, 210)
LEGEND_DIM = (150, 152, 158)
INDEX = (255, 196, 64)
ARC_GREEN = (0, 176, 64)
ARC_YELLOW = (236, 200, 0)
ARC_RED = (224, 32, 32)
RING = (92, 98, 112)
RING_EDGE = (60, 64, 74)
SCALE_STRIP = (232, 228, 212)
SCALE_INK = (16, 16, 16)
NEEDLE = (244, 244, 244)
HUB = (150, 152, 158)
HUB_CENTRE = (60, 62, 66)
KNOB_BODY = (120, 122, 128)
KNOB_LIGHT = (178, 180, 186)
KNOB_DARK = (76, 78, 84)
KNOB_INDEX = (250, 250, 250)

# ---------------------------------------------------------------------------------------------
# A 5 x 7 font. Each glyph is seven rows; its width is the length of its rows.

FONT_ROWS = {
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": ["..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    ".": ["..", "..", "..", "..", "..", "##", "##"],
    ":": ["..", "##", "##", "..", "##", "##", ".."],
    "-": ["....", "....", "....", "####", "....", "....", "...."],
    "+": [".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."],
    "/": ["....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."],
    " ": ["...", "...", "...", "...", "...", "...", "..."],
}
GLYPH_HEIGHT = 7
LETTER_SPACING = 1


def text_size(text, scale=1):
    width = sum(len(FONT_ROWS[c][0]) for c in text) + LETTER_SPACING * (len(text) - 1)
    return width * scale, GLYPH_HEIGHT * scale


def text_pixels(text):
    """The set pixels of the text at 1x, as (x, y) from its top-left corner."""
    pixels = []
    left = 0
    for c in text:
        rows = FONT_ROWS[c]
        for y, row in enumerate(rows):
            for x, cell in enumerate(row):
                if cell == "#":
                    pixels.append((left + x, y))
        left += len(rows[0]) + LETTER_SPACING
    return pixels


# ---------------------------------------------------------------------------------------------
# Pixels. Every shape is decided per pixel centre, so edges are hard.

class Image:
    def __init__(self, width, height, colour):
        self.width = width
        self.height = height
        self.pixels = [colour] * (width * height)

    def get(self, x, y):
        return self.pixels[y * self.width + x]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = colour

    def fill_where(self, box, inside, colour):
        """Sets the pixels of the box (x0, y0, x1, y1, float bounds) whose centre is inside."""
        x0, y0, x1, y1 = box
        for y in range(max(0, math.floor(y0)), min(self.height, math.ceil(y1) + 1)):
            for x in range(max(0, math.floor(x0)), min(self.width, math.ceil(x1) + 1)):
                if inside(x + 0.5, y + 0.5):
                    self.pixels[y * self.width + x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        """Inclusive pixel rectangle."""
        for y in range(max(0, y0), min(self.height, y1 + 1)):
            for x in range(max(0, x0), min(self.width, x1 + 1)):
                self.pixels[y * self.width + x] = colour

    def scaled(self, factor):
        out = Image(self.width * factor, self.height * factor, KEY_BLACK)
        for y in range(out.height):
            row = y // factor * self.width
            for x in range(out.width):
                out.pixels[y * out.width + x] = self.pixels[row + x // factor]
        return out


def bearing_of(centre, x, y):
    """Degrees clockwise from straight up, in [0, 360)."""
    return math.degrees(math.atan2(x - centre[0], centre[1] - y)) % 360.0


def point_at(centre, bearing, radius):
    b = math.radians(bearing)
    return centre[0] + radius * math.sin(b), centre[1] - radius * math.cos(b)


def within_bearings(bearing, first, last):
    """True when the bearing lies clockwise from first to last."""
    return (bearing - first) % 360.0 <= (last - first) % 360.0


def disc(image, centre, radius, colour):
    cx, cy = centre
    image.fill_where((cx - radius, cy - radius, cx + radius, cy + radius),
                     lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius, colour)


def annulus(image, centre, inner, outer, colour, bearings=None):
    cx, cy = centre

    def inside(x, y):
        r2 = (x - cx) ** 2 + (y - cy) ** 2
        if not inner * inner <= r2 <= outer * outer:
            return False
        return bearings is None or within_bearings(bearing_of(centre, x, y), *bearings)

    image.fill_where((cx - outer, cy - outer, cx + outer, cy + outer), inside, colour)


def segment(image, start, end, width, colour):
    (ax, ay), (bx, by) = start, end
    half = width / 2.0
    length2 = (bx - ax) ** 2 + (by - ay) ** 2

    def inside(x, y):
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / length2))
        px, py = ax + t * (bx - ax), ay + t * (by - ay)
        return (x - px) ** 2 + (y - py) ** 2 <= half * half

    image.fill_where((min(ax, bx) - half, min(ay, by) - half, max(ax, bx) + half, max(ay, by) + half),
                     inside, colour)


def polygon(image, points, colour):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]

    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            (xi, yi), (xj, yj) = points[i], points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result

    image.fill_where((min(xs), min(ys), max(xs), max(ys)), inside, colour)


def radial_tick(image, centre, bearing, inner, outer, width, colour):
    segment(image, point_at(centre, bearing, inner), point_at(centre, bearing, outer), width, colour)


def text(image, left, top, string, colour, scale=1):
    for x, y in text_pixels(string):
        image.rect(left + x * scale, top + y * scale, left + x * scale + scale - 1, top + y * scale + scale - 1,
                   colour)


def text_centred(image, cx, cy, string, colour, scale=1):
    width, height = text_size(string, scale)
    text(image, round(cx - width / 2.0), round(cy - height / 2.0), string, colour, scale)


# ---------------------------------------------------------------------------------------------
# The art.

def knots_bearing(knots):
    """Where the needle points for the airspeed, by the needle's table."""
    points = [(v, bearing_of(DIAL_CENTRE, x, y)) for v, x, y in KNOTS_TABLE]
    for (v0, b0), (v1, b1) in zip(points, points[1:]):
        if v0 <= knots <= v1:
            if b1 < b0:
                b1 += 360.0
            return b0 + (knots - v0) * (b1 - b0) / (v1 - v0)
    raise ValueError("knots outside the scale: %r" % knots)


def number_centre(centre, bearing, label, clear_radius):
    """The centre for an upright label whose box stays inside clear_radius at that bearing."""
    width, height = text_size(label)
    b = math.radians(bearing)
    reach = width / 2.0 * abs(math.sin(b)) + height / 2.0 * abs(math.cos(b))
    return point_at(centre, bearing, clear_radius - reach)


def draw_background():
    image = Image(300, 153, PANEL)
    image.rect(0, 0, 299, 0, PANEL_EDGE)
    image.rect(0, 152, 299, 152, PANEL_EDGE)
    image.rect(0, 0, 0, 152, PANEL_EDGE)
    image.rect(299, 0, 299, 152, PANEL_EDGE)

    # Dial: bezel, face, coloured arcs, ticks, numbers.
    disc(image, DIAL_CENTRE, 72.5, BEZEL_DARK)
    disc(image, DIAL_CENTRE, 71.5, BEZEL)
    disc(image, DIAL_CENTRE, 68.5, FACE)
    annulus(image, DIAL_CENTRE, 64.5, 67.5, ARC_GREEN, (knots_bearing(50), knots_bearing(130)))
    annulus(image, DIAL_CENTRE, 64.5, 67.5, ARC_YELLOW, (knots_bearing(130), knots_bearing(160)))
    for knots in range(0, 261, 10):
        major = knots in NUMBERED_KNOTS
        radial_tick(image, DIAL_CENTRE, knots_bearing(knots), 57.5 if major else 61.5, 67.5,
                    2.0 if major else 1.3, MARK if major else MARK_DIM)
    radial_tick(image, DIAL_CENTRE, knots_bearing(160), 57.5, 67.5, 2.4, ARC_RED)
    for knots in NUMBERED_KNOTS:
        label = str(knots)
        centre = number_centre(DIAL_CENTRE, knots_bearing(knots), label, 55.0)
        text_centred(image, centre[0], centre[1], label, MARK)

    # Upper window: the turning ring shows through it; an index above it at bearing 0.
    inner, outer = TAS_WINDOW_RADII
    first, last = TAS_WINDOW_BEARINGS
    annulus(image, TAS_AXIS_ON_DIAL, inner - 1.0, outer + 1.0, WINDOW_RIM, (first - 2.0, last + 2.0))
    annulus(image, TAS_AXIS_ON_DIAL, inner, outer, WINDOW, (first, last))
    ax, ay = TAS_AXIS_ON_DIAL
    top = ay - outer
    polygon(image, [(ax - 3.5, top - 6.0), (ax + 3.5, top - 6.0), (ax, top - 1.5)], INDEX)
    text_centred(image, ax, ay - inner + 8.0, "TAS", LEGEND_DIM)

    # Lower window: the pressure scale slides behind it; an index below it.
    x0, y0, x1, y1 = PRESSURE_WINDOW
    image.rect(x0 - 1, y0 - 1, x1 + 1, y1 + 1, WINDOW_RIM)
    image.rect(x0, y0, x1, y1, WINDOW)
    ix = PRESSURE_INDEX_X + 0.5
    polygon(image, [(ix, y1 + 1.5), (ix + 3.5, y1 + 6.0), (ix - 3.5, y1 + 6.0)], INDEX)
    text_centred(image, DIAL_CENTRE[0], y1 + 12.5, "KNOTS", LEGEND_DIM)

    # Side plate.
    plate_x = 153
    plate_centre = (plate_x + 299) / 2.0
    text_centred(image, plate_centre, 22, "DEBUG", LEGEND_DIM, 2)
    text_centred(image, plate_centre, 46, "AIRSPEED", LEGEND, 2)
    text_centred(image, plate_centre, 66, "KNOTS", LEGEND_DIM)
    image.rect(plate_x + 12, 80, 299 - 12, 80, PANEL_EDGE)
    text_centred(image, plate_centre, 98, "UP DOWN: VAR1", LEGEND)
    text_centred(image, plate_centre, 112, "-30 TO +30", LEGEND_DIM)
    return image


def draw_tas():
    image = Image(134, 118, KEY_BLACK)
    disc(image, TAS_AXIS, 40.0, RING_EDGE)
    disc(image, TAS_AXIS, 39.0, RING)
    for step in range(36):
        numbered = step % 3 == 0
        radial_tick(image, TAS_AXIS, step * 10.0, 33.5, 38.5, 1.8 if numbered else 1.2,
                    MARK if numbered else MARK_DIM)
    # Tens of knots, 12 at the top and 2 more every 30 degrees. Upright digits: at 1x a turned
    # 5 x 7 glyph breaks apart, and the ring rests with its numbers upright in the window.
    for step in range(-6, 6):
        bearing = step * 30.0
        label = str(12 + 2 * step)
        centre = number_centre(TAS_AXIS, bearing, label, 31.5)
        text_centred(image, centre[0], centre[1], label, MARK)
    return image


def inhg_x(inches):
    return INHG_IMAGE_AXIS[0] + (inches - INHG_AT_AXIS) * 100.0 * INHG_PIXELS_PER_HUNDREDTH


def draw_inhg():
    image = Image(410, 100, KEY_BLACK)
    top, bottom = INHG_BAND
    image.rect(0, top, image.width - 1, bottom, SCALE_STRIP)
    # Ticks every 0.05 inHg rising from the band's lower edge, longer each 0.1; a number each
    # 0.2 (a number each 0.1 would not fit: 17 pixels apart, 20 wide).
    first = math.ceil((INHG_AT_AXIS - INHG_IMAGE_AXIS[0] / (100.0 * INHG_PIXELS_PER_HUNDREDTH)) * 20.0)
    hundredths = first * 5
    while True:
        x = inhg_x(hundredths / 100.0)
        if x >= image.width:
            break
        column = math.floor(x)
        if hundredths % 20 == 0:
            length = 4
        elif hundredths % 10 == 0:
            length = 3
        else:
            length = 2
        image.rect(column, bottom - length + 1, column, bottom, SCALE_INK)
        if hundredths % 20 == 0:
            label = "%d.%d" % (hundredths // 100, hundredths % 100 // 10)
            width, _ = text_size(label)
            left = column - width // 2
            if left >= 0 and left + width <= image.width:
                text(image, left, top + 1, label, SCALE_INK)
        hundredths += 5
    return image


def draw_needle():
    image = Image(84, 13, KEY_BLACK)
    px, py = NEEDLE_AXIS
    polygon(image, [(px - 17.0, py - 2.5), (px, py - 2.0), (px, py + 2.0), (px - 17.0, py + 2.5)], NEEDLE)
    polygon(image, [(px, py - 2.0), (72.0, py - 1.2), (81.5, py), (72.0, py + 1.2), (px, py + 2.0)], NEEDLE)
    disc(image, NEEDLE_AXIS, 5.0, HUB)
    disc(image, NEEDLE_AXIS, 2.0, HUB_CENTRE)
    return image


def draw_knob():
    image = Image(27, 29, KEY_BLACK)
    for step in range(24):
        colour = KNOB_LIGHT if step % 2 == 0 else KNOB_DARK
        annulus(image, KNOB_AXIS, 0.0, 12.5, colour, (step * 15.0 - 7.5, step * 15.0 + 7.5))
    disc(image, KNOB_AXIS, 10.0, KNOB_DARK)
    disc(image, KNOB_AXIS, 9.0, KNOB_BODY)
    radial_tick(image, KNOB_AXIS, 0.0, 0.0, 11.5, 2.2, KNOB_INDEX)
    return image


# ---------------------------------------------------------------------------------------------
# Files.

def bmp_bytes(image):
    row_size = (image.width * 3 + 3) // 4 * 4
    padding = b"\0" * (row_size - image.width * 3)
    rows = []
    for y in range(image.height - 1, -1, -1):
        row = bytearray()
        for x in range(image.width):
            r, g, b = image.get(x, y)
            row += bytes((b, g, r))
        rows.append(bytes(row) + padding)
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, image.width, image.height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


def png_bytes(image):
    raw = bytearray()
    for y in range(image.height):
        raw.append(0)
        for x in range(image.width):
            raw += bytes(image.get(x, y))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", image.width, image.height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def write_file(path, data):
    # Written beside the target and renamed, so a build never installs half a file.
    temporary = path + ".part"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def write_preview(folder, images):
    os.makedirs(folder, exist_ok=True)
    for name, image in images.items():
        title = os.path.splitext(name)[0]
        write_file(os.path.join(folder, title + ".png"), png_bytes(image))
        write_file(os.path.join(folder, title + "_x4.png"), png_bytes(image.scaled(4)))


def write_images(program, out_dir, images, preview=None):
    """Writes each image as a .bmp into out_dir (made if missing), and PNG copies into preview when
    given. Returns the exit code: 1, with the reason on standard error, when a file cannot be written."""
    try:
        os.makedirs(out_dir, exist_ok=True)
        for name, image in images.items():
            write_file(os.path.join(out_dir, name), bmp_bytes(image))
        if preview:
            write_preview(preview, images)
    except OSError as error:
        print("%s: %s" % (program, error), file=sys.stderr)
        return 1
    return 0


def main_for_gauges(program, description, gauges, argv):
    """The command line of a script that draws one of several gauges: GAUGES maps a gauge's name to
    a function giving its images by file name."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("gauge", choices=sorted(gauges), help="which gauge's images")
    parser.add_argument("out_dir", help="folder for the .bmp files (made if missing)")
    parser.add_argument("--preview", metavar="DIR", help="also write PNG copies of the images here")
    arguments = parser.parse_args(argv)
    return write_images(program, arguments.out_dir, gauges[arguments.gauge](), arguments.preview)


def main(argv):
    parser = argparse.ArgumentParser(description="Draws the bitmaps of the built-in debug airspeed gauge.")
    parser.add_argument("out_dir", help="folder for the five .bmp files (made if missing)")
    parser.add_argument("--preview", metavar="DIR", help="also write PNG copies of the images here")
    arguments = parser.parse_args(argv)

    images = {
        "Airspeed_Background.bmp": draw_background(),
        "Airspeed_TAS.bmp": draw_tas(),
        "Airspeed_INHG.bmp": draw_inhg(),
        "Airspeed_Needle.bmp": draw_needle(),
        "Airspeed_Knob.bmp": draw_knob(),
    }
    return write_images("make_debug_gauge_art", arguments.out_dir, images, arguments.preview)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
