#!/usr/bin/env python3
"""The calculator's end of the line for the serial smoke test: makes a
pseudo-terminal, prints the path of the editor's end, then answers commands
on standard input, one a line:

  give   some text and then a whole GROB stream of ink ("F" digits), at once
  take   reads a send (2188 bytes) and prints "sent" or "FAIL ..."

Every wait is bounded, so the test never hangs on the peer.
"""
import os
import select
import sys
import tty

master, editor_end = os.openpty()
tty.setraw(master)
print(os.ttyname(editor_end), flush=True)
for line in sys.stdin:
    command = line.strip()
    if command == "give":
        os.write(master, b"\r\nTitle\r\nGROB 131 64 " + b"F" * 2176)
        print("given", flush=True)
    elif command == "take":
        got = b""
        while len(got) < 2188 and select.select([master], [], [], 20)[0]:
            got += os.read(master, 4096)
        ok = len(got) == 2188 and got.startswith(b"GROB 131 64 ")
        print("sent" if ok else f"FAIL the send gave {len(got)} bytes", flush=True)
    elif command == "quit":
        break
