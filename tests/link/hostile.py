#!/usr/bin/env python3
"""telmix-link against hostile and broken peers of our own, over a socat
pseudo-terminal pair, and its start line, waits and terminal settings.

Usage: hostile.py TELMIX_LINK WORKDIR CASE

Each peer is a few lines of Kermit or XModem written here from the
protocols' descriptions; every process runs with a timeout. The floods are
measured: telmix-link's peak RSS (ru_maxrss) must stay bounded and the
receive must end by itself.
"""
import os
import pty
import resource
import select
import subprocess
import sys
import termios
import threading
import time

TIMEOUT = 60
# The RSS a flood may bring telmix-link to: its 8 MB limit, the vector's
# growth and the sanitizers' own memory, far below what a flood reached
# before the limit (2.4 GB in 60 s).
MAX_RSS_KB = 250 * 1024


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def tochar(n):
    return n + 32


def packet(ptype, seq, data=b""):
    body = bytes([tochar(len(data) + 3), tochar(seq & 63), ord(ptype)]) + data
    s = sum(body)
    return b"\x01" + body + bytes([tochar((s + ((s & 192) >> 6)) & 63)]) + b"\r"


class Line:
    def __init__(self, work):
        self.a = os.path.join(work, "ttyA")
        self.b = os.path.join(work, "ttyB")
        self.proc = subprocess.Popen(["socat", "pty,raw,echo=0,link=" + self.a, "pty,raw,echo=0,link=" + self.b],
                                     stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(self.a) and os.path.exists(self.b):
                break
            time.sleep(0.05)
        else:
            fail("the line did not come up")
        time.sleep(0.2)
        self.fd = os.open(self.b, os.O_RDWR | os.O_NOCTTY)
        self.buf = b""

    def read_packet(self, timeout):
        """The next packet's (type, data) from telmix-link, or None."""
        end = time.time() + timeout
        while True:
            start = self.buf.find(b"\x01")
            if start >= 0 and len(self.buf) > start + 2:
                n = self.buf[start + 1] - 32
                if len(self.buf) >= start + 2 + n:
                    p = self.buf[start:start + 2 + n]
                    self.buf = self.buf[start + 2 + n:]
                    return chr(p[3]), p[4:-1]
            left = end - time.time()
            if left <= 0:
                return None
            r, _, _ = select.select([self.fd], [], [], left)
            if r:
                try:
                    self.buf += os.read(self.fd, 4096)
                except OSError:
                    return None

    def write(self, data):
        os.write(self.fd, data)

    def close(self):
        os.close(self.fd)
        self.proc.terminate()
        self.proc.wait(5)


def run_link(args, cwd):
    """telmix-link started now, its output read by finish."""
    return subprocess.Popen(args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def finish(proc):
    try:
        out, err = proc.communicate(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        proc.kill()
        fail("telmix-link did not end by itself")
    return proc.returncode, out.decode(errors="replace"), (err or b"").decode(errors="replace")


def peak_rss_kb():
    """The largest RSS of any child that ended (telmix-link; socat is smaller)."""
    return resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss


def kermit_sender(line, packets, stop):
    """Sends each packet after the answer to the one before; ends at an E."""
    for p in packets():
        if stop.is_set():
            return
        line.write(p)
        got = line.read_packet(10)
        if got is None or got[0] == "E":
            stop.set()
            return


def receive_case(link, work, line, packets, want_status, want_words, out_before=None):
    out = os.path.join(work, "OUT.grb")
    if out_before is not None:
        open(out, "wb").write(out_before)
    proc = run_link([link, "receive", out, "--port", line.a, "--wait", "20"], work)
    time.sleep(0.5)
    stop = threading.Event()
    peer = threading.Thread(target=kermit_sender, args=(line, packets, stop))
    peer.start()
    status, stdout, stderr = finish(proc)
    stop.set()
    peer.join(15)
    rss = peak_rss_kb()
    print("telmix-link:", stdout.strip(), "|", stderr.strip()[-300:], "| peak RSS %d KB" % rss)
    ok = status == want_status and want_words in stdout + stderr and rss < MAX_RSS_KB
    if "\x1b" in stdout + stderr:
        print("an escape sequence reached the terminal")
        ok = False
    if out_before is not None and open(out, "rb").read() != out_before:
        print("OUT was replaced")
        ok = False
    if out_before is None and want_status != 0 and os.path.exists(out):
        print("OUT was written")
        ok = False
    return ok


def opening(repeats=b" "):
    yield packet("S", 0, b"~( @-#N1" + repeats)
    yield packet("F", 1, b"BIG")


def flood(data):
    def packets():
        yield from opening(b"~")
        seq = 2
        while True:
            yield packet("D", seq, data)
            seq += 1
    return packets


def repeat_count_flood(link, work, line):
    # 30 groups of count byte 255 (a count of 223): refused at once.
    return receive_case(link, work, line, flood(b"~\xffA" * 30), 1, "a repeat count past 94")


def repeat_flood_to_the_limit(link, work, line):
    # Counts of 94, 2820 bytes a packet, without end: stopped at 8 MB.
    return receive_case(link, work, line, flood(b"~~A" * 30), 1,
                        "more than 8388608 bytes, the most taken: nothing kept")


def empty_file(link, work, line):
    def packets():
        yield from opening()
        yield packet("Z", 2)
        yield packet("B", 3)
    return receive_case(link, work, line, packets, 1, "empty file (0 bytes)", out_before=b"kept as it was\n")


def qbin_is_qctl(link, work, line):
    def packets():
        yield packet("S", 0, b"~( @-##1 ")
        yield packet("F", 1, b"BIG")
    return receive_case(link, work, line, packets, 1, "8th-bit prefix is its control prefix")


def hostile_text(link, work, line):
    def packets():
        yield packet("S", 0, b"~( @-#N1~")
        yield packet("F", 1, b"\x1b]0;owned\x07BIG")
        yield packet("E", 2, b"\x1b[2J\x1b]0;title\x07~~Z")
    return receive_case(link, work, line, packets, 1, "The calculator says: \\x1b[2J\\x1b]0;title\\x07ZZZ")


def xmodem_block_flood(link, work, line):
    out = os.path.join(work, "OUT.grb")
    proc = run_link([link, "receive", out, "--port", line.a, "--protocol", "xmodem", "--wait", "20",
                     "--max-size", "1000000"], work)
    stop = threading.Event()

    def blocks():
        n = 1
        data = bytes(range(128))
        s = sum(data) & 0xFF
        while not stop.is_set():
            line.write(bytes([1, n & 255, 255 - (n & 255)]) + data + bytes([s]))
            n += 1
            r, _, _ = select.select([line.fd], [], [], 2)
            if r:
                try:
                    os.read(line.fd, 64)
                except OSError:
                    return
    # The sender starts on the first start character, whichever it is.
    line.read_packet(0)
    time.sleep(0.3)
    peer = threading.Thread(target=blocks)
    peer.start()
    status, stdout, stderr = finish(proc)
    stop.set()
    peer.join(15)
    rss = peak_rss_kb()
    print("telmix-link:", stdout.strip(), "|", stderr.strip()[-200:], "| peak RSS %d KB" % rss)
    return status == 1 and "more than 1000000 bytes" in stderr and not os.path.exists(out) and rss < MAX_RSS_KB


def start_line_and_wait(link, work, line):
    """On a terminal the wait is redrawn in place; elsewhere a plain line."""
    ok = True
    for on_tty in (True, False):
        out = os.path.join(work, "OUT.grb")
        if on_tty:
            master, slave = pty.openpty()
            proc = subprocess.Popen([link, "receive", out, "--port", line.a, "--wait", "3"], cwd=work,
                                    stdout=subprocess.PIPE, stderr=slave)
            os.close(slave)
            seen = b""
            while True:
                r, _, _ = select.select([master], [], [], TIMEOUT)
                if not r:
                    break
                try:
                    chunk = os.read(master, 4096)
                except OSError:
                    break
                if not chunk:
                    break
                seen += chunk
            os.close(master)
            proc.wait(TIMEOUT)
            err = seen.decode(errors="replace")
            wait_words = "\rwaiting for the calculator: 2 s"
        else:
            proc = subprocess.Popen([link, "receive", out, "--port", line.a, "--wait", "3"], cwd=work,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            _, e = proc.communicate(timeout=TIMEOUT)
            err = e.decode(errors="replace")
            wait_words = "\ntelmix-link: waiting for the calculator: 2 s\n"
        print(repr(err))
        ok = ok and proc.returncode == 1
        ok = ok and err.startswith("telmix-link: Kermit (default) on %s (--port) at 9600 baud" % line.a)
        ok = ok and wait_words in err and "telmix-link: Kermit: Nothing came from the calculator" in err
    return ok


def line_settings_restored(link, work, line):
    """The line's terminal settings after a transfer are those before it."""
    fd = os.open(line.a, os.O_RDWR | os.O_NOCTTY)
    attrs = termios.tcgetattr(fd)
    attrs[3] |= termios.ECHO | termios.ICANON  # a line as a shell would leave it
    termios.tcsetattr(fd, termios.TCSANOW, attrs)
    before = termios.tcgetattr(fd)
    proc = subprocess.Popen([link, "receive", os.path.join(work, "OUT.grb"), "--port", line.a, "--wait", "1"],
                            cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    proc.communicate(timeout=TIMEOUT)
    after = termios.tcgetattr(fd)
    os.close(fd)
    print("before", before[:4], "after", after[:4])
    return proc.returncode == 1 and after == before


CASES = {
    "repeat_count_flood": repeat_count_flood,
    "repeat_flood_to_the_limit": repeat_flood_to_the_limit,
    "xmodem_block_flood": xmodem_block_flood,
    "empty_file": empty_file,
    "qbin_is_qctl": qbin_is_qctl,
    "hostile_text": hostile_text,
    "start_line_and_wait": start_line_and_wait,
    "line_settings_restored": line_settings_restored,
}


def main():
    link, work, case = sys.argv[1:4]
    subprocess.run(["rm", "-rf", work])
    os.makedirs(work)
    os.environ["XDG_CONFIG_HOME"] = os.path.join(work, "config")
    for v in ("TELMIX_COM1", "TELMIX_COM2"):
        os.environ.pop(v, None)
    line = Line(work)
    try:
        ok = CASES[case](link, work, line)
    finally:
        line.close()
    if not ok:
        fail(case)
    print("ok", case)


if __name__ == "__main__":
    main()
