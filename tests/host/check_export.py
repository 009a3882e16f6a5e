#!/usr/bin/env python3
"""Compares exports of the host session: each must be the reference exactly (the host makes up
for the plug-ins' latency, so any shifted, lost or invented sample shows), with no sample that
is not finite or lies outside [-1, 1].

    check_export.py reference.wav export.wav [export.wav ...]
"""
import math
import struct
import sys


def read_float_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a WAV file")
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if chunk == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif chunk == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None or fmt[0] != 3 or fmt[5] != 32:
        raise ValueError(f"{path}: not 32-bit float WAV ({fmt})")
    count = len(samples) // 4
    return fmt[1], struct.unpack(f"<{count}f", samples[:count * 4])


def main():
    channels, reference = read_float_wav(sys.argv[1])
    failed = False
    for path in sys.argv[2:]:
        got_channels, values = read_float_wav(path)
        problems = []
        if got_channels != channels or len(values) != len(reference):
            problems.append(f"{got_channels} channels, {len(values)} samples where the reference has "
                            f"{channels}, {len(reference)}")
        bad = [i for i, v in enumerate(values) if not math.isfinite(v) or abs(v) > 1.0]
        if bad:
            problems.append(f"{len(bad)} samples not finite or out of range, the first at frame "
                            f"{bad[0] // channels}: {values[bad[0]]}")
        differ = [i for i in range(min(len(values), len(reference))) if values[i] != reference[i]]
        if differ:
            problems.append(f"{len(differ)} samples differ from the reference, frames "
                            f"{differ[0] // channels} to {differ[-1] // channels}")
        if not any(v != 0.0 for v in values):
            problems.append("silent")
        print(f"{path}: " + ("; ".join(problems) if problems else "sample-exact"))
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
