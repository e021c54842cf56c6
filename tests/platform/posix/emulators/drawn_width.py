# SPDX-License-Identifier: MIT
"""Asks the terminal how many columns it drew each text given, each written at the left edge
(its cursor position report, ESC [ 6 n), and shows the answers on one row: "drawn: 6 4"."""
import os
import select
import sys
import termios
import tty


def columns_drawn(terminal, text):
    os.write(terminal, b"\r" + text.encode() + b"\x1b[6n")
    reply = b""
    while not reply.endswith(b"R"):
        if not select.select([terminal], [], [], 10)[0]:
            raise SystemExit("drawn_width.py: no cursor position report within 10 s")
        reply += os.read(terminal, 1)
    os.write(terminal, b"\r\x1b[K")
    column = reply[reply.rindex(b";") + 1:-1]
    return int(column) - 1


def main():
    terminal = sys.stdin.fileno()
    settings = termios.tcgetattr(terminal)
    try:
        tty.setraw(terminal)
        widths = [columns_drawn(terminal, text) for text in sys.argv[1:]]
    finally:
        termios.tcsetattr(terminal, termios.TCSADRAIN, settings)
    print("drawn:", *widths, flush=True)


main()
