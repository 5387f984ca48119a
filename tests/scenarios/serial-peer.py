#!/usr/bin/env python3
"""The calculator's end of the cable for a scenario: one pseudo-terminal per
port named with --port COMn[:send=FILE][:expect=FILE]. Its device goes to the
program in TELMIX_COMn; "send" bytes wait in the line from the start, "expect"
bytes must be exactly what the program sent. Pauses of more than 100 ms
between received bytes are printed. Where "expect" is a picture's stream (the
keyword "GROB 131 64 " and 2176 digits), the pauses are judged too: the run
fails unless the line went quiet for at least 300 ms after the keyword and
after each of the eight blocks of 250 digits, and nowhere else.
  serial-peer.py --port COM2:expect=FILE -- COMMAND..."""
import os, select, subprocess, sys, time, tty

KEYWORD = b"GROB 131 64 "
STREAM_BYTES = len(KEYWORD) + 2176
# The bytes after which the sender pauses: the keyword, then eight blocks of
# 250 digits; the last 176 digits follow without a pause.
PAUSES_AFTER = [len(KEYWORD) + 250 * block for block in range(9)]
SHORTEST_PAUSE = 0.3  # seconds; the sender waits 350 ms


def pause_faults(times):
    """What is wrong with the pauses of one picture's stream, as texts."""
    faults = []
    for i in range(1, len(times)):
        gap = times[i] - times[i - 1]
        if i in PAUSES_AFTER and gap < SHORTEST_PAUSE:
            faults.append("the pause after byte %d is %.0f ms, less than %.0f" % (i, 1000 * gap, 1000 * SHORTEST_PAUSE))
        elif i not in PAUSES_AFTER and gap >= SHORTEST_PAUSE:
            faults.append("a pause of %.0f ms after byte %d, where none belongs" % (1000 * gap, i))
    for i in PAUSES_AFTER:
        if i >= len(times):
            faults.append("no pause after byte %d: only %d bytes came" % (i, len(times)))
    return faults


def main():
    args = sys.argv[1:]
    cut = args.index("--")
    specs, command = args[:cut], args[cut + 1:]
    ports = []
    env = dict(os.environ)
    for i in range(0, len(specs), 2):
        assert specs[i] == "--port"
        name, *options = specs[i + 1].split(":")
        master, slave = os.openpty()
        tty.setraw(slave)
        opts = dict(o.split("=", 1) for o in options)
        env["TELMIX_" + name] = os.ttyname(slave)
        if "send" in opts:
            with open(opts["send"], "rb") as f:
                os.write(master, f.read())
        ports.append({"name": name, "master": master, "slave": slave, "opts": opts, "got": bytearray(), "times": []})
    child = subprocess.Popen(command, env=env)
    while True:
        done = child.poll() is not None
        fds = [p["master"] for p in ports]
        ready, _, _ = select.select(fds, [], [], 0.005 if done else 0.05)
        for p in ports:
            if p["master"] in ready:
                data = os.read(p["master"], 4096)
                now = time.monotonic()
                p["got"] += data
                p["times"] += [now] * len(data)
        if done and not ready:
            break
    status = child.returncode
    for p in ports:
        t = p["times"]
        gaps = ["%d:%.0fms" % (i, 1000 * (t[i] - t[i - 1])) for i in range(1, len(t)) if t[i] - t[i - 1] > 0.1]
        print("serial-peer %s: %d bytes received; pauses %s" % (p["name"], len(p["got"]), " ".join(gaps) or "none"))
        if "expect" in p["opts"]:
            with open(p["opts"]["expect"], "rb") as f:
                want = f.read()
            if bytes(p["got"]) != want:
                print("serial-peer %s: the bytes received differ from %s" % (p["name"], p["opts"]["expect"]),
                      file=sys.stderr)
                status = status or 1
            if want.startswith(KEYWORD) and len(want) == STREAM_BYTES:
                for fault in pause_faults(t):
                    print("serial-peer %s: %s" % (p["name"], fault), file=sys.stderr)
                    status = status or 1
    sys.exit(status)

main()
