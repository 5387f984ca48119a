#!/usr/bin/env python3
"""Records real transfers as seeds of the protocol fuzz drivers.

Usage: record-seeds.py TELMIX_LINK TELMIX_CONVERT [OUT]   (OUT: tests/fuzz/seeds)

How the committed seeds were made: `python3 tests/fuzz/record-seeds.py
build-test/telmix-link build-test/telmix-convert`, with Debian 12's
gkermit 2.01, C-Kermit 10.0 Beta.08 (ckermit 402~beta08) and lrzsz 0.12.21. Each case runs telmix-link on one
pseudo-terminal and a real peer on another end (a second pseudo-terminal
for the Kermits, pipes for lrzsz, which on a pseudo-terminal of its own
loses its last ACK), joined here by a relay that keeps every byte the peer
put on the line towards telmix-link. The file sent either way is the test
picture of the link tests (tests/link/grobref.py) as the GROB text
telmix-convert writes, or as the binary object built from that text. A
recording counts only when the transfer went through: telmix-link and the
peer both succeeded and the file arrived exact.

What each driver's seed holds (see the drivers' headers):
  kermit_packet/NAME    the peer's bytes as they came
  kermit_receive/NAME   a header byte (0 receive, 1 get) and the peer's bytes
  xmodem_receive/NAME   a header byte 1 (start with a NAK) and sx's bytes: sx
                        let telmix-link's 'D' go by and answered the NAK it
                        tried a second later; the drivers' line has no time,
                        so the seed starts where sx did
  kermit_send/NAME,     a header byte 0, the file's length (two bytes, low
  xmodem_send/NAME      first), the file, and the receiver's answers
"""
import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import tty

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "link"))
import grobref  # noqa: E402

TIMEOUT = 60


def pty_end(path):
    """A pseudo-terminal whose device is linked at path; (master, slave)."""
    master, slave = os.openpty()
    tty.setraw(slave)
    os.set_blocking(master, False)
    os.symlink(os.ttyname(slave), path)
    return master, slave


class Recording:
    """telmix-link's line (a pseudo-terminal at work/ttyA) joined to the
    peer's: a pseudo-terminal at work/ttyB, or the pipes of a process."""

    def __init__(self, work):
        self.work = work
        self.a = os.path.join(work, "ttyA")
        self.b = os.path.join(work, "ttyB")
        self.ends = [pty_end(self.a), pty_end(self.b)]
        self.peer_out = None  # the peer's stdout when it talks on pipes
        self.peer_in = None
        self.from_peer = bytearray()

    def use_pipes(self, proc):
        self.peer_out, self.peer_in = proc.stdout.fileno(), proc.stdin.fileno()
        os.set_blocking(self.peer_out, False)

    def pump(self, until):
        """Copies both ways until until() is true and the line is quiet."""
        a = self.ends[0][0]
        b_read = self.peer_out if self.peer_out is not None else self.ends[1][0]
        b_write = self.peer_in if self.peer_in is not None else self.ends[1][0]
        deadline = time.monotonic() + TIMEOUT
        quiet_since = None
        while time.monotonic() < deadline:
            readable, _, _ = select.select([a, b_read], [], [], 0.05)
            moved = False
            for fd, to in ((a, b_write), (b_read, a)):
                if fd not in readable:
                    continue
                try:
                    data = os.read(fd, 4096)
                except (BlockingIOError, OSError):
                    continue
                if not data:
                    continue
                moved = True
                if fd == b_read:
                    self.from_peer += data
                try:
                    os.write(to, data)
                except OSError:
                    pass  # the other end is gone
            if moved:
                quiet_since = None
            elif until():
                quiet_since = quiet_since or time.monotonic()
                if time.monotonic() - quiet_since > 0.3:
                    return
        raise SystemExit("record-seeds: a transfer hung")

    def close(self):
        for master, slave in self.ends:
            os.close(master)
            os.close(slave)


