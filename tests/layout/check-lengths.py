#!/usr/bin/env python3
"""Every function body in src/ stays within a screen of text (80 lines).

A body is found the plain way the house writes code: a line that ends with
"{" at the left margin or after a function's closing ")" (or "const",
"override"), not an if/for/while/switch/else/do, a namespace, a class, a struct,
an enum, a lambda or an initialiser list, and its matching "}" counted by
braces outside strings, characters and comments.
"""
import re
import sys
from pathlib import Path

LIMIT = 80
NOT_FUNCTION = re.compile(
    r"^\s*(if|for|while|switch|else|do|namespace|class|struct|enum|union|try|catch|case|default)\b"
    r"|\bnamespace\b|=\s*\{$|\[[^\]]*\]\s*\([^)]*\)[^{]*\{$|^\s*\{$|\breturn\b|\bconstexpr\b.*=|,\s*\{$")
OPENS_BODY = re.compile(r"\)\s*(const\s*)?(override\s*)?(noexcept\s*)?(->\s*[\w:<>]+\s*)?\{\s*(//.*)?$")


def strip(line, in_comment):
    """The line without strings, characters and comments; and whether a /* is still open."""
    out, i = [], 0
    while i < len(line):
        if in_comment:
            end = line.find("*/", i)
            if end < 0:
                return "".join(out), True
            i, in_comment = end + 2, False
        elif line.startswith("//", i):
            break
        elif line.startswith("/*", i):
            in_comment, i = True, i + 2
        elif line[i] in "\"'":
            quote, i = line[i], i + 1
            while i < len(line) and line[i] != quote:
                i += 2 if line[i] == "\\" else 1
            i += 1
        else:
            out.append(line[i])
            i += 1
    return "".join(out), in_comment


def long_functions(path):
    lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
    found, in_comment, depth, start, name = [], False, 0, None, ""
    for number, raw in enumerate(lines, 1):
        code, in_comment = strip(raw, in_comment)
        if start is None and OPENS_BODY.search(code.rstrip()) and not NOT_FUNCTION.search(code.strip()):
            start, depth, name = number, 0, raw.strip()
        if start is not None:
            depth += code.count("{") - code.count("}")
            if depth <= 0:
                if number - start + 1 > LIMIT:
                    found.append((number - start + 1, start, name))
                start = None
    return found


def main():
    root = Path(sys.argv[1])
    bad = []
    for path in sorted(root.rglob("*.cpp")) + sorted(root.rglob("*.h")):
        for length, line, name in long_functions(path):
            bad.append(f"{path.relative_to(root)}:{line}: {length} lines: {name}")
    for entry in bad:
        print(entry)
    if bad:
        print(f"{len(bad)} function(s) over {LIMIT} lines: split each where a step has a name")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
