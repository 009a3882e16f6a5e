#!/usr/bin/env python3
"""Draws the two faces of the rack choice button: a white ring on transparent, and the same ring
with a white dot in its centre. Both are 20 x 20 RGBA PNG files, written among the program's
embedded pictures (panels/framework/images/).

Run it again only to change the art: python3 tools/slot-art/make_radio_images.py
"""

import math
import os
import struct
import zlib

SIZE = 20
OUTER_RADIUS = 9.0      # an 18 px ring
STROKE = 3.0
DOT_RADIUS = 4.0        # an 8 px dot
SUPERSAMPLE = 8


def coverage(x, y, with_dot):
    """The part of pixel (x, y) that the ring (and the dot) cover, from 0 to 1."""
    centre = SIZE / 2.0
    hits = 0
    for sy in range(SUPERSAMPLE):
        for sx in range(SUPERSAMPLE):
            px = x + (sx + 0.5) / SUPERSAMPLE - centre
            py = y + (sy + 0.5) / SUPERSAMPLE - centre
            d = math.hypot(px, py)
            if OUTER_RADIUS - STROKE <= d <= OUTER_RADIUS or (with_dot and d <= DOT_RADIUS):
                hits += 1
    return hits / float(SUPERSAMPLE * SUPERSAMPLE)


def png(with_dot):
    rows = b""
    for y in range(SIZE):
        row = b"\x00"   # no filter
        for x in range(SIZE):
            alpha = int(round(255 * coverage(x, y, with_dot)))
            row += bytes((255, 255, 255, alpha))
        rows += row

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = os.path.join(root, "panels", "framework", "images")
    os.makedirs(folder, exist_ok=True)
    for name, with_dot in (("radio_on.png", True), ("radio_off.png", False)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(png(with_dot))


if __name__ == "__main__":
    main()
