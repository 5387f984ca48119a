#!/usr/bin/env python3
"""Transfers through the paced relay, seeded, with one byte in FAULTS
dropped or changed (0: none).

Usage: soak.py TELMIX_LINK TELMIX_CONVERT WORKDIR KIND COUNT BYTES_PER_S SEED FAULTS MIN_EXACT [--peers]

KIND is kermit_send (to gkermit -r), kermit_receive (from gkermit -s),
xmodem_send (to lrzsz rx -X) or xmodem_receive (from lrzsz sx -X). Transfer
i runs on a line seeded SEED + i. Each transfer must arrive exact, or end
with a non-zero status and one line that says why, and at least MIN_EXACT of
the COUNT must be exact; a success with wrong bytes or a hang fails the test.

With --peers the real program of telmix-link's side takes its place (gkermit
-s or -r, lrzsz sx or rx, with the same timeout), on the same seeded lines:
the share a sound implementation reaches, against which MIN_EXACT is chosen.
Only the tally counts then.
"""
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import grobref  # noqa: E402
from peers import Line  # noqa: E402

TIMEOUT = 120
# gkermit in telmix-link's place speaks as the calculator and telmix-link
# do: packets of at most 94 bytes (-e; by itself it asks for one long packet
# that a noisy line hardly ever lets through whole) and no streaming (-S,
# which gives up at the first bad packet).
SOUND_KERMIT = ["-S", "-e", "94"]


def lrzsz(dev, command, cwd):
    # lrzsz behind socat's EXEC: on a pseudo-terminal of its own it loses
    # its last ACK.
    return subprocess.Popen(["timeout", str(TIMEOUT), "socat", dev + ",rawer,ixon=0,ixoff=0", "EXEC:" + command],
                            cwd=cwd, stderr=subprocess.DEVNULL)


def gkermit(dev, args, cwd):
    """gkermit on the device as its standard input and output."""
    with open(dev, "rb", buffering=0) as f_in, open(dev, "wb", buffering=0) as f_out:
        return subprocess.Popen(["timeout", str(TIMEOUT), "gkermit", "-q", "-i"] + args, cwd=cwd, stdin=f_in,
                                stdout=f_out, stderr=subprocess.DEVNULL)


def start_ours(link, work, kind, secs, dev, picture, text, real):
    """telmix-link on the line's end A, or the real program of its side:
    (the process, the file it writes on a receive)."""
    if not real:
        out = os.path.join(work, "out.grb")
        args = [link, "--timeout", secs, "--port", dev]
        if kind.startswith("xmodem"):
            args += ["--protocol", "xmodem"]
        args += ["send", picture] if kind.endswith("send") else ["receive", out, "--wait", "30"]
        return subprocess.Popen(args, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True), out
    ours = os.path.join(work, "ours")
    os.makedirs(ours)
    if kind.endswith("send"):
        open(os.path.join(ours, "PIC"), "wb").write(text)
    if kind == "kermit_send":
        return gkermit(dev, SOUND_KERMIT + ["-b", secs, "-s", "PIC"], ours), None
    if kind == "kermit_receive":
        return gkermit(dev, SOUND_KERMIT + ["-b", secs, "-r"], ours), os.path.join(ours, "pic")
    if kind == "xmodem_send":
        return lrzsz(dev, "sx -X -b -q -t %s0 PIC" % secs, ours), None
    return lrzsz(dev, "rx -X -b -q -t %s0 got" % secs, ours), os.path.join(ours, "got")


