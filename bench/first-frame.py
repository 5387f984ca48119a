#!/usr/bin/env python3
"""first-frame.py OUT PROGRAM [ARGS...]: runs PROGRAM in this process (its
process id is this one's) and writes to OUT the milliseconds from its start to
the first frame drawn into a window it opens on $DISPLAY.

A watcher process selects the creation of top-level windows on the display
and asks the X server's DAMAGE extension to report the first drawing into
each; a window of the editor has no background, so nothing is drawn into it
before its first frame. The watcher gives up after 20 s (OUT then says
"none").
"""
import ctypes
import os
import select
import sys
import time

CREATE_NOTIFY = 16
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
DAMAGE_REPORT_NON_EMPTY = 3
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_errors = None  # kept alive while X may call it


def watch(ready_w, start_r, out):
    x11 = ctypes.CDLL("libX11.so.6")
    damage = ctypes.CDLL("libXdamage.so.1")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
    damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                             ctypes.POINTER(ctypes.c_int)]
    damage.XDamageCreate.restype = ctypes.c_ulong
    damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]

    # A window may be gone before its damage is asked for: not an error here.
    global ignore_errors
    ignore_errors = ERROR_HANDLER(lambda display, error: 0)
    x11.XSetErrorHandler(ignore_errors)
    display = x11.XOpenDisplay(None)
    event_base, error_base = ctypes.c_int(), ctypes.c_int()
    if not display or not damage.XDamageQueryExtension(display, ctypes.byref(event_base),
                                                       ctypes.byref(error_base)):
        os.write(ready_w, b"x")
        return "none"
    root = x11.XDefaultRootWindow(display)
    x11.XSelectInput(display, root, SUBSTRUCTURE_NOTIFY_MASK)
    x11.XSync(display, 0)
    os.write(ready_w, b"r")
    start = float(os.read(start_r, 64).decode())
    event = (ctypes.c_long * 24)()
    deadline = time.monotonic() + 20
    fd = x11.XConnectionNumber(display)
    while time.monotonic() < deadline:
        if not x11.XPending(display):
            select.select([fd], [], [], 0.1)
            continue
        x11.XNextEvent(display, event)
        kind = event[0] & 0xFFFFFFFF
        if kind == CREATE_NOTIFY and event[4] == root:  # parent, window
            damage.XDamageCreate(display, event[5], DAMAGE_REPORT_NON_EMPTY)
        elif kind == event_base.value:  # XDamageNotify
            return f"{1000 * (time.monotonic() - start):.1f}"
    return "none"


def main():
    if len(sys.argv) < 3:
        print("usage: first-frame.py OUT PROGRAM [ARGS...]", file=sys.stderr)
        sys.exit(2)
    out, program = sys.argv[1], sys.argv[2:]
    ready_r, ready_w = os.pipe()
    start_r, start_w = os.pipe()
    child = os.fork()
    if child == 0:
        # The watcher runs in a grandchild, so the program leaves no zombie.
        if os.fork() == 0:
            os.close(ready_r)
            os.close(start_w)
            result = watch(ready_w, start_r, out)
            with open(out, "w") as f:
                f.write(result + "\n")
        os._exit(0)
    os.waitpid(child, 0)
    os.close(ready_w)
    os.close(start_r)
    os.read(ready_r, 1)
    os.close(ready_r)
    os.write(start_w, f"{time.monotonic():.6f}".encode())
    os.close(start_w)
    os.execvp(program[0], program)


if __name__ == "__main__":
    main()
