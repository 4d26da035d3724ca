#!/usr/bin/env python3
"""Writes the skin's background pictures: the default one and the stock ones
offered by the skin window. Soft diagonal gradients with a faint glow, small
enough to ship and scaled to the window when shown.
    skin/tools/make_backgrounds.py   (run from the repository root)"""
import math
import struct
import zlib

W, H = 400, 286  # half the window; scaled smoothly when shown


def png(path, pixel):
    rows = bytearray()
    for y in range(H):
        rows.append(0)  # no filter
        for x in range(W):
            rows.extend(pixel(x / (W - 1), y / (H - 1)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))


def gradient(a, b, glow, glow_at):
    def pixel(u, v):
        t = (u + v) / 2
        d = math.hypot(u - glow_at[0], (v - glow_at[1]) * 0.7)
        g = max(0.0, 1.0 - d / 0.75) ** 2
        return bytes(min(255, round(a[i] + (b[i] - a[i]) * t + glow[i] * g)) for i in range(3))
    return pixel


BACKGROUNDS = {
    "skin/common/background.png": gradient((21, 23, 28), (14, 16, 20), (10, 40, 48), (0.85, 0.1)),
    "skin/common/skin/skin_1.png": gradient((12, 26, 44), (6, 10, 22), (20, 70, 110), (0.2, 0.15)),
    "skin/common/skin/skin_2.png": gradient((40, 16, 52), (14, 8, 24), (90, 30, 80), (0.8, 0.8)),
    "skin/common/skin/skin_3.png": gradient((10, 40, 30), (6, 16, 14), (30, 90, 60), (0.5, 0.0)),
    "skin/common/skin/skin_4.png": gradient((52, 30, 10), (20, 12, 8), (110, 60, 10), (0.1, 0.9)),
}

if __name__ == "__main__":
    for name, pixel in BACKGROUNDS.items():
        png(name, pixel)


def icon(path, size=32):
    """The title bar's background button: a disc, half light and half dark."""
    rows = bytearray()
    c = (size - 1) / 2
    for y in range(size):
        rows.append(0)
        for x in range(size):
            d = math.hypot(x - c, y - c)
            edge = max(0.0, min(1.0, 12.5 - d))  # anti-aliased rim of radius 12.5
            ring = max(0.0, min(1.0, 1.5 - abs(d - 11.5)))
            shade = 230 if x + y < size - 1 else 90
            v = round(max(shade * edge, 230 * ring))
            rows.extend((v, v, min(255, v + 8), round(255 * edge)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    icon("skin/common/skin.png")
