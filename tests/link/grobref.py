"""Independent expectations for the link tests: a test picture, and the
binary object and picture of a GROB text computed here from the text."""
import re


def write_test_picture(path):
    """A 131 x 64 grey picture with edges, stripes and every level."""
    w, h = 131, 64
    rows = []
    for y in range(h):
        rows.append(bytes(((x * 7 + y * 13) % 256) if (x // 8 + y // 8) % 2 else (255 if x % 3 else 0)
                          for x in range(w)))
    with open(path, "wb") as f:
        f.write(b"P5\n%d %d\n255\n" % (w, h) + b"".join(rows))


def text_digits(text):
    """(width, height, the pixel digits) of a GROB text, any line ends."""
    m = re.search(rb"GROB\s+(\d+)\s+(\d+)\s+", text)
    w, h = int(m.group(1)), int(m.group(2))
    count = 2 * ((w + 7) // 8) * h
    digits = re.sub(rb"\s", b"", text[m.end():])[:count]
    return w, h, digits


def binary_from_text(text, rom=b"R"):
    """The HPHP48- object: prolog 02B1E, length, height, width (five
    nibbles each, low first), the rows' nibbles, two a byte, low first."""
    w, h, digits = text_digits(text)
    nibbles = []
    for value in (0x02B1E, 15 + len(digits), h, w):
        nibbles += [(value >> (4 * k)) & 15 for k in range(5)]
    # The pixels past the width are padding: clear in the object (the text
    # form of S sets the one of column 131).
    row = 2 * ((w + 7) // 8)
    for i, d in enumerate(digits):
        v = int(chr(d), 16)
        for k in range(4):
            if (i % row) * 4 + k >= w:
                v &= ~(1 << k)
        nibbles.append(v)
    if len(nibbles) % 2:
        nibbles.append(0)
    return b"HPHP48-" + rom + bytes(nibbles[i] | nibbles[i + 1] << 4 for i in range(0, len(nibbles), 2))


def same_text_picture(a, b):
    try:
        return text_digits(a) == text_digits(b)
    except (AttributeError, ValueError):
        return False
