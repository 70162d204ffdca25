#!/usr/bin/env python3
"""Writes the demo's photos: landscapes drawn from a few numbers (sky,
sun, hills, water), as 24-bit PNG files, with nothing but the standard
library. Usage: make_photos.py FOLDER"""
import math
import os
import struct
import sys
import zlib

WIDTH, HEIGHT = 600, 400

# name: sky top, sky horizon, land, sun (x, y, radius), hill waves
SCENES = {
    "harbour": ((40, 90, 170), (200, 170, 150), (30, 70, 110), (0.7, 0.35, 28), (0.55, 2.0, 0.04)),
    "meadow": ((70, 130, 210), (190, 220, 240), (60, 140, 50), (0.25, 0.2, 24), (0.62, 3.0, 0.06)),
    "dunes": ((120, 160, 220), (250, 220, 170), (210, 160, 90), (0.5, 0.25, 30), (0.6, 1.5, 0.08)),
    "evening": ((30, 20, 80), (240, 120, 60), (50, 30, 40), (0.4, 0.55, 40), (0.68, 2.5, 0.05)),
}


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def rows(scene):
    top, horizon, land, sun, hills = scene
    sun_x, sun_y, sun_r = sun[0] * WIDTH, sun[1] * HEIGHT, sun[2]
    base, waves, height = hills
    for y in range(HEIGHT):
        row = bytearray(b"\x00")  # filter: none
        for x in range(WIDTH):
            ridge = HEIGHT * (base + height * math.sin(waves * math.pi * x / WIDTH))
            if y > ridge:
                shade = 0.6 + 0.4 * (1 - (y - ridge) / (HEIGHT - ridge + 1))
                colour = tuple(int(c * shade) for c in land)
            else:
                colour = mix(top, horizon, y / ridge if ridge > 0 else 1)
                d = math.hypot(x - sun_x, y - sun_y)
                if d < sun_r:
                    colour = (255, 240, 200)
                elif d < sun_r * 3:
                    colour = mix((255, 230, 180), colour, (d - sun_r) / (sun_r * 2))
            row += bytes(colour)
        yield bytes(row)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, scene):
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    data = zlib.compress(b"".join(rows(scene)), 6)
    with open(path + ".part", "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b""))
    os.replace(path + ".part", path)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, scene in SCENES.items():
        write_png(os.path.join(folder, name + ".png"), scene)


if __name__ == "__main__":
    main()
