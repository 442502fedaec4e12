#!/usr/bin/env python3
"""Draws the program's tray icons and the maker's logo into a folder, at build time.

icon128.ico  red tile with a white glyph (active; the application icon)
icon136.ico  the same tile in grey (idle)
icon137.ico  the red tile with a yellow round badge carrying a red bar (locked, no controller)
icon138.ico  the same image as 137 (locked while mapping was active)
logo140.bmp  71 x 34 pixels, 256 colours: the maker's logo

Usage: make_images.py OUTPUT_FOLDER
"""
import os
import struct
import sys

SIZE = 48
RED = (0xC8, 0x1E, 0x1E)
GREY = (0x80, 0x80, 0x80)
WHITE = (0xFF, 0xFF, 0xFF)
YELLOW = (0xFF, 0xD2, 0x00)


def tile_pixel(x, y, colour):
    """The rounded tile with a white handwheel glyph: a ring and a handle."""
    corner = 6
    cx = min(x, SIZE - 1 - x)
    cy = min(y, SIZE - 1 - y)
    if cx < corner and cy < corner and (corner - cx) ** 2 + (corner - cy) ** 2 > corner ** 2:
        return None
    dx, dy = x - 23.5, y - 23.5
    r2 = dx * dx + dy * dy
    if 10 ** 2 <= r2 <= 14 ** 2 or r2 <= 3 ** 2:
        return WHITE
    if abs(dy) <= 1.5 and 14 <= dx <= 20:
        return WHITE
    return colour


def badge_pixel(x, y):
    """The yellow round badge with a red bar, bottom right."""
    dx, dy = x - 35.5, y - 35.5
    if dx * dx + dy * dy <= 11 ** 2:
        if abs(dy) <= 2.5 and abs(dx) <= 7:
            return RED
        return YELLOW
    return None


def icon_pixels(colour, badge):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            p = badge_pixel(x, y) if badge else None
            if p is None:
                p = tile_pixel(x, y, colour)
            row.append(p)
        rows.append(row)
    return rows


def ico(rows):
    """One 48x48 32-bit image in an icon file (bottom-up BGRA, an AND mask of zeros)."""
    pixels = bytearray()
    for row in reversed(rows):
        for p in row:
            if p is None:
                pixels += bytes((0, 0, 0, 0))
            else:
                pixels += bytes((p[2], p[1], p[0], 0xFF))
    mask = bytes(((SIZE + 31) // 32 * 4) * SIZE)
    header = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE * 2, 1, 32, 0, len(pixels) + len(mask),
                         0, 0, 0, 0)
    image = header + bytes(pixels) + mask
    directory = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def logo():
    """71x34, 8 bits a pixel with a 256-colour palette: a red bar and grey stripes."""
    width, height = 71, 34
    palette = [(0xFF, 0xFF, 0xFF), RED, (0x40, 0x40, 0x40)] + [(0, 0, 0)] * 253
    stride = (width + 3) // 4 * 4
    rows = bytearray()
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            if 4 <= y <= 12 and 4 <= x <= 66:
                row.append(1)
            elif y >= 16 and (y - 16) % 5 < 2 and 4 <= x <= 66 - (y - 16) * 2:
                row.append(2)
            else:
                row.append(0)
        rows += row + bytes(stride - width)
    table = b''.join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 8, 0, len(rows), 2835, 2835, 256,
                       0)
    offset = 14 + len(info) + len(table)
    head = struct.pack('<2sIHHI', b'BM', offset + len(rows), 0, 0, offset)
    return head + info + table + bytes(rows)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    locked = ico(icon_pixels(RED, True))
    files = {
        'icon128.ico': ico(icon_pixels(RED, False)),
        'icon136.ico': ico(icon_pixels(GREY, False)),
        'icon137.ico': locked,
        'icon138.ico': locked,
        'logo140.bmp': logo(),
    }
    for name, data in files.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