def finish(proc, timeout):
    """Waits for a peer; then ends it with SIGTERM, which timeout(1) passes
    on to the program it runs (SIGKILL would leave that behind)."""
    try:
        proc.wait(timeout)
    except subprocess.TimeoutExpired:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def one(link, work, kind, rate, seed, faults, text, picture, real=False):
    shutil.rmtree(work, ignore_errors=True)
    peer_dir = os.path.join(work, "peer")
    os.makedirs(peer_dir)
    # Timeouts in step with the line: a packet of 100 bytes takes 100 / rate s.
    secs = "10" if rate < 2000 else "1"
    line = Line(work, rate, seed, faults)
    a, b = line.a, line.b
    peer = None
    if kind.startswith("xmodem"):
        if kind == "xmodem_receive":
            open(os.path.join(peer_dir, "PIC"), "wb").write(text)
        peer = lrzsz(b, "rx -X -b -q -t %s0 got" % secs if kind == "xmodem_send" else "sx -X -b -q -t %s0 PIC" % secs,
                     peer_dir)
    time.sleep(0.2)
    ours, out = start_ours(link, work, kind, secs, a, picture, text, real)
    if not kind.startswith("xmodem"):
        time.sleep(0.3)
        sound = SOUND_KERMIT if real else []
        if kind == "kermit_receive":
            open(os.path.join(peer_dir, "PIC"), "wb").write(text)
            peer = gkermit(b, sound + ["-b", secs, "-s", "PIC"], peer_dir)
        else:
            peer = gkermit(b, sound + ["-b", secs, "-r"], peer_dir)
    try:
        message = (ours.communicate(timeout=TIMEOUT)[0] or "").strip()
    except subprocess.TimeoutExpired:
        ours.kill()
        raise SystemExit("FAIL: telmix-link hung (seed %d)" % seed)
    rc = ours.returncode
    # After a send the peer finishes its file (socat with lrzsz its last
    # block first). After a receive, or a failure, nobody may be talking to
    # it any more: gkermit -s whose last ACK the line spoilt waits on.
    if rc == 0 and kind == "kermit_send":
        finish(peer, TIMEOUT)
    else:
        finish(peer, 15 if rc == 0 and kind == "xmodem_send" else 5)
    line.close()
    pad = b"\x1a" * (-len(text) % 128)
    if kind == "kermit_send":
        got_path, want = os.path.join(peer_dir, "pic"), text
    elif kind == "xmodem_send":
        got_path, want = os.path.join(peer_dir, "got"), text + pad
    elif kind == "kermit_receive" or real:
        got_path, want = out, text + (pad if kind == "xmodem_receive" else b"")
    else:
        got_path, want = out, text.rstrip(b"\r\n")
    got = open(got_path, "rb").read() if os.path.exists(got_path) else None
    if real:
        return ("exact" if rc == 0 and got == want else "clear"), "status %d" % rc
    if rc == 0:
        if got != want:
            raise SystemExit("FAIL: seed %d: success but %s bytes differ: %s" % (seed, got_path, message))
        return "exact", message
    lines = [l for l in message.splitlines() if l.strip()]
    if not lines or not lines[-1].startswith("telmix-link: "):
        raise SystemExit("FAIL: seed %d: failed without a message" % seed)
    if kind.endswith("receive") and got is not None:
        raise SystemExit("FAIL: seed %d: a failed receive left %s" % (seed, out))
    return "clear", lines[-1]


def main():
    real = "--peers" in sys.argv
    args = [a for a in sys.argv[1:] if a != "--peers"]
    link, convert, work, kind = args[0:4]
    count, rate, seed, faults, min_exact = (int(v) for v in args[4:9])
    os.makedirs(work, exist_ok=True)
    os.environ["XDG_CONFIG_HOME"] = os.path.join(work, "config")  # no settings file
    picture = os.path.join(work, "in.pgm")
    grobref.write_test_picture(picture)
    ref = os.path.join(work, "ref.grb")
    if os.path.exists(ref):
        os.unlink(ref)
    subprocess.run([convert, picture, ref], check=True, timeout=60)
    text = open(ref, "rb").read()
    tally = {"exact": 0, "clear": 0}
    for i in range(count):
        verdict, message = one(link, os.path.join(work, "run%d" % i), kind, rate, seed + i, faults, text, picture, real)
        tally[verdict] += 1
        print("%s seed %d: %s (%s)" % (kind, seed + i, verdict, message.splitlines()[-1] if message else ""), flush=True)
        if tally["exact"] + count - 1 - i < min_exact:
            break  # the minimum is out of reach
    print("%s: %d exact, %d ended with a message" % (kind, tally["exact"], tally["clear"]))
    if tally["exact"] < min_exact:
        raise SystemExit("FAIL: %d exact of %d tried; at least %d of %d wanted" %
                         (tally["exact"], tally["exact"] + tally["clear"], min_exact, count))


if __name__ == "__main__":
    main()
