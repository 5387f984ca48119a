#!/usr/bin/env python3
"""xwd_crisp.py FILE X Y W H FACTOR: of the W x H area at (X, Y) of an X window
dump (ZPixmap, 24 or 32 bits a pixel), prints the number of pixels that differ
from the top left pixel of their FACTOR x FACTOR block, and then the number
of colours in the area. A picture scaled up by FACTOR, pixel for pixel, has
no such pixel; one scaled up with a filter (blurred) has many, and colours
between its own."""
import struct
import sys


def main():
    if len(sys.argv) != 7:
        sys.exit("usage: xwd_crisp.py FILE X Y W H FACTOR")
    data = open(sys.argv[1], "rb").read()
    fields = struct.unpack(">25I", data[:100])
    (header_size, _version, pixmap_format, _depth, width, height, _xoffset, byte_order,
     _unit, _bit_order, _pad, bits_per_pixel, bytes_per_line) = fields[:13]
    ncolors = fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        sys.exit("xwd_crisp.py: only ZPixmap dumps of 24 or 32 bits a pixel are read")
    left, top, w, h, factor = map(int, sys.argv[2:])
    if left < 0 or top < 0 or left + w > width or top + h > height or factor < 1:
        sys.exit(f"xwd_crisp.py: the area is outside the {width} x {height} dump")
    start = header_size + 12 * ncolors
    size = bits_per_pixel // 8
    order = "big" if byte_order == 1 else "little"

    def pixel(x, y):
        at = start + y * bytes_per_line + x * size
        return int.from_bytes(data[at:at + size], order) & 0xFFFFFF

    odd = 0
    colours = set()
    for y in range(top, top + h):
        block_y = top + (y - top) // factor * factor
        for x in range(left, left + w):
            value = pixel(x, y)
            colours.add(value)
            if value != pixel(left + (x - left) // factor * factor, block_y):
                odd += 1
    print(odd, len(colours))


main()
