#!/usr/bin/env python3
"""link_bench.py BUILD_DIR: one picture by Kermit and by XModem over a line
modelled at 9600 baud (960 bytes a second each way), each beside C-Kermit
(Kermit) or lrzsz (XModem) doing the same file over the same line, and
beside the line floor of each run: the bytes its protocol must carry, counted
from the packets that crossed the line (each packet once, however often it
was resent; no NAK), at 960 bytes a second. The protocols wait for each
answer, so the two ways add up.

The receiving side starts first, as a user must start it, and the sender
HEAD_START seconds later; a receive is timed from the start of the receiver,
a send from the start of the sender. Prints the times, each against its
floor, ours against theirs, and our CPU time as a share of the transfer's
time. Judges nothing.

link_bench.py --relay PATH_A PATH_B BYTES_PER_S LOG is the line itself: a
paced relay that writes, when it ends (SIGTERM), every byte it carried, each
way, to LOG."""
import collections
import json
import os
import resource
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.join(HERE, "..", "tests", "link")
sys.path.insert(0, TESTS)
import grobref  # noqa: E402
import peers  # noqa: E402
import relay  # noqa: E402

RATE = 960
TIMEOUT = 120
HEAD_START = 0.3  # seconds between the receiver's start and the sender's
SOH, STX, EOT, ACK, NAK, CR = 0x01, 0x02, 0x04, 0x06, 0x15, 0x0D


def run_relay(path_a, path_b, rate, log):
    """The paced line (as tests/link/relay.py, without faults), recording."""
    ends = [relay.make_end(path_a), relay.make_end(path_b)]
    fds = [ends[0][0], ends[1][0]]
    queues = [collections.deque(), collections.deque()]
    free_at = [0.0, 0.0]
    carried = [bytearray(), bytearray()]  # written at end 0, at end 1
    running = [True]
    signal.signal(signal.SIGTERM, lambda *_: running.__setitem__(0, False))
    while running[0]:
        now = time.monotonic()
        due = [q[0][0] for q in queues if q]
        timeout = max(0.0, min(due) - now) if due else 0.5
        try:
            readable, _, _ = select.select(fds, [], [], min(timeout, 0.5))
        except InterruptedError:
            continue
        now = time.monotonic()
        for i, fd in enumerate(fds):
            if fd in readable:
                try:
                    data = os.read(fd, 4096)
                except OSError:
                    continue
                for b in data:
                    free_at[i] = max(now, free_at[i]) + 1.0 / rate
                    queues[i].append((free_at[i], b))
        for i, q in enumerate(queues):
            out = bytearray()
            while q and q[0][0] <= now:
                out.append(q.popleft()[1])
            if out:
                try:
                    os.write(fds[1 - i], bytes(out))
                    carried[i] += out
                except OSError:
                    pass
    with open(log, "w") as f:
        json.dump([list(carried[0]), list(carried[1])], f)
    for p in (path_a, path_b):
        if os.path.islink(p):
            os.unlink(p)


class Line:
    """Two device paths joined by the recording relay."""

    def __init__(self, work):
        self.a, self.b = os.path.join(work, "ttyA"), os.path.join(work, "ttyB")
        self.log = os.path.join(work, "carried.json")
        self.proc = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--relay", self.a, self.b,
                                      str(RATE), self.log], stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(self.a) and os.path.exists(self.b):
                break
            time.sleep(0.05)
        else:
            sys.exit("the line did not come up")
        time.sleep(0.2)

    def close(self):
        """Ends the relay; returns the bytes carried, written at a and at b."""
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            return b"", b""
        with open(self.log) as f:
            a, b = json.load(f)
        return bytes(a), bytes(b)


def kermit_floor(way):
    """Bytes of the Kermit packets of one way (SOH to the CR that ends it),
    each once: a packet equal to the one before it is its resend, and a NAK
    is no packet the protocol needs."""
    total, last, at = 0, None, way.find(bytes([SOH]))
    while at >= 0:
        end = way.find(bytes([CR]), at)
        if end < 0:
            break
        packet = way[at:end + 1]
        if len(packet) > 3 and packet[3:4] != b"N" and packet != last:
            total += len(packet)
        last = packet
        at = way.find(bytes([SOH]), end)
    return total


def xmodem_floor(data, answers):
    """Bytes an XModem transfer must carry: each block once (by its number),
    one EOT, and on the answering way the start, an ACK a block and the
    ACK of the EOT."""
    crc = answers[:1] == b"C"
    blocks, at = set(), 0
    while at < len(data):
        kind = data[at]
        size = {SOH: 128, STX: 1024}.get(kind)
        if size is None:
            at += 1
            continue
        length = 3 + size + (2 if crc else 1)
        blocks.add((data[at + 1], length))
        at += length
    return sum(length for _, length in blocks) + 1 + 1 + len(blocks) + 1


def floor_seconds(carried, xmodem):
    a, b = carried
    if not xmodem:
        return (kermit_floor(a) + kermit_floor(b)) / RATE
    data, answers = (a, b) if a.count(SOH) + a.count(STX) > b.count(SOH) + b.count(STX) else (b, a)
    return xmodem_floor(data, answers) / RATE


