#!/usr/bin/env python3
"""telmix-link against real peers nobody here wrote, over pseudo-terminals.

Usage: peers.py TELMIX_LINK TELMIX_CONVERT WORKDIR CASE [--relay BYTES_PER_S] [--seed N]

Each case runs telmix-link on one end of a pseudo-terminal pair and a peer
(gkermit, C-Kermit, lrzsz) on the other, every process with a timeout, and
checks the bytes that arrived against an independent expectation: the file
telmix-convert writes (the GROB text S saves) or the binary object built here
from that text. With --relay the two ends are joined by relay.py, a paced
line with an optional seeded fault rate.
"""
import grp
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import grobref  # noqa: E402

TIMEOUT = 90
SKIPPED = 77  # ctest's SKIP_RETURN_CODE for these cases


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


class Line:
    """Two device paths joined by socat, or by the pacing relay."""

    def __init__(self, work, rate=0, seed=0, faults=0):
        self.a = os.path.join(work, "ttyA")
        self.b = os.path.join(work, "ttyB")
        for p in (self.a, self.b):
            if os.path.lexists(p):
                os.unlink(p)
        if rate:
            cmd = [sys.executable, os.path.join(HERE, "relay.py"), self.a, self.b, str(rate), str(seed), str(faults)]
        else:
            cmd = ["socat", "pty,raw,echo=0,link=" + self.a, "pty,raw,echo=0,link=" + self.b]
        self.proc = subprocess.Popen(cmd, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(self.a) and os.path.exists(self.b):
                break
            time.sleep(0.05)
        else:
            fail("the line did not come up")
        time.sleep(0.2)

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def spawn(cmd, cwd, stdin=None, stdout=None):
    return subprocess.Popen(cmd, cwd=cwd, stdin=stdin, stdout=stdout or subprocess.DEVNULL,
                            stderr=subprocess.STDOUT)


def wait(proc, what):
    try:
        return proc.wait(TIMEOUT)
    except subprocess.TimeoutExpired:
        proc.kill()
        fail(what + " hung")


def run_link(link, args, cwd):
    try:
        r = subprocess.run([link] + args, cwd=cwd, capture_output=True, text=True, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        fail("telmix-link hung")
    print("telmix-link:", r.stdout.strip(), r.stderr.strip())
    return r.returncode


def ckermit(line, commands):
    return ["kermit", "-Y", "-B", "-C",
            "set line %s, set speed 9600, set carrier-watch off, set flow none, %s, exit" % (line, commands)]


def main():
    link, convert, work, case = sys.argv[1:5]
    opts = sys.argv[5:]
    rate = int(opts[opts.index("--relay") + 1]) if "--relay" in opts else 0
    seed = int(opts[opts.index("--seed") + 1]) if "--seed" in opts else 0
    faults = int(opts[opts.index("--faults") + 1]) if "--faults" in opts else 0
    shutil.rmtree(work, ignore_errors=True)
    # A settings file of the test's own (none unless the case writes one).
    os.environ["XDG_CONFIG_HOME"] = os.path.join(work, "config")
    peer_dir = os.path.join(work, "peer")
    os.makedirs(peer_dir)
    picture = os.path.join(work, "in.pgm")
    grobref.write_test_picture(picture)
    ref_text = os.path.join(work, "ref.grb")
    subprocess.run([convert, picture, ref_text], check=True, timeout=TIMEOUT)
    text = open(ref_text, "rb").read()
    binary = grobref.binary_from_text(text)
    line = Line(work, rate, seed, faults)
    ok = False
    try:
        ok = CASES[case](link, work, peer_dir, line, picture, text, binary)
    finally:
        line.close()
    if not ok:
        fail(case)
    print("ok", case)


def send_to(receiver_cmd, mode, expect_name="pic"):
    def case(link, work, peer_dir, line, picture, text, binary):
        cmd, on_stdio = receiver_cmd(line.b)
        peer = spawn(cmd, peer_dir, *(stdio(line.b) if on_stdio else ()))
        time.sleep(0.5)
        rc = run_link(link, ["send", picture, "--port", line.a, "--mode", mode], work)
        wait(peer, "the peer")
        got = open(os.path.join(peer_dir, expect_name), "rb").read() if os.path.exists(
            os.path.join(peer_dir, expect_name)) else b""
        want = text if mode == "ascii" else binary
        if rc != 0 or got != want:
            print("rc", rc, "got", len(got), "bytes, want", len(want))
            return False
        return True
    return case


def stdio(dev):
    return (open(dev, "rb", buffering=0), open(dev, "wb", buffering=0))


def gkermit_r(dev):
    return ["timeout", str(TIMEOUT), "gkermit", "-q", "-i", "-r"], True


def ckermit_receive(dev):
    return ["timeout", str(TIMEOUT)] + ckermit(dev, "set file type binary, receive"), False


def receive_from(sender, mode):
    """The peer sends a file in text or binary mode; telmix-link receives it."""
    def case(link, work, peer_dir, line, picture, text, binary):
        src = os.path.join(peer_dir, "PIC")
        open(src, "wb").write(text if mode == "text" else binary)
        out = os.path.join(work, "out.grb")
        tl = subprocess.Popen([link, "receive", out, "--port", line.a, "--wait", "30"], cwd=work,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        time.sleep(0.5)
        if sender == "gkermit":
            flag = "-i" if mode == "binary" else "-T"
            peer = spawn(["timeout", str(TIMEOUT), "gkermit", "-q", flag, "-s", "PIC"], peer_dir, *stdio(line.b))
        else:
            peer = spawn(["timeout", str(TIMEOUT)] +
                         ckermit(line.b, "set file type %s, send PIC" % mode), peer_dir)
        wait(peer, "the peer")
        rc = wait(tl, "telmix-link")
        print("telmix-link:", tl.stdout.read().strip())
        got = open(out, "rb").read() if os.path.exists(out) else b""
        if rc != 0:
            return False
        if mode == "binary":
            return got == binary
        # A text-mode sender writes its own line ends: the same picture.
        return grobref.same_text_picture(got, text)
    return case


def get_from_server(link, work, peer_dir, line, picture, text, binary):
    open(os.path.join(peer_dir, "PIC"), "wb").write(text)
    server = spawn(["timeout", str(TIMEOUT)] + ckermit(line.b, "set transfer mode manual, set file type binary, server"), peer_dir)
    time.sleep(1.0)
    out = os.path.join(work, "got.grb")
    rc = run_link(link, ["get", "PIC", out, "--port", line.a], work)
    send_rc = run_link(link, ["send", picture, "--port", line.a], work)
    server.terminate()
    wait(server, "the server")
    got = open(out, "rb").read() if os.path.exists(out) else b""
    stored_path = os.path.join(peer_dir, "pic")  # C-Kermit writes names in lower case
    stored = open(stored_path, "rb").read() if os.path.exists(stored_path) else b""
    return rc == 0 and got == text and send_rc == 0 and stored == text


def lrzsz(work, peer_dir, command):
    """lrzsz's COMMAND behind socat's EXEC, on a line of its own (on a
    pseudo-terminal of its own it loses its last ACK); (its device, socat)."""
    dev = os.path.join(work, "ttyX")
    peer = subprocess.Popen(["timeout", str(TIMEOUT), "socat", "pty,raw,echo=0,link=" + dev, "EXEC:" + command],
                            cwd=peer_dir, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(dev):
            break
        time.sleep(0.05)
    time.sleep(0.3)
    return dev, peer


def xmodem_send(link, work, peer_dir, line, picture, text, binary, mode="ascii", settings=False, variable=False):
    line.close()
    out = os.path.join(peer_dir, "got")
    dev, peer = lrzsz(work, peer_dir, "rx -X -b -q got")
    if settings:
        # Everything from telmix.conf: the device, the protocol, the mode.
        os.makedirs(os.path.join(work, "config", "telmix"))
        with open(os.path.join(work, "config", "telmix", "telmix.conf"), "w") as f:
            f.write("# the calculator on the emulator's line\ncom1 = /dev/null\ncom2 = %s\nlink = xmodem\n"
                    "mode = %s\nbaud = 19200\n" % (dev, mode))
        rc = run_link(link, ["send", picture], work)
    elif variable:
        # TELMIX_COM2 wins over the file's com2, as in the editor.
        os.makedirs(os.path.join(work, "config", "telmix"))
        with open(os.path.join(work, "config", "telmix", "telmix.conf"), "w") as f:
            f.write("com2 = %s\nlink = xmodem\n" % os.path.join(work, "no-such-tty"))
        os.environ["TELMIX_COM2"] = dev
        rc = run_link(link, ["send", picture, "--mode", mode], work)
    else:
        rc = run_link(link, ["send", picture, "--port", dev, "--protocol", "xmodem", "--mode", mode], work)
    wait(peer, "rx")
    got = open(out, "rb").read() if os.path.exists(out) else b""
    want = text if mode == "ascii" else binary
    # 128-byte blocks, the last one padded with Ctrl-Z.
    padded = want + b"\x1a" * (-len(want) % 128)
    return rc == 0 and got == padded


def xmodem_receive(link, work, peer_dir, line, picture, text, binary, mode="ascii"):
    line.close()
    src = os.path.join(peer_dir, "PIC")
    want = text if mode == "ascii" else binary
    open(src, "wb").write(want)
    out = os.path.join(work, "out.grb")
    dev, peer = lrzsz(work, peer_dir, "sx -X -b -q PIC")
    rc = run_link(link, ["receive", out, "--port", dev, "--protocol", "xmodem", "--wait", "30"], work)
    wait(peer, "sx")
    got = open(out, "rb").read() if os.path.exists(out) else b""
    # Cut at the object's own end: the text through its last digit.
    expect = want if mode == "binary" else want.rstrip(b"\r\n")
    return rc == 0 and got == expect


def others_pass(path):
    """Every folder from path up to / lets other users through."""
    path = os.path.realpath(path)
    while True:
        if not os.stat(path).st_mode & 0o001:
            return False
        if path == "/":
            return True
        path = os.path.dirname(path)


def permission_denied(link, work, peer_dir, line, picture, text, binary):
    """A line the user may not open names the group that may, as the editor does."""
    if os.geteuid() != 0:
        print("skipped: needs root to play a user outside the group")
        raise SystemExit(SKIPPED)
    if not shutil.which("setpriv"):
        print("skipped: no setpriv to play another user")
        raise SystemExit(SKIPPED)
    # The other user cannot reach a work folder inside a private one (a
    # clone in a home of mode 700, mktemp -d): it gets a folder of its own,
    # under TMPDIR when others may pass there, else under /tmp, with the
    # program, the picture and the port's name in it.
    base = os.environ.get("TMPDIR", "/tmp")
    if not others_pass(base):
        base = "/tmp"
    user_dir = tempfile.mkdtemp(prefix="telmix-user.", dir=base)
    try:
        os.chmod(user_dir, 0o755)
        user_link = os.path.join(user_dir, "telmix-link")
        user_picture = os.path.join(user_dir, "in.pgm")
        user_port = os.path.join(user_dir, "ttyA")
        shutil.copy(link, user_link)
        shutil.copy(picture, user_picture)
        dev = os.path.realpath(line.a)
        os.symlink(dev, user_port)
        os.chown(dev, -1, grp.getgrnam("dialout").gr_gid)
        os.chmod(dev, 0o660)
        env = {"PATH": "/usr/bin:/bin", "HOME": user_dir, "XDG_CONFIG_HOME": os.path.join(user_dir, "config")}
        try:
            r = subprocess.run(["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", user_link, "send",
                                user_picture, "--port", user_port], cwd=user_dir, env=env, capture_output=True,
                               text=True, timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            fail("telmix-link hung")
    finally:
        shutil.rmtree(user_dir, ignore_errors=True)
    print("telmix-link:", r.stdout.strip(), r.stderr.strip())
    return r.returncode == 1 and "permission denied: add your user to the group dialout" in r.stderr


CASES = {
    "send_gkermit_ascii": send_to(gkermit_r, "ascii"),
    "send_gkermit_binary": send_to(gkermit_r, "binary"),
    "send_ckermit_ascii": send_to(ckermit_receive, "ascii"),
    "send_ckermit_binary": send_to(ckermit_receive, "binary"),
    "receive_gkermit_text": receive_from("gkermit", "text"),
    "receive_gkermit_binary": receive_from("gkermit", "binary"),
    "receive_ckermit_text": receive_from("ckermit", "text"),
    "receive_ckermit_binary": receive_from("ckermit", "binary"),
    "get_ckermit_server": get_from_server,
    "xmodem_send_rx": xmodem_send,
    "xmodem_send_rx_binary": lambda *a: xmodem_send(*a, mode="binary"),
    "xmodem_send_settings_file": lambda *a: xmodem_send(*a, mode="binary", settings=True),
    "xmodem_send_variable": lambda *a: xmodem_send(*a, variable=True),
    "permission_denied": permission_denied,
    "xmodem_receive_sx": xmodem_receive,
    "xmodem_receive_sx_binary": lambda *a: xmodem_receive(*a, mode="binary"),
}

if __name__ == "__main__":
    main()
