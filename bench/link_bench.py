#!/usr/bin/env python3
"""link_bench.py BUILD_DIR: one picture by Kermit and by XModem over a line
modelled at 9600 baud (the tests' pacing relay, 960 bytes a second each
way), each beside C-Kermit (Kermit) or lrzsz (XModem) doing the same file
over the same line. Prints the times as ratios (ours / theirs, under 1.00
is faster) and our CPU time as a share of the transfer's time. Judges
nothing."""
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.join(HERE, "..", "tests", "link")
sys.path.insert(0, TESTS)
import grobref  # noqa: E402
import peers  # noqa: E402

RATE = 960
TIMEOUT = 120


def ckermit(dev, commands):
    return peers.ckermit(dev, "set transfer mode manual, set file type binary, " + commands)


def run(work, mover, peer, peer_on_b, xmodem):
    """Runs mover (the side measured) and peer over a fresh relay; returns
    (seconds, cpu seconds of mover, its status)."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "peer"))
    line = peers.Line(work, RATE, 1, 0)
    a, b = line.a, line.b
    shutil.copy(os.path.join(work, "..", "ref.grb"), os.path.join(work, "peer", "PIC"))
    shutil.copy(os.path.join(work, "..", "ref.grb"), os.path.join(work, "PIC"))
    if xmodem:
        peer_proc = subprocess.Popen(["socat", b + ",rawer,ixon=0,ixoff=0", "EXEC:" + peer],
                                     cwd=os.path.join(work, "peer"), stderr=subprocess.DEVNULL)
    else:
        peer_proc = subprocess.Popen(peer(b), cwd=os.path.join(work, "peer"), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    status = subprocess.run(mover(a), cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            timeout=TIMEOUT).returncode
    seconds = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    try:
        peer_proc.wait(20)
    except subprocess.TimeoutExpired:
        peer_proc.kill()
    line.close()
    return seconds, cpu, status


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
    cases = [
        ("Kermit send", lambda d: [link, "send", picture, "--port", d], kreceive,
         lambda d: ckermit(d, "send PIC"), kreceive, False),
        ("Kermit receive", lambda d: [link, "receive", "out.grb", "--port", d, "--wait", "30"], ksend,
         lambda d: ckermit(d, "receive"), ksend, False),
        ("XModem send", lambda d: [link, "send", picture, "--port", d, "--protocol", "xmodem"], "rx -X -b -q got",
         lambda d: ["socat", d + ",rawer,ixon=0,ixoff=0", "EXEC:sx -X -b -q PIC"], "rx -X -b -q got", True),
        ("XModem receive", lambda d: [link, "receive", "out.grb", "--port", d, "--protocol", "xmodem", "--wait", "30"],
         "sx -X -b -q PIC",
         lambda d: ["socat", d + ",rawer,ixon=0,ixoff=0", "EXEC:rx -X -b -q got"], "sx -X -b -q PIC", True),
    ]
    print("%-16s %9s %9s %7s %8s" % ("transfer", "telmix s", "theirs s", "ratio", "our CPU"))
    for name, ours, peer, theirs, their_peer, xmodem in cases:
        t1, cpu, s1 = run(os.path.join(work, "ours"), ours, peer, True, xmodem)
        t2, _, s2 = run(os.path.join(work, "theirs"), theirs, their_peer, True, xmodem)
        note = "" if s1 == 0 and s2 == 0 else "  (status %d / %d)" % (s1, s2)
        print("%-16s %9.2f %9.2f %7.2f %7.1f%%%s" % (name, t1, t2, t1 / t2, 100 * cpu / t1, note))
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