def ckermit(dev, commands):
    return peers.ckermit(dev, "set transfer mode manual, set file type binary, " + commands)


def start(cmd, cwd, xmodem_peer):
    if xmodem_peer:
        dev, program = cmd
        cmd = ["socat", dev + ",rawer,ixon=0,ixoff=0", "EXEC:" + program]
    return subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def run(work, mover, peer, receive, xmodem):
    """Runs mover (the side measured, on end a) and peer (on end b) over a
    fresh line, the receiver first; returns (seconds, cpu seconds of mover,
    its status, the floor's seconds)."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "peer"))
    line = Line(work)
    for folder in (work, os.path.join(work, "peer")):
        shutil.copy(os.path.join(work, "..", "ref.grb"), os.path.join(folder, "PIC"))
    peer_cmd = (line.b, peer) if isinstance(peer, str) else peer(line.b)
    if receive:  # ours receives: it starts first, the clock with it
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        started = time.monotonic()
        mover_proc = start(mover(line.a), work, False)
        time.sleep(HEAD_START)
        peer_proc = start(peer_cmd, os.path.join(work, "peer"), isinstance(peer, str))
    else:
        peer_proc = start(peer_cmd, os.path.join(work, "peer"), isinstance(peer, str))
        time.sleep(HEAD_START)
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        started = time.monotonic()
        mover_proc = start(mover(line.a), work, False)
    try:
        status = mover_proc.wait(TIMEOUT)
    except subprocess.TimeoutExpired:
        mover_proc.kill()
        status = mover_proc.wait()
    seconds = time.monotonic() - started
    after = resource.getrusage(resource.RUSAGE_CHILDREN)  # the mover alone has ended and been waited for
    try:
        peer_proc.wait(20)
    except subprocess.TimeoutExpired:
        peer_proc.kill()
        peer_proc.wait()
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return seconds, cpu, status, floor_seconds(line.close(), xmodem)


def main():
    build = os.path.abspath(sys.argv[1])
    link = os.path.join(build, "telmix-link")
    convert = os.path.join(build, "telmix-convert")
    work = tempfile.mkdtemp(prefix="telmix-link-bench-")
    picture = os.path.join(work, "in.pgm")
    grobref.write_test_picture(picture)
    subprocess.run([convert, picture, os.path.join(work, "ref.grb")], check=True)
    kreceive = lambda dev: ckermit(dev, "receive")  # noqa: E731
    ksend = lambda dev: ckermit(dev, "send PIC")  # noqa: E731
    xsocat = lambda program: lambda d: ["socat", d + ",rawer,ixon=0,ixoff=0", "EXEC:" + program]  # noqa: E731
    # name, ours, its peer, theirs, their peer, a receive, XModem
    cases = [
        ("Kermit send", lambda d: [link, "send", picture, "--port", d], kreceive, ksend, kreceive, False, False),
        ("Kermit receive", lambda d: [link, "receive", "out.grb", "--port", d, "--wait", "30"], ksend,
         kreceive, ksend, True, False),
        ("XModem send", lambda d: [link, "send", picture, "--port", d, "--protocol", "xmodem"], "rx -X -b -q got",
         xsocat("sx -X -b -q PIC"), "rx -X -b -q got", False, True),
        ("XModem receive", lambda d: [link, "receive", "out.grb", "--port", d, "--protocol", "xmodem", "--wait", "30"],
         "sx -X -b -q PIC", xsocat("rx -X -b -q got"), "sx -X -b -q PIC", True, True),
    ]
    print("the receiver starts first, the sender %.1f s later; a receive is timed from its receiver's start"
          % HEAD_START)
    print("%-15s %8s %8s %6s  %8s %8s %6s  %6s %8s" % ("transfer", "telmix s", "floor s", "ratio", "theirs s",
                                                     "floor s", "ratio", "ours/", "our CPU"))
    print("%-15s %8s %8s %6s  %8s %8s %6s  %6s" % ("", "", "", "", "", "", "", "theirs"))
    for name, ours, peer, theirs, their_peer, receive, xmodem in cases:
        t1, cpu, s1, f1 = run(os.path.join(work, "ours"), ours, peer, receive, xmodem)
        t2, _, s2, f2 = run(os.path.join(work, "theirs"), theirs, their_peer, receive, xmodem)
        note = "" if s1 == 0 and s2 == 0 else "  (status %d / %d)" % (s1, s2)
        print("%-15s %8.2f %8.2f %6.2f  %8.2f %8.2f %6.2f  %6.2f %7.1f%%%s" % (
            name, t1, f1, t1 / f1 if f1 else 0, t2, f2, t2 / f2 if f2 else 0, t1 / t2, 100 * cpu / t1, note))
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) == 6 and sys.argv[1] == "--relay":
        run_relay(sys.argv[2], sys.argv[3], float(sys.argv[4]), sys.argv[5])
    else:
        main()
