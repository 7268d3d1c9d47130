#!/usr/bin/env python3
"""Draws the program icon of rmk40mon: a cabinet with its display window,
a lit green lamp, a dark red lamp and the fan, in the colours of the board's
indicator pictures.

Writes the scalable SVG and PNG renderings at the icon theme's sizes from the
same list of shapes.  Run it again after changing the shapes:

    python3 tools/gen_icons/gen_icons.py [output folder]

The default output folder is resources/icons of the repository.
"""

import os
import struct
import sys
import zlib

# Shapes on a 256 x 256 canvas, painted in order:
# ("rect", x, y, w, h, corner radius, colour) or ("circle", cx, cy, r, colour).
SHAPES = [
    ("rect", 40, 12, 176, 232, 18, (0x40, 0x40, 0x48)),     # cabinet body
    ("rect", 52, 24, 152, 208, 10, (0x80, 0x80, 0x88)),     # door
    ("rect", 68, 40, 120, 64, 6, (0x10, 0x20, 0x18)),       # display window
    ("rect", 80, 60, 44, 24, 3, (0x00, 0xFF, 0x00)),        # temperature bar
    ("rect", 132, 52, 44, 32, 3, (0x00, 0x80, 0x00)),       # humidity bar
    ("circle", 92, 136, 14, (0x00, 0xFF, 0x00)),            # lamp: lit green
    ("circle", 128, 136, 14, (0x80, 0x00, 0x00)),           # lamp: dark red
    ("circle", 164, 136, 14, (0xFF, 0xFF, 0x00)),           # lamp: yellow
    ("circle", 128, 196, 26, (0x20, 0x20, 0x28)),           # fan opening
    ("circle", 128, 196, 20, (0xC0, 0xC0, 0xC0)),           # fan blades' disc
    ("circle", 128, 196, 6, (0x20, 0x20, 0x28)),            # fan hub
]
SIZES = [16, 24, 32, 48, 64, 128, 256]
CANVAS = 256
SAMPLES = 4  # per pixel and axis


def inside(shape, x, y):
    if shape[0] == "circle":
        _, cx, cy, r, _ = shape
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    _, rx, ry, w, h, r, _ = shape
    if not (rx <= x <= rx + w and ry <= y <= ry + h):
        return False
    nx = min(max(x, rx + r), rx + w - r)
    ny = min(max(y, ry + r), ry + h - r)
    return (x - nx) ** 2 + (y - ny) ** 2 <= r * r


def colour(shape):
    return shape[-1]


def svg():
    def hexcolour(c):
        return "#%02x%02x%02x" % c

    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
             % (CANVAS, CANVAS, CANVAS, CANVAS)]
    for shape in SHAPES:
        if shape[0] == "circle":
            _, cx, cy, r, c = shape
            parts.append('  <circle cx="%d" cy="%d" r="%d" fill="%s"/>' % (cx, cy, r, hexcolour(c)))
        else:
            _, x, y, w, h, r, c = shape
            parts.append('  <rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="%s"/>'
                         % (x, y, w, h, r, hexcolour(c)))
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def render(size):
    """RGBA rows, each pixel the average of SAMPLES x SAMPLES points."""
    scale = CANVAS / size
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            red = green = blue = alpha = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) * scale
                    y = (py + (sy + 0.5) / SAMPLES) * scale
                    hit = None
                    for shape in SHAPES:
                        if inside(shape, x, y):
                            hit = shape
                    if hit:
                        c = colour(hit)
                        red += c[0]
                        green += c[1]
                        blue += c[2]
                        alpha += 255
            n = SAMPLES * SAMPLES
            covered = alpha / 255
            if covered:
                row += bytes((round(red / covered), round(green / covered), round(blue / covered),
                              round(alpha / n)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def png(rows, size):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "resources", "icons")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "rmk40mon.svg"), "w", encoding="ascii") as f:
        f.write(svg())
    for size in SIZES:
        with open(os.path.join(out, "rmk40mon-%d.png" % size), "wb") as f:
            f.write(png(render(size), size))


if __name__ == "__main__":
    main()
