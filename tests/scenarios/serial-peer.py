#!/usr/bin/env python3
"""The calculator's end of the cable for a scenario: one pseudo-terminal per
port named with --port COMn[:send=FILE][:expect=FILE]. Its device goes to the
program in TELMIX_COMn; "send" bytes wait in the line from the start, "expect"
bytes must be exactly what the program sent. Pauses of more than 100 ms
between received bytes are printed (measured, never judged).
  serial-peer.py --port COM2:expect=FILE -- COMMAND..."""
import os, select, subprocess, sys, time, tty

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
    sys.exit(status)

main()
