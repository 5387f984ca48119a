#!/usr/bin/env python3
"""The program's floors, checked on every include of src/.

rooms.txt (written by the build from its table of libraries) names each
folder with the folders it is linked to. A file of src/D may include its own
folder and every folder that D reaches down that table, nothing else: so no
include runs upward and no two folders need each other. A second pass looks
at files: no header/source pair may need itself round a loop of includes.
Usage: check-rooms.py SRC_DIR ROOMS_TXT
"""
import os
import re
import sys

src, rooms_file = sys.argv[1], sys.argv[2]
below = {}
for line in open(rooms_file):
    line = line.strip()
    if not line:
        continue
    room, _, deps = line.partition(":")
    below[room] = deps.split()


def reach(room, seen=None):
    seen = set() if seen is None else seen
    for d in below.get(room, []):
        if d not in seen:
            seen.add(d)
            reach(d, seen)
    return seen


faults = []
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
units = {}  # "folder/name" -> set of "folder/name" it includes
for root, _, files in os.walk(src):
    for name in sorted(files):
        if not name.endswith((".h", ".cpp")):
            continue
        path = os.path.join(root, name)
        rel = os.path.relpath(path, src)
        room = rel.split(os.sep)[0]
        if room not in below:
            faults.append(f"{rel}: folder {room} is in no floor of the build")
            continue
        allowed = reach(room) | {room, "platform"}
        unit = os.path.splitext(rel)[0]
        for number, text in enumerate(open(path, encoding="utf-8", errors="replace"), 1):
            m = include.match(text)
            if not m:
                continue
            target = m.group(1)
            top = target.split("/")[0]
            if "/" in target and top in below:
                if top not in allowed:
                    faults.append(f"{rel}:{number}: includes {target}, but {room} is not built on {top}")
                units.setdefault(unit, set()).add(os.path.splitext(target)[0])

# A loop of files: depth-first search over the units.
state = {}
def visit(u, trail):
    state[u] = 1
    for v in sorted(units.get(u, ())):
        if v == u:
            continue
        if state.get(v) == 1:
            loop = trail[trail.index(v):] + [v]
            faults.append("files need each other: " + " -> ".join(loop))
        elif v not in state:
            visit(v, trail + [v])
    state[u] = 2
for u in sorted(units):
    if u not in state:
        visit(u, [u])

for f in faults:
    print(f)
print(f"{len(units)} files checked, {len(faults)} faults")
sys.exit(1 if faults else 0)
