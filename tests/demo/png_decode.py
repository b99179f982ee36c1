"""A small PNG reader for the report's tests: 8-bit grey, RGB, grey+alpha and RGBA images,
not interlaced (what the display emulator and the browser write). It undoes the row filters, so
an image that reads here has its whole pixel data."""

import struct
import zlib

CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}


class PngError(ValueError):
    pass


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode_png(data):
    """(width, height, channels, rows): rows as bytearrays of width * channels bytes."""
    if not data.startswith(b"\x89PNG\r\n\x1a\n"):
        raise PngError("no PNG signature")
    at = 8
    header = None
    compressed = bytearray()
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if len(body) != length:
            raise PngError("chunk %r cut short" % kind)
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
        at += 12 + length
    if header is None:
        raise PngError("no header")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in CHANNELS or interlace != 0:
        raise PngError("unsupported: depth %d colour type %d interlace %d" % (depth, colour, interlace))
    channels = CHANNELS[colour]
    stride = width * channels
    raw = zlib.decompress(bytes(compressed))
    if len(raw) != height * (stride + 1):
        raise PngError("%d bytes of pixel data for %dx%d" % (len(raw), width, height))
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        row = bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = row[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                row[x] = (row[x] + left) & 0xFF
            elif kind == 2:
                row[x] = (row[x] + up) & 0xFF
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                row[x] = (row[x] + _paeth(left, up, corner)) & 0xFF
            elif kind != 0:
                raise PngError("row %d: filter %d" % (y, kind))
        rows.append(row)
        previous = row
    return width, height, channels, rows


def distinct_colours(width, channels, rows, limit=1000):
    """The number of different pixel values, counted up to `limit`."""
    seen = set()
    for row in rows:
        for x in range(0, width * channels, channels):
            seen.add(bytes(row[x:x + channels]))
            if len(seen) >= limit:
                return limit
    return len(seen)
