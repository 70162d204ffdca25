#!/usr/bin/env python3
"""Writes the demo's output profile: an ICC version 2 display profile with
the sRGB primaries adapted to D50 and a gamma of 2.2 per channel, as the
print server would send for an output device. Usage: make_profile.py FILE"""
import os
import struct
import sys


def s15f16(value):
    return struct.pack(">i", int(round(value * 65536)))


def xyz(x, y, z):
    return b"XYZ " + bytes(4) + s15f16(x) + s15f16(y) + s15f16(z)


def curve(gamma):
    return b"curv" + bytes(4) + struct.pack(">IH", 1, int(round(gamma * 256))) + bytes(2)


def text(value):
    return b"text" + bytes(4) + value.encode("ascii") + b"\0"


def description(value):
    ascii = value.encode("ascii") + b"\0"
    # ASCII part, an empty Unicode part, an empty ScriptCode part.
    return b"desc" + bytes(4) + struct.pack(">I", len(ascii)) + ascii + bytes(8) + bytes(3) + bytes(67)


def profile():
    tags = [
        (b"desc", description("Rastelo demo output (sRGB primaries, gamma 2.2)")),
        (b"cprt", text("No copyright, use freely")),
        (b"wtpt", xyz(0.9642, 1.0, 0.8249)),
        (b"rXYZ", xyz(0.4360747, 0.2225045, 0.0139322)),
        (b"gXYZ", xyz(0.3850649, 0.7168786, 0.0971045)),
        (b"bXYZ", xyz(0.1430804, 0.0606169, 0.7141733)),
        (b"rTRC", curve(2.2)),
        (b"gTRC", curve(2.2)),
        (b"bTRC", curve(2.2)),
    ]
    offset = 128 + 4 + 12 * len(tags)
    table, data = b"", b""
    for signature, body in tags:
        while (offset + len(data)) % 4:
            data += b"\0"
        table += signature + struct.pack(">II", offset + len(data), len(body))
        data += body
    body = struct.pack(">I", len(tags)) + table + data
    size = 128 + len(body)
    header = (struct.pack(">I", size) + b"none" + bytes([2, 0x10, 0, 0]) + b"mntr" + b"RGB " + b"XYZ "
              + bytes(12) + b"acsp" + bytes(4) + bytes(4) + bytes(4) + bytes(4) + bytes(8) + struct.pack(">I", 0)
              + s15f16(0.9642) + s15f16(1.0) + s15f16(0.8249) + bytes(4))
    header += bytes(128 - len(header))
    return header + body


def main():
    path = sys.argv[1]
    with open(path + ".part", "wb") as out:
        out.write(profile())
    os.replace(path + ".part", path)


if __name__ == "__main__":
    main()
