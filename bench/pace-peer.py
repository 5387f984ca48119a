#!/usr/bin/env python3
"""The calculator's end of a 9600-baud line, for the serial bench.

pace-peer.py: makes a pseudo-terminal and prints the path of its editor's end
on the first line. Then reads commands, one a line, on standard input:

  take PID RECORD   reads the 2188 bytes of a send from the editor (process
                    PID) and prints the send's wall time on the line, from
                    the paced line's RECORD (bench/line_pace.cpp), and the
                    editor's CPU seconds meanwhile.
  give PID          gives a whole stream to the editor at 960 bytes a second,
                    one byte every 1.04 ms, and prints the wall time until the
                    editor has read the last one and its CPU seconds meanwhile.
  quit

Every wait is bounded; a timeout prints "FAIL ..." and ends the peer.
"""
import fcntl
import os
import select
import struct
import sys
import termios
import time
import tty

BYTE_SECONDS = 10 / 9600
STREAM = 2188
PAUSES = 9 * 0.350


def cpu_seconds(pid):
    """The time all threads of PID have run on a CPU (schedstat, in ns)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/schedstat") as f:
            total += int(f.read().split()[0])
    return total / 1e9


def fail(what):
    print(f"FAIL {what}", flush=True)
    sys.exit(1)


def take(master, pid, record_path):
    got = bytearray()
    cpu0 = None
    deadline = time.monotonic() + 60
    while len(got) < STREAM:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([master], [], [], left)[0]:
            fail(f"the send stopped after {len(got)} bytes")
        got += os.read(master, 4096)
        if cpu0 is None:
            cpu0 = cpu_seconds(pid)
    time.sleep(0.01)  # the last byte comes off the line
    cpu1 = cpu_seconds(pid)
    with open(record_path, "rb") as f:
        count, first, last, pauses, gaps = struct.unpack("qqqqq", f.read(40))
    if not got.startswith(b"GROB 131 64 ") or count != STREAM:
        fail(f"the send was not a GROB stream ({count} bytes on the line)")
    wall = (last - first) / 1e9
    limit = STREAM * BYTE_SECONDS + PAUSES
    print(f"send: {wall:.3f} s on the line, {wall / limit:.4f} of the line limit {limit:.3f} s; "
          f"editor CPU {cpu1 - cpu0:.3f} s ({100 * (cpu1 - cpu0) / wall:.1f}% of the wall time); "
          f"line idle {pauses / 1e9:.3f} s in the pauses, {gaps / 1e9:.3f} s between bytes", flush=True)


def give(master, editor_end, pid):
    stream = b"GROB 131 64 " + b"0123456789ABCDEF" * (2176 // 16)
    cpu0 = cpu_seconds(pid)
    start = time.monotonic()
    sent = 0
    while sent < len(stream):
        due = min(len(stream), int((time.monotonic() - start) / BYTE_SECONDS) + 1)
        if due > sent:
            sent += os.write(master, stream[sent:due])
        next_at = start + sent * BYTE_SECONDS
        pause = next_at - time.monotonic()
        if pause > 0:
            time.sleep(pause)
    # The editor has read the stream when the line's input queue is empty.
    deadline = time.monotonic() + 30
    while struct.unpack("i", fcntl.ioctl(editor_end, termios.FIONREAD, b"\0" * 4))[0] > 0:
        if time.monotonic() > deadline:
            fail("the editor did not read the whole stream")
        time.sleep(0.0005)
    wall = time.monotonic() - start
    cpu1 = cpu_seconds(pid)
    limit = len(stream) * BYTE_SECONDS
    print(f"receive: {wall:.3f} s, {wall / limit:.4f} of the line limit {limit:.3f} s; "
          f"editor CPU {cpu1 - cpu0:.3f} s ({100 * (cpu1 - cpu0) / wall:.1f}% of the wall time)", flush=True)


def main():
    master, editor_end = os.openpty()
    tty.setraw(master)
    print(os.ttyname(editor_end), flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "take":
            take(master, int(words[1]), words[2])
        elif words[0] == "give":
            give(master, editor_end, int(words[1]))
        elif words[0] == "quit":
            break


if __name__ == "__main__":
    main()
