#!/usr/bin/env python3
"""Draws the offline pages' own pictures (the page background of SOURCE and BOUNCE, the row
buttons, the playhead marker and the batch dialog's backgrounds) and writes them as PNG files
beside this script. Run it again after a change; the build embeds the files."""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(name, width, height, pixels, alpha):
    """pixels: a function (x, y) -> (r, g, b) or (r, g, b, a)."""
    rows = []
    for y in range(height):
        row = bytearray(b"\x00")
        for x in range(width):
            row += bytes(pixels(x, y))
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(b"".join(rows), 9)))
        out.write(chunk(b"IEND", b""))


def clamp(v):
    return max(0, min(255, int(v)))


def inside(x, y, box):
    left, top, width, height = box
    return left <= x < left + width and top <= y < top + height


def on_frame(x, y, box):
    left, top, width, height = box
    return inside(x, y, box) and (x in (left, left + width - 1) or y in (top, top + height - 1))


def page_background(width=923, height=660):
    # Recessed wells where the controls, the file list and the waveform sit.
    wells = [(20, 30, 400, 250), (448, 30, 430, 456), (0, 540, 923, 115)]

    def pixel(x, y):
        v = 38 - 10 * y / height + 2 * math.sin(y * 0.7 + x // 131)
        for box in wells:
            if on_frame(x, y, box):
                v = 70
            elif inside(x, y, box):
                v = 26
        v = clamp(v)
        return (v, v, clamp(v + 3))

    return pixel


def recent_button(pressed):
    def pixel(x, y):
        dx, dy = x - 12, y - 12
        r = math.hypot(dx, dy)
        base = (70, 70, 74) if not pressed else (40, 40, 44)
        if r > 11.5:
            return (0, 0, 0, 0)
        if r > 10:
            return (170, 170, 170, 255)
        # A clock face: hands to twelve and to three.
        if (x == 12 and 5 <= y <= 12) or (y == 12 and 12 <= x <= 17):
            return (144, 238, 144, 255)
        return base + (255,)

    return pixel


def download_button(pressed):
    def pixel(x, y):
        base = (70, 70, 74, 255) if not pressed else (40, 40, 44, 255)
        if x in (0, 24) or y in (0, 24):
            return (170, 170, 170, 255)
        # An arrow down onto a tray.
        if 10 <= x <= 14 and 4 <= y <= 12:
            return (144, 238, 144, 255)
        if 13 <= y <= 17 and abs(x - 12) <= 17 - y:
            return (144, 238, 144, 255)
        if y == 20 and 5 <= x <= 19:
            return (220, 220, 220, 255)
        return base

    return pixel


def playhead(width=15, height=119):
    def pixel(x, y):
        if y <= 8:
            glow = 1.0 - abs(x - 7) / 9.0
            return (clamp(95 + 27 * glow), clamp(192 + 54 * glow), clamp(95 + 27 * glow), 255)
        if y <= 15:
            half = 15 - y
            if abs(x - 7) <= half:
                return (110, 220, 110, 255)
            return (0, 0, 0, 0)
        if x == 7:
            return (98, 199, 98, 255)
        return (0, 0, 0, 0)

    return pixel


def panel(width, height, tint):
    def pixel(x, y):
        edge = min(x, y, width - 1 - x, height - 1 - y)
        v = 30 + 14 * (1 - y / height) + (20 if edge < 2 else 0)
        return (clamp(v), clamp(v + tint), clamp(v + 2 * tint))

    return pixel


def main():
    write_png("page_background.png", 923, 660, page_background(), False)
    write_png("recent_normal.png", 25, 25, recent_button(False), True)
    write_png("recent_pressed.png", 25, 25, recent_button(True), True)
    write_png("download_normal.png", 25, 25, download_button(False), True)
    write_png("download_pressed.png", 25, 25, download_button(True), True)
    write_png("playhead.png", 15, 119, playhead(), True)
    write_png("batch_background.png", 670, 500, panel(670, 500, 3), False)
    write_png("browser_background.png", 947, 397, panel(947, 397, 1), False)


if __name__ == "__main__":
    main()
