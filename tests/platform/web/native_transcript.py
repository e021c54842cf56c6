#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Runs the native game in a pseudo-terminal with scripted keys and prints what the
# terminal received: the transcript a browser session is compared with.
# Usage: native_transcript.py GOBLINS < steps.json, the steps [[text to wait for, keys], ...].
import json
import os
import pty
import select
import sys
import termios

TIMEOUT_SECONDS = 30


def read_some(fd):
    ready, _, _ = select.select([fd], [], [], TIMEOUT_SECONDS)
    if not ready:
        sys.exit(f"native_transcript: nothing came for {TIMEOUT_SECONDS} s")
    try:
        return os.read(fd, 4096)
    except OSError:  # the game has ended and closed the terminal
        return b""


def main():
    steps = json.load(sys.stdin)
    pid, fd = pty.fork()
    if pid == 0:
        # Typed text is UTF-8, as a terminal emulator in a UTF-8 locale sets it.
        settings = termios.tcgetattr(0)
        settings[0] |= getattr(termios, "IUTF8", 0o40000)  # Linux's value, where Python lacks the name
        termios.tcsetattr(0, termios.TCSANOW, settings)
        os.execv(sys.argv[1], [sys.argv[1]])
    output = b""
    searched_from = 0
    for wait_for, keys in steps:
        wanted = wait_for.encode()
        while output.replace(b"\r\n", b"\n").find(wanted, searched_from) < 0:
            chunk = read_some(fd)
            if not chunk:
                sys.exit(f"native_transcript: the game ended before {wait_for!r}")
            output += chunk
        normalised = output.replace(b"\r\n", b"\n")
        searched_from = normalised.find(wanted, searched_from) + len(wanted)
        os.write(fd, keys.encode())
    while chunk := read_some(fd):
        output += chunk
    os.waitpid(pid, 0)
    sys.stdout.buffer.write(output)


main()
