#!/usr/bin/env python3
"""Draws the editor's own pictures (the window background, the title and the equipment page's
background) and writes them as PNG files beside this script. Run it again after a change; the
build embeds the files."""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, rows, alpha):
    """rows: a list of bytearrays, one per line, RGB or RGBA."""
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def window_background(width=1330, height=900):
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            # A dark brushed surface: a vertical fall-off with faint horizontal grain.
            shade = 46 - 18 * y / height + 3 * math.sin(y * 0.9 + (x // 97)) * 0.5
            v = max(0, min(255, int(shade)))
            row += bytes((v, v, v + 2))
        rows.append(row)
    return rows


def page_background(width=1288, height=664):
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            edge = min(x, y, width - 1 - x, height - 1 - y)
            v = 34 if edge > 2 else 60
            if 36 <= y <= 200 and edge > 2:
                v = 40  # the band of the slot strip
            row += bytes((v, v, v))
        rows.append(row)
    return rows


# A 5 x 7 pixel font for the title's letters.
GLYPHS = {
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "X": ["10001", "01010", "00100", "00100", "00100", "01010", "10001"],
}


def title(width=196, height=48, text="TESSIVOX", scale=3):
    pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]
    advance = 6 * scale
    left = (width - len(text) * advance + scale) // 2
    top = (height - 7 * scale) // 2
    for i, letter in enumerate(text):
        for gy, line in enumerate(GLYPHS[letter]):
            for gx, bit in enumerate(line):
                if bit != "1":
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        x = left + i * advance + gx * scale + dx
                        y = top + gy * scale + dy
                        pixels[y][x] = (0xF1, 0x61, 0x27, 0xFF)
    return [bytearray(b"".join(bytes(p) for p in row)) for row in pixels]


if __name__ == "__main__":
    write_png(os.path.join(HERE, "editor_background.png"), 1330, 900, window_background(), False)
    write_png(os.path.join(HERE, "equipment_background.png"), 1288, 664, page_background(), False)
    write_png(os.path.join(HERE, "title.png"), 196, 48, title(), True)