def ckermit(line, commands):
    return ["kermit", "-Y", "-B", "-C",
            "set line %s, set speed 9600, set carrier-watch off, set flow none, %s, exit" % (line, commands)]


def link(tool, args, cwd):
    return subprocess.Popen([tool] + args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def finished(*procs):
    return lambda: all(p.poll() is not None for p in procs)


def ok(what, *procs):
    for p in procs:
        if p.wait(TIMEOUT) != 0:
            out = p.stdout.read().decode(errors="replace") if p.stdout else ""
            raise SystemExit("record-seeds: %s failed: %s" % (what, out.strip()))


def receive_kermit(env, peer, binary):
    """A Kermit peer sends PIC; telmix-link receives it."""
    work, peer_dir = env["work"], env["peer"]
    want = env["binary"] if binary else env["text"]
    open(os.path.join(peer_dir, "PIC"), "wb").write(want)
    rec = Recording(work)
    out = os.path.join(work, "out.grb")
    tl = link(env["link"], ["receive", out, "--port", rec.a, "--wait", "30"], work)
    time.sleep(0.5)
    if peer == "gkermit":
        slave = os.open(rec.b, os.O_RDWR)
        p = subprocess.Popen(["gkermit", "-q", "-i" if binary else "-T", "-s", "PIC"], cwd=peer_dir,
                             stdin=slave, stdout=slave, stderr=subprocess.DEVNULL)
        os.close(slave)
    else:
        p = subprocess.Popen(ckermit(rec.b, "set file type %s, send PIC" % ("binary" if binary else "text")),
                             cwd=peer_dir, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    rec.pump(finished(tl, p))
    ok("telmix-link receive", tl, p)
    got = open(out, "rb").read()
    if binary and got != want or not binary and not grobref.same_text_picture(got, want):
        raise SystemExit("record-seeds: the received file is not the one sent")
    rec.close()
    return bytes(rec.from_peer)


def get_from_server(env):
    """C-Kermit's server gives PIC to telmix-link's get."""
    work, peer_dir = env["work"], env["peer"]
    open(os.path.join(peer_dir, "PIC"), "wb").write(env["text"])
    rec = Recording(work)
    server = subprocess.Popen(ckermit(rec.b, "set transfer mode manual, set file type binary, server"),
                              cwd=peer_dir, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    out = os.path.join(work, "got.grb")
    tl = link(env["link"], ["get", "PIC", out, "--port", rec.a], work)
    rec.pump(finished(tl))
    ok("telmix-link get", tl)
    server.terminate()
    server.wait(TIMEOUT)
    if open(out, "rb").read() != env["text"]:
        raise SystemExit("record-seeds: the file got is not the server's")
    rec.close()
    return bytes(rec.from_peer)


def send_kermit(env, peer, binary):
    """telmix-link sends the picture; a Kermit peer receives it."""
    work, peer_dir = env["work"], env["peer"]
    rec = Recording(work)
    if peer == "gkermit":
        slave = os.open(rec.b, os.O_RDWR)
        p = subprocess.Popen(["gkermit", "-q", "-i", "-r"], cwd=peer_dir, stdin=slave, stdout=slave,
                             stderr=subprocess.DEVNULL)
        os.close(slave)
    else:
        p = subprocess.Popen(ckermit(rec.b, "set file type binary, receive"), cwd=peer_dir,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    mode = "binary" if binary else "ascii"
    tl = link(env["link"], ["send", env["picture"], "--port", rec.a, "--mode", mode], work)
    rec.pump(finished(tl, p))
    ok("telmix-link send", tl, p)
    want = env["binary"] if binary else env["text"]
    if open(os.path.join(peer_dir, "pic"), "rb").read() != want:
        raise SystemExit("record-seeds: the peer got another file")
    os.unlink(os.path.join(peer_dir, "pic"))
    rec.close()
    return want, bytes(rec.from_peer)


def xmodem(env, direction, binary):
    """lrzsz's sx sends PIC to telmix-link, or its rx takes telmix-link's."""
    work, peer_dir = env["work"], env["peer"]
    want = env["binary"] if binary else env["text"]
    rec = Recording(work)
    out = os.path.join(work, "out.grb")
    if direction == "receive":
        open(os.path.join(peer_dir, "PIC"), "wb").write(want)
        tl = link(env["link"], ["receive", out, "--port", rec.a, "--protocol", "xmodem", "--wait", "30"], work)
        time.sleep(0.3)
        cmd = ["sx", "-X", "-b", "-q", "PIC"]
    else:
        cmd = ["rx", "-X", "-b", "-q", "got"]
    p = subprocess.Popen(cmd, cwd=peer_dir, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL)
    rec.use_pipes(p)
    if direction == "send":
        time.sleep(0.3)
        tl = link(env["link"], ["send", env["picture"], "--port", rec.a, "--protocol", "xmodem", "--mode",
                                "binary" if binary else "ascii"], work)
    rec.pump(finished(tl, p))
    ok("telmix-link and lrzsz", tl, p)
    if direction == "receive":
        got = open(out, "rb").read()
        if got != (want if binary else want.rstrip(b"\r\n")):
            raise SystemExit("record-seeds: the received file is not the one sent")
    elif open(os.path.join(peer_dir, "got"), "rb").read() != want + b"\x1a" * (-len(want) % 128):
        raise SystemExit("record-seeds: rx got another file")
    rec.close()
    return want, bytes(rec.from_peer)


def save(out, driver, name, data):
    os.makedirs(os.path.join(out, driver), exist_ok=True)
    with open(os.path.join(out, driver, name), "wb") as f:
        f.write(data)
    print("%-15s %-22s %5d bytes" % (driver, name, len(data)))


def sent_seed(file, answers):
    return b"\x00" + struct.pack("<H", len(file)) + file + answers


def main():
    link_tool, convert = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    out = os.path.abspath(sys.argv[3] if len(sys.argv) > 3 else os.path.join(HERE, "seeds"))
    work = tempfile.mkdtemp(prefix="telmix-record-")
    os.environ["XDG_CONFIG_HOME"] = os.path.join(work, "config")  # no settings file of the user's
    try:
        env = {"link": link_tool, "work": work, "peer": os.path.join(work, "peer"),
               "picture": os.path.join(work, "in.pgm")}
        os.makedirs(env["peer"])
        grobref.write_test_picture(env["picture"])
        subprocess.run([convert, env["picture"], os.path.join(work, "ref.grb")], check=True, timeout=TIMEOUT)
        env["text"] = open(os.path.join(work, "ref.grb"), "rb").read()
        env["binary"] = grobref.binary_from_text(env["text"])

        def fresh():
            for name in ("ttyA", "ttyB"):
                path = os.path.join(work, name)
                if os.path.lexists(path):
                    os.unlink(path)

        for peer in ("gkermit", "ckermit"):
            for binary in (False, True):
                fresh()
                stream = receive_kermit(env, peer, binary)
                name = "%s-send-%s" % (peer, "binary" if binary else "text")
                save(out, "kermit_packet", name, stream)
                save(out, "kermit_receive", name, b"\x00" + stream)
        fresh()
        stream = get_from_server(env)
        save(out, "kermit_packet", "ckermit-server", stream)
        save(out, "kermit_receive", "ckermit-server", b"\x01" + stream)
        for peer in ("gkermit", "ckermit"):
            fresh()
            file, answers = send_kermit(env, peer, peer == "ckermit")
            save(out, "kermit_send", "%s-receive" % peer, sent_seed(file, answers))
        for binary in (False, True):
            kind = "binary" if binary else "text"
            fresh()
            _, stream = xmodem(env, "receive", binary)
            save(out, "xmodem_receive", "sx-" + kind, b"\x01" + stream)
            fresh()
            file, answers = xmodem(env, "send", binary)
            save(out, "xmodem_send", "rx-" + kind, sent_seed(file, answers))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
