#!/usr/bin/env python3
"""xwd_same.py FILE1 FILE2 X Y W H: the number of pixels of the W x H area at
(X, Y) that differ between two X window dumps (ZPixmap, 24 or 32 bits a
pixel, of the same screen): 0 when two ways of presenting a frame show it
pixel for pixel alike."""
import struct
import sys


def load(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, pixmap_format, width, height = fields[0], fields[2], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        sys.exit("xwd_same.py: only ZPixmap dumps of 24 or 32 bits a pixel are read")
    size = bits_per_pixel // 8
    order = "big" if byte_order == 1 else "little"
    start = header_size + 12 * ncolors

    def pixel(x, y):
        at = start + y * bytes_per_line + x * size
        return int.from_bytes(data[at:at + size], order) & 0xFFFFFF

    return width, height, pixel


def main():
    if len(sys.argv) != 7:
        sys.exit("usage: xwd_same.py FILE1 FILE2 X Y W H")
    (w1, h1, first), (w2, h2, second) = load(sys.argv[1]), load(sys.argv[2])
    left, top, w, h = map(int, sys.argv[3:])
    if left < 0 or top < 0 or left + w > min(w1, w2) or top + h > min(h1, h2):
        sys.exit("xwd_same.py: the area is outside the dumps")
    print(sum(first(x, y) != second(x, y) for y in range(top, top + h) for x in range(left, left + w)))


main()
