#!/usr/bin/env python3
"""xwd_pixel.py FILE X Y [X Y ...]: prints "R G B" (0-255) of each pixel of an
X window dump (ZPixmap, 24 or 32 bits a pixel), one line a pixel."""
import struct
import sys


def channel(value, mask):
    if mask == 0:
        return 0
    shift = (mask & -mask).bit_length() - 1
    top = mask >> shift
    return ((value & mask) >> shift) * 255 // top


def main():
    if len(sys.argv) < 4 or len(sys.argv) % 2 != 0:
        sys.exit("usage: xwd_pixel.py FILE X Y [X Y ...]")
    data = open(sys.argv[1], "rb").read()
    fields = struct.unpack(">25I", data[:100])
    (header_size, _version, pixmap_format, _depth, width, height, _xoffset, byte_order,
     _unit, _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual,
     red_mask, green_mask, blue_mask, _bits_rgb, _entries, ncolors) = fields[:20]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        sys.exit("xwd_pixel.py: only ZPixmap dumps of 24 or 32 bits a pixel are read")
    start = header_size + 12 * ncolors
    size = bits_per_pixel // 8
    order = "big" if byte_order == 1 else "little"
    coords = list(map(int, sys.argv[2:]))
    for x, y in zip(coords[::2], coords[1::2]):
        if not (0 <= x < width and 0 <= y < height):
            sys.exit(f"xwd_pixel.py: ({x}, {y}) is outside the {width} x {height} dump")
        at = start + y * bytes_per_line + x * size
        value = int.from_bytes(data[at:at + size], order)
        print(channel(value, red_mask), channel(value, green_mask), channel(value, blue_mask))


main()
