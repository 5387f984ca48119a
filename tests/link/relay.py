#!/usr/bin/env python3
"""A paced serial line between two pseudo-terminals, for the link tests.

Usage: relay.py PATH_A PATH_B BYTES_PER_S SEED FAULT_RATE

Makes two pseudo-terminals and links their devices to PATH_A and PATH_B.
Every byte takes 1 / BYTES_PER_S seconds on its way, each direction on its
own, as on a real line; bare pseudo-terminals have no line time and would
hide a timeout fault. With FAULT_RATE N > 0, one byte in N (seeded) is
dropped or has bits flipped. Each direction draws from a generator of its
own, so that which of its bytes are hit depends on the seed and their order
alone, not on how the two directions' bytes happen to interleave.
"""
import collections
import os
import random
import select
import signal
import sys
import time
import tty


def make_end(path):
    master, slave = os.openpty()
    tty.setraw(slave)
    os.set_blocking(master, False)
    if os.path.lexists(path):
        os.unlink(path)
    os.symlink(os.ttyname(slave), path)
    # The slave stays open here, so the master never reads EIO when a
    # program closes its end between two transfers.
    return master, slave


def main():
    path_a, path_b, rate, seed, faults = sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
    rngs = [random.Random("%d:%d" % (seed, i)) for i in range(2)]
    ends = [make_end(path_a), make_end(path_b)]
    fds = [ends[0][0], ends[1][0]]
    queues = [collections.deque(), collections.deque()]  # bytes on their way to end 1, end 0
    free_at = [0.0, 0.0]
    running = True

    def stop(*_):
        nonlocal running
        running = False

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    while running:
        now = time.monotonic()
        due = [q[0][0] for q in queues if q]
        timeout = max(0.0, min(due) - now) if due else 0.5
        try:
            readable, _, _ = select.select(fds, [], [], min(timeout, 0.5))
        except InterruptedError:
            continue
        now = time.monotonic()
        for i, fd in enumerate(fds):
            if fd not in readable:
                continue
            try:
                data = os.read(fd, 4096)
            except (BlockingIOError, OSError):
                continue
            for b in data:
                at = max(now, free_at[i]) + 1.0 / rate
                free_at[i] = at
                rng = rngs[i]
                if faults and rng.randrange(faults) == 0:
                    if rng.random() < 0.5:
                        continue  # dropped
                    b ^= rng.randrange(1, 256)
                queues[i].append((at, b))
        for i, q in enumerate(queues):
            out = bytearray()
            while q and q[0][0] <= now:
                out.append(q.popleft()[1])
            if out:
                try:
                    os.write(fds[1 - i], bytes(out))
                except (BlockingIOError, OSError):
                    pass  # nobody reads that end: the line loses it
    for p in (path_a, path_b):
        if os.path.islink(p):
            os.unlink(p)


if __name__ == "__main__":
    main()
