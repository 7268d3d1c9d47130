#!/usr/bin/env python3
"""Draws the indicator pictures of the display components.

Writes the sixteen lamp pictures (15 x 15) and the two fan pictures
(32 x 32) as uncompressed 4-bit BMP files with the 16-colour standard
palette.  Run it again after changing the pixel art:

    python3 tools/gen_bitmaps/gen_bitmaps.py [output folder]

The default output folder is resources/bitmaps of the repository.
"""

import math
import os
import struct
import sys

# The 16-colour standard palette as (red, green, blue), in index order.
PALETTE = [
    (0x00, 0x00, 0x00),  # 0 black
    (0x80, 0x00, 0x00),  # 1 maroon (dark red)
    (0x00, 0x80, 0x00),  # 2 green
    (0x80, 0x80, 0x00),  # 3 olive
    (0x00, 0x00, 0x80),  # 4 navy
    (0x80, 0x00, 0x80),  # 5 purple
    (0x00, 0x80, 0x80),  # 6 teal
    (0xC0, 0xC0, 0xC0),  # 7 silver
    (0x80, 0x80, 0x80),  # 8 grey
    (0xFF, 0x00, 0x00),  # 9 red
    (0x00, 0xFF, 0x00),  # 10 lime
    (0xFF, 0xFF, 0x00),  # 11 yellow
    (0x00, 0x00, 0xFF),  # 12 blue
    (0xFF, 0x00, 0xFF),  # 13 magenta
    (0x00, 0xFF, 0xFF),  # 14 cyan
    (0xFF, 0xFF, 0xFF),  # 15 white
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(8, 16)

# Lamp name -> palette index of the lamp colour.
LAMPS = {
    "LED_ROT": RED,
    "LED_ROT_DUNKEL": MAROON,
    "LED_GRUEN": LIME,
    "LED_GRUEN_DUNKEL": GREEN,
    "LED_BLAU": BLUE,
    "LED_BLAU_DUNKEL": NAVY,
    "LED_GELB": YELLOW,
    "LED_GELB_DUNKEL": OLIVE,
    "LED_MANGENTA": MAGENTA,
    "LED_MANGENTA_DUNKEL": PURPLE,
    "LED_CYAN": CYAN,
    "LED_CYAN_DUNKEL": TEAL,
    "LED_GRAU": SILVER,
    "LED_GRAU_DUNKEL": GREY,
    "LED_WEISS": WHITE,
    "LED_SCHWARZ": BLACK,
}

LAMP_SIZE = 15
FAN_SIZE = 32


def write_bmp4(path, pixels):
    """Writes rows of palette indices (top row first) as a 4-bit BMP."""
    height = len(pixels)
    width = len(pixels[0])
    row_bytes = ((width * 4 + 31) // 32) * 4
    image = bytearray()
    for row in reversed(pixels):  # BMP rows run bottom-up
        packed = bytearray(row_bytes)
        for x, index in enumerate(row):
            if x % 2 == 0:
                packed[x // 2] |= index << 4
            else:
                packed[x // 2] |= index
        image += packed
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    info_header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0,
                              len(image), 3780, 3780, 16, 16)
    with open(path, "wb") as out:
        out.write(file_header + info_header + palette + image)


def lamp(colour):
    """A round lamp: black ring, lamp body, white gleam top left,
    dark red shading along the lower right rim, silver corners."""
    centre = LAMP_SIZE // 2
    gleam = {(5, 4), (6, 4), (4, 5), (4, 6)}
    pixels = []
    for y in range(LAMP_SIZE):
        row = []
        for x in range(LAMP_SIZE):
            dx, dy = x - centre, y - centre
            d2 = dx * dx + dy * dy
            if d2 > 45:
                row.append(SILVER)
            elif d2 > 32:
                row.append(BLACK)
            elif (x, y) in gleam:
                row.append(WHITE)
            elif (d2 >= 25 and dx + dy >= 5) or (dx, dy) == (3, 3):
                row.append(MAROON)
            else:
                row.append(colour)
        pixels.append(row)
    return pixels


def fan(colour):
    """A fan seen from the front: round housing, four swept blades and a
    hub with a white axle, in one colour on silver."""
    c = (FAN_SIZE - 1) / 2.0
    hub, tip = 3.2, 12.6
    pixels = []
    for y in range(FAN_SIZE):
        row = []
        for x in range(FAN_SIZE):
            dx, dy = x - c, y - c
            rho = math.hypot(dx, dy)
            theta = math.degrees(math.atan2(dy, dx))
            value = SILVER
            if 13.8 <= rho <= 15.5:
                value = colour  # housing ring
            elif rho <= 1.2:
                value = WHITE   # axle
            elif rho <= hub:
                value = colour  # hub
            elif rho <= tip:
                # Each blade is a petal, widest half-way out, swept with the radius.
                along = (rho - hub) / (tip - hub)
                half_width = 8.0 + 26.0 * math.sin(math.pi * min(along * 1.15, 1.0))
                sweep = 40.0 * along
                offset = (theta - sweep + 45.0) % 90.0 - 45.0
                if abs(offset) <= half_width:
                    value = colour
            row.append(value)
        pixels.append(row)
    return pixels


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "resources", "bitmaps")
    target = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else default)
    os.makedirs(target, exist_ok=True)
    for name, colour in LAMPS.items():
        write_bmp4(os.path.join(target, name + ".bmp"), lamp(colour))
    write_bmp4(os.path.join(target, "FAN_ON.bmp"), fan(BLUE))
    write_bmp4(os.path.join(target, "FAN_OFF.bmp"), fan(GREY))


if __name__ == "__main__":
    main()
