#!/usr/bin/env python3
"""A 131 x 64 picture of a fixed pattern as a calculator would send it, for
the transfer scenarios, written from the calculator's formats and nothing of
the editor's:
  make-grob.py text OUT     the ASCII transfer: "%%HP:" line, "GROB 131 64 ",
                            the digits (a row's pixels four to a digit, the
                            leftmost the lowest bit, rows padded to whole bytes)
  make-grob.py binary OUT   the binary transfer: "HPHP48-R" and the object's
                            nibbles (prolog 02B1E, length, height, width, rows),
                            low nibble of each byte first
  make-grob.py check PBM    exit 0 when the plain PBM (1 = ink) is the pattern"""
import sys

W, H = 131, 64
ROW_NIBBLES = 2 * ((W + 7) // 8)  # 34


def ink(x, y):
    return (x + 2 * y) % 7 == 0 or x == W - 1 or y == H - 1


def row_nibbles(y):
    out = []
    for n in range(ROW_NIBBLES):
        v = 0
        for bit in range(4):
            x = 4 * n + bit
            if x < W and ink(x, y):
                v |= 1 << bit
        out.append(v)
    return out


def field(value):  # 5 nibbles, low first
    return [(value >> (4 * i)) & 15 for i in range(5)]


def text():
    digits = "".join("%X" % v for y in range(H) for v in row_nibbles(y))
    return b"%%HP: T(3)A(R)F(.);\r\nGROB 131 64 " + digits.encode() + b"\r\n"


def binary():
    nibbles = field(0x02B1E) + field(15 + ROW_NIBBLES * H) + field(H) + field(W)
    for y in range(H):
        nibbles += row_nibbles(y)
    if len(nibbles) % 2:
        nibbles.append(0)
    body = bytes(nibbles[i] | (nibbles[i + 1] << 4) for i in range(0, len(nibbles), 2))
    return b"HPHP48-R" + body


def check(path):
    words = open(path).read().split()
    assert words[0] == "P1" and words[1:3] == [str(W), str(H)], "not a 131 x 64 plain PBM"
    bits = "".join(words[3:])
    wrong = [(x, y) for y in range(H) for x in range(W) if (bits[y * W + x] == "1") != ink(x, y)]
    if wrong:
        print("%s: %d pixels differ from the pattern, first at %s" % (path, len(wrong), wrong[0]))
        return 1
    return 0


kind, path = sys.argv[1], sys.argv[2]
if kind == "check":
    sys.exit(check(path))
with open(path, "wb") as f:
    f.write(text() if kind == "text" else binary())
