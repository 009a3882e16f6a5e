#!/usr/bin/env python3
"""Draws the pictures of the preferences page, the schedule page and the guided tour (the
preferences picture, the reservation's cancel cross and the tour's close button) and writes
them as PNG files beside this script. Run it again after a change; the build embeds the files."""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def coverage(distance, half_width):
    """How much of a pixel a line of the given half width covers at this distance from its axis."""
    return max(0.0, min(1.0, half_width + 0.5 - distance))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def settings_picture(width=508, height=588):
    """A faint outline of a rack unit with a few knobs, on transparent: the page's backdrop."""
    pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]
    cx, cy = width / 2.0, height / 2.0
    for y in range(height):
        for x in range(width):
            # A rounded panel outline.
            inset = 12
            dx = max(inset - x, 0, x - (width - 1 - inset))
            dy = max(inset - y, 0, y - (height - 1 - inset))
            edge = min(x - inset, y - inset, width - 1 - inset - x, height - 1 - inset - y)
            a = 0.0
            if dx == 0 and dy == 0 and edge < 3:
                a = 0.25
            # Three rings of knobs down the middle.
            for k in range(3):
                ky = cy - 150 + k * 150
                d = math.hypot(x - cx, y - ky)
                a = max(a, 0.10 * coverage(abs(d - 48), 2.0))
                a = max(a, 0.05 * coverage(d, 30.0))
            if a > 0:
                v = 200
                pixels[y][x] = (v, v, v, int(round(255 * a)))
    return pixels


def cross(size, thickness, margin, colour, ring=False):
    pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]
    half = thickness / 2.0
    c = (size - 1) / 2.0
    radius = c - 0.5
    for y in range(size):
        for x in range(size):
            a = max(coverage(segment_distance(x, y, margin, margin, size - 1 - margin, size - 1 - margin), half),
                    coverage(segment_distance(x, y, size - 1 - margin, margin, margin, size - 1 - margin), half))
            if ring:
                a = max(a, coverage(abs(math.hypot(x - c, y - c) - (radius - 1.0)), 1.0))
            if a > 0:
                pixels[y][x] = colour + (int(round(255 * a)),)
    return pixels


if __name__ == "__main__":
    write_png(os.path.join(HERE, "settings_picture.png"), 508, 588, settings_picture())
    write_png(os.path.join(HERE, "cancel_cross.png"), 20, 20, cross(20, 2.5, 4, (255, 255, 255)))
    write_png(os.path.join(HERE, "tour_close.png"), 27, 27, cross(27, 2.0, 8, (0, 0, 0), ring=True))
