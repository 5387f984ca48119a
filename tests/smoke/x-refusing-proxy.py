#!/usr/bin/env python3
"""An X display that refuses its first connections, as an X server does
while it regenerates after its last client left: the restart smoke test's
stand-in for that moment.

Usage: x-refusing-proxy.py REAL_DISPLAY_NUMBER REFUSED

Takes a free display number of its own (its lock file keeps any X server
from taking it too), prints it, closes the first REFUSED connections at
once and joins every later one to the real server's socket. Ends on
SIGTERM or when standard input closes, and removes its socket and lock.
"""
import os
import select
import signal
import socket
import sys
import threading
import time

SOCKETS = "/tmp/.X11-unix"


def take_display():
    for number in range(700, 900):
        lock = "/tmp/.X%d-lock" % number
        try:
            fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
        except FileExistsError:
            continue
        os.write(fd, b"%10d\n" % os.getpid())
        os.close(fd)
        path = os.path.join(SOCKETS, "X%d" % number)
        if os.path.exists(path):
            os.unlink(lock)
            continue
        return number, lock, path
    sys.exit("no free display number")


def pipe(source, sink):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            sink.sendall(data)
    except OSError:
        pass
    for s in (source, sink):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def connect_upstream(real):
    """The real server's socket; asked again for a few seconds, since the
    real server too regenerates when the test's last client has left."""
    for _ in range(100):
        upstream = socket.socket(socket.AF_UNIX)
        try:
            upstream.connect(real)
            return upstream
        except OSError:
            upstream.close()
            time.sleep(0.03)
    return None


def main():
    real = os.path.join(SOCKETS, "X%d" % int(sys.argv[1]))
    refused = int(sys.argv[2])
    number, lock, path = take_display()
    server = socket.socket(socket.AF_UNIX)
    server.bind(path)
    server.listen(16)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print(number, flush=True)
    try:
        while True:
            readable, _, _ = select.select([server, sys.stdin], [], [])
            if sys.stdin in readable and not sys.stdin.readline():
                break
            if server not in readable:
                continue
            client, _ = server.accept()
            if refused > 0:
                refused -= 1
                client.close()
                continue
            upstream = connect_upstream(real)
            if upstream is None:
                client.close()
                continue
            for a, b in ((client, upstream), (upstream, client)):
                threading.Thread(target=pipe, args=(a, b), daemon=True).start()
    finally:
        os.unlink(path)
        os.unlink(lock)


if __name__ == "__main__":
    main()
