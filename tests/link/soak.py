#!/usr/bin/env python3
"""Transfers through the paced relay, seeded, with one byte in FAULTS
dropped or changed (0: none).

Usage: soak.py TELMIX_LINK TELMIX_CONVERT WORKDIR KIND COUNT BYTES_PER_S SEED FAULTS

KIND is kermit_send (to gkermit -r), kermit_receive (from gkermit -s),
xmodem_send (to lrzsz rx -X) or xmodem_receive (from lrzsz sx -X). Each
transfer must arrive exact, or end with a non-zero status and one line that
says why; a success with wrong bytes or a hang fails the test.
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


def one(link, work, kind, rate, seed, faults, text, picture):
    shutil.rmtree(work, ignore_errors=True)
    peer_dir = os.path.join(work, "peer")
    os.makedirs(peer_dir)
    # Timeouts in step with the line: a packet of 100 bytes takes 100 / rate s.
    secs = "10" if rate < 2000 else "1"
    line = Line(work, rate, seed, faults)
    a, b = line.a, line.b
    procs = []
    if kind.startswith("xmodem"):
        # lrzsz behind socat's EXEC: on a pseudo-terminal of its own it loses
        # its last ACK.
        lr = "rx -X -b -q -t %s0 got" % secs if kind == "xmodem_send" else "sx -X -b -q -t %s0 PIC" % secs
        if kind == "xmodem_receive":
            open(os.path.join(peer_dir, "PIC"), "wb").write(text)
        procs.append(subprocess.Popen(["timeout", str(TIMEOUT), "socat", b + ",rawer,ixon=0,ixoff=0", "EXEC:" + lr],
                                      cwd=peer_dir, stderr=subprocess.DEVNULL))
    time.sleep(0.2)
    out = os.path.join(work, "out.grb")
    args = [link, "--timeout", secs, "--port", a]
    if kind.startswith("xmodem"):
        args += ["--protocol", "xmodem"]
    args += ["send", picture] if kind.endswith("send") else ["receive", out, "--wait", "30"]
    tl = subprocess.Popen(args, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    peer = None
    if not kind.startswith("xmodem"):
        time.sleep(0.3)
        f_in, f_out = open(b, "rb", buffering=0), open(b, "wb", buffering=0)
        if kind == "kermit_receive":
            open(os.path.join(peer_dir, "PIC"), "wb").write(text)
            cmd = ["gkermit", "-q", "-i", "-b", secs, "-s", "PIC"]
        else:
            cmd = ["gkermit", "-q", "-i", "-b", secs, "-r"]
        peer = subprocess.Popen(["timeout", str(TIMEOUT)] + cmd, cwd=peer_dir, stdin=f_in, stdout=f_out,
                                stderr=subprocess.DEVNULL)
    try:
        message = tl.communicate(timeout=TIMEOUT)[0].strip()
    except subprocess.TimeoutExpired:
        tl.kill()
        raise SystemExit("FAIL: telmix-link hung (seed %d)" % seed)
    rc = tl.returncode
    if peer:
        try:
            peer.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            peer.kill()
    for p in procs:  # socat with lrzsz: its last block first
        try:
            p.wait(15)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
    line.close()
    if kind == "kermit_send":
        got_path, want = os.path.join(peer_dir, "pic"), text
    elif kind == "xmodem_send":
        got_path, want = os.path.join(peer_dir, "got"), text + b"\x1a" * (-len(text) % 128)
    elif kind == "kermit_receive":
        got_path, want = out, text
    else:
        got_path, want = out, text.rstrip(b"\r\n")
    got = open(got_path, "rb").read() if os.path.exists(got_path) else None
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
    link, convert, work, kind = sys.argv[1:5]
    count, rate, seed, faults = (int(v) for v in sys.argv[5:9])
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
        verdict, message = one(link, os.path.join(work, "run%d" % i), kind, rate, seed + i, faults, text, picture)
        tally[verdict] += 1
        print("%s seed %d: %s (%s)" % (kind, seed + i, verdict, message.splitlines()[-1] if message else ""))
    print("%s: %d exact, %d ended with a message" % (kind, tally["exact"], tally["clear"]))


if __name__ == "__main__":
    main()
