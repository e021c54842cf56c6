# SPDX-License-Identifier: MIT
"""The real game in real terminal emulators: GNOME's VTE widget (ambiguous width 1 and 2),
xterm and kitty under a private Xvfb, tmux, and xterm.js's headless terminal (with and
without its Unicode 11 widths) under node. Each case of cases.json is typed at the name
prompt; it holds when the emulator's rows show the prompt once with the name kept, and the
dashes under the name on the status sheet are as many as the columns the emulator drew for
it (its own cursor position report says how many).

    /usr/bin/python3 emulators.py [--only EMULATOR,...] [--case TEXT]
    GOBLINS=path/to/goblins (default: build/goblins)

A case marked with `needs` for an emulator is expected to fail there; if it holds, the run
fails too, so that the mark is dropped. Run with /usr/bin/python3 (VTE's bindings)."""
import argparse
import base64
import fcntl
import json
import os
import queue
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
import warnings

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", "..", ".."))
PROMPT = "What's your name: "
ROWS = 60  # taller than a whole case, so that nothing scrolls away
DEADLINE = 20  # seconds for any one wait: only a fault comes near it
IUTF8 = getattr(termios, "IUTF8", 0o40000)  # Linux's, which Python 3.11 does not name


class CaseFailed(Exception):
    pass


# ---- Keys ----------------------------------------------------------------------------------

NAMED_KEYS = {"BS": b"\x7f", "CR": b"\r", "LF": b"\n", "Tab": b"\t", "Esc": b"\x1b", "lt": b"<", "Del": b"\x7f"}


def keys(notation):
    """The bytes of keys written as tests/support/key_notation.hpp reads them."""
    out = b""
    at = 0
    while at < len(notation):
        if notation[at] != "<":
            out += notation[at].encode()
            at += 1
            continue
        close = notation.index(">", at)
        name = notation[at + 1:close]
        if name in NAMED_KEYS:
            out += NAMED_KEYS[name]
        elif len(name) == 3 and name.startswith("C-"):
            letter = name[2].upper()
            out += b"\x7f" if letter == "?" else bytes([ord(letter) ^ 0x40])
        elif len(name) == 3 and name[0] == "x":
            out += bytes([int(name[1:], 16)])
        else:
            raise ValueError("no key is named <%s>" % name)
        at = close + 1
    return out


# ---- What the rows show --------------------------------------------------------------------


def prompt_count(rows):
    return sum(row.count(PROMPT.rstrip()) for row in rows)


def prompt_line(rows):
    """The last prompt and what follows it, up to the first empty row: the rows joined,
    each without the blanks at its end (where a wide character did not fit)."""
    starts = [index for index, row in enumerate(rows) if PROMPT.rstrip() in row]
    if not starts:
        return None
    line = ""
    for row in rows[starts[-1]:]:
        if not row:
            break
        line += row
    return line[line.rindex(PROMPT.rstrip()):]


def after_last_prompt(rows):
    starts = [index for index, row in enumerate(rows) if PROMPT.rstrip() in row]
    return rows[starts[-1]:] if starts else []


def underlined(rows, name):
    """The dashes under the last row that shows the name alone, or None."""
    for index in range(len(rows) - 2, -1, -1):
        below = rows[index + 1]
        if rows[index] == name and below and set(below) == {"-"}:
            return len(below)
    return None


# ---- The emulators -------------------------------------------------------------------------


def bounded(command, **options):
    """A command's run, its output kept; one that does not end in time fails the case."""
    try:
        return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=DEADLINE,
                              **options)
    except subprocess.TimeoutExpired:
        raise CaseFailed("%s did not end within %d s" % (" ".join(command[:3]), DEADLINE))


class Emulator:
    """One terminal emulator: starts a command in a window of its own, types, reads its
    rows (scrollback first, each without blanks at its end) and is resized."""

    name = ""

    def prepare(self, typed):
        """Told every key string a case will type, before it starts."""

    def start(self, argv, columns, rows):
        raise NotImplementedError

    def type(self, data):
        raise NotImplementedError

    def rows(self):
        raise NotImplementedError

    def resize(self, columns, rows):
        raise NotImplementedError

    def stop(self):
        """Ends the window (the session in it is ended by the harness)."""

    def read_back(self, text):
        """The text as the emulator's rows give it back."""
        return text

    def kill_window(self):
        """Kills the window's process outright: xterm's own exit, for the child just ended,
        and a SIGTERM's handler can deadlock it (seen once in about ten runs of the stage)."""
        if self.process:
            self.process.kill()
            self.process.wait()
            self.process = None


class Vte(Emulator):
    """GNOME's VTE widget in this process, keys fed with feed_child, rows read with
    get_text_range."""

    def __init__(self, ambiguous_width):
        import gi
        gi.require_version("Gtk", "3.0")
        gi.require_version("Vte", "2.91")
        from gi.repository import GLib, Gtk, Vte as VteModule
        self.GLib, self.VteModule = GLib, VteModule
        self.name = "vte" if ambiguous_width == 1 else "vte-wide"
        self.ambiguous_width = ambiguous_width
        # Attributes are not asked for, but the bindings pass an array all the same.
        GLib.log_set_handler("VTE", GLib.LogLevelFlags.LEVEL_WARNING, lambda *_: None, None)
        self.window = Gtk.Window()
        self.terminal = None
        self.context = GLib.MainContext.default()

    def pump(self):
        while self.context.pending():
            self.context.iteration(False)

    def start(self, argv, columns, rows):
        if self.terminal:
            self.window.remove(self.terminal)
        self.terminal = self.VteModule.Terminal()
        self.terminal.set_cjk_ambiguous_width(self.ambiguous_width)
        self.terminal.set_size(columns, rows)
        self.window.add(self.terminal)
        self.window.show_all()
        self.settle(columns, rows)
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DeprecationWarning)
            self.terminal.spawn_sync(self.VteModule.PtyFlags.DEFAULT, ROOT, argv, None,
                                     self.GLib.SpawnFlags.DEFAULT, None, None, None)
        self.pump()

    def type(self, data):
        self.terminal.feed_child(data)
        self.pump()

    def rows(self):
        self.pump()
        columns = self.terminal.get_column_count()
        adjustment = self.terminal.get_vadjustment()
        first, end = int(adjustment.get_lower()), int(adjustment.get_upper())
        rows = []
        for row in range(first, end):
            text, _ = self.terminal.get_text_range(row, 0, row, columns, None, None)
            rows.append((text or "").rstrip("\n").rstrip())
        return rows

    def resize(self, columns, rows):
        self.terminal.set_size(columns, rows)
        self.settle(columns, rows)

    def settle(self, columns, rows):
        """Until the window has taken the terminal's size: the widget takes its size from
        the window's, which keeps the old one unless asked to shrink."""
        from gi.repository import Gtk
        padding = self.terminal.get_style_context().get_padding(Gtk.StateFlags.NORMAL)
        size = (columns * self.terminal.get_char_width() + padding.left + padding.right,
                rows * self.terminal.get_char_height() + padding.top + padding.bottom)
        self.window.resize(*size)
        deadline = time.monotonic() + DEADLINE
        while ((self.terminal.get_allocated_width(), self.terminal.get_allocated_height()) != size or
               (self.terminal.get_column_count(), self.terminal.get_row_count()) != (columns, rows)):
            if time.monotonic() > deadline:
                raise CaseFailed("VTE is %dx%d, not %dx%d" % (self.terminal.get_column_count(),
                                                            self.terminal.get_row_count(), columns, rows))
            self.context.iteration(False)
            time.sleep(0.005)


class Xvfb:
    """A private X server for the emulators that need one."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0", "3000x2000x24"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as answer:
            while not number.endswith(b"\n"):
                byte = answer.read(1)
                if not byte:
                    raise SystemExit("Xvfb did not start")
                number += byte
        self.display = ":" + number.decode().strip()

    def close(self):
        self.process.terminate()
        self.process.wait()


def x_escape_key_string(data):
    """xterm's string() actions that type these bytes: ASCII letters and digits as they are,
    other bytes below 0x80 as hex, and UTF-8 as the resource file's octal escapes."""
    actions = []
    quoted = ""
    for byte in data:
        if byte >= 0x80 or chr(byte).isalnum():
            quoted += chr(byte) if byte < 0x80 else "\\%03o" % byte
            continue
        if quoted:
            actions.append('string("%s")' % quoted)
            quoted = ""
        actions.append("string(0x%02x)" % byte)
    if quoted:
        actions.append('string("%s")' % quoted)
    return " ".join(actions)


class XTerm(Emulator):
    """xterm in a UTF-8 locale: each key string of a case is bound to a function key (its
    string() action types the bytes), sent with xdotool; the screen is read back with its
    print-screen action, through printerCommand into a file."""

    name = "xterm"
    print_key = "F12"

    def __init__(self, display, scratch):
        self.display, self.scratch = display, scratch
        self.process = None
        self.count = 0

    def xdotool(self, *arguments):
        # Its notices (no window manager says which window has the focus) are no fault.
        done = bounded(["xdotool", *arguments], env=dict(os.environ, DISPLAY=self.display), text=True)
        if done.returncode != 0:
            raise CaseFailed("xdotool %s: %s" % (" ".join(arguments), done.stderr))
        return done.stdout

    def prepare(self, typed):
        self.bound = {}
        for data in typed:
            if data not in self.bound:
                self.bound[data] = "F%d" % (len(self.bound) + 1)
        assert len(self.bound) < 12, "more key strings than function keys"

    def start(self, argv, columns, rows):
        self.count += 1
        self.rows_shown = rows
        self.printed = os.path.join(self.scratch, "xterm-%d.txt" % self.count)
        open(self.printed, "wb").close()
        resources = os.path.join(self.scratch, "xterm-%d.resources" % self.count)
        bindings = ["<Key>%s: %s" % (key, x_escape_key_string(data)) for data, key in self.bound.items()]
        bindings.append("<Key>%s: print()" % self.print_key)
        with open(resources, "w") as file:
            file.write("XTerm*allowSendEvents: true\n")
            file.write("XTerm*printerCommand: cat >> %s\n" % self.printed)
            file.write("XTerm*printAttributes: 0\n")
            file.write("XTerm*saveLines: 0\n")
            file.write("XTerm*VT100.translations: #override \\n\\\n  " + " \\n\\\n  ".join(bindings) + "\n")
        window_name = "goblins-emulators-%d-%d" % (os.getpid(), self.count)
        env = dict(os.environ, DISPLAY=self.display, XENVIRONMENT=resources, LC_ALL="C.UTF-8")
        self.process = subprocess.Popen(["xterm", "-name", window_name, "-u8", "-geometry", "%dx%d" % (columns, rows),
                                         "-e", *argv], env=env, cwd=ROOT,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = self.xdotool("search", "--sync", "--classname", window_name).split()[0]

    def type(self, data):
        self.xdotool("key", "--window", self.window, self.bound[data])

    def rows(self):
        with open(self.printed, "rb") as file:
            before = len(file.read())
        self.xdotool("key", "--window", self.window, self.print_key)
        deadline = time.monotonic() + DEADLINE
        while True:
            with open(self.printed, "rb") as file:
                printed = file.read()[before:]
            if printed.count(b"\n") >= self.rows_shown:
                # U+FFFF stands for the right half of a wide character.
                text = printed.decode("utf-8", "replace").replace("\uffff", "")
                return [row.rstrip() for row in text.split("\n")[:self.rows_shown]]
            if time.monotonic() > deadline:
                raise CaseFailed("xterm printed no screen")
            time.sleep(0.01)

    def resize(self, columns, rows):
        self.xdotool("windowsize", "--usehints", self.window, str(columns), str(rows))

    def read_back(self, text):
        # xterm keeps no zero-width joiner in its cells: it draws the joined emoji apart.
        return text.replace("\u200d", "")

    def stop(self):
        self.kill_window()


class Kitty(Emulator):
    """kitty with software rendering and remote control on a socket of its own: keys with
    `kitty @ send-text`, rows with `kitty @ get-text --extent all`."""

    name = "kitty"

    def __init__(self, display, scratch):
        self.display, self.scratch = display, scratch
        self.process = None
        self.count = 0

    def remote(self, *arguments, check=True):
        done = bounded(["kitty", "@", "--to", "unix:" + self.socket, *arguments], env=self.env)
        if check and done.returncode != 0:
            raise CaseFailed("kitty @ %s: %s" % (arguments[0], done.stderr.decode("utf-8", "replace")))
        return done

    def start(self, argv, columns, rows):
        self.count += 1
        self.socket = os.path.join(self.scratch, "kitty-%d.socket" % self.count)
        self.env = dict(os.environ, DISPLAY=self.display, LIBGL_ALWAYS_SOFTWARE="1")
        self.env.pop("KITTY_WINDOW_ID", None)
        self.env.pop("KITTY_LISTEN_ON", None)
        options = ["allow_remote_control=yes", "initial_window_width=%dc" % columns,
                   "initial_window_height=%dc" % rows, "remember_window_size=no", "window_padding_width=0",
                   "placement_strategy=top-left", "scrollback_lines=0", "enable_audio_bell=no"]
        command = ["kitty", "--config", "NONE", "--listen-on", "unix:" + self.socket]
        for option in options:
            command += ["-o", option]
        self.process = subprocess.Popen(command + argv, env=self.env, cwd=ROOT,
                                        stdout=subprocess.DEVNULL, stderr=open(self.socket + ".log", "wb"))
        deadline = time.monotonic() + DEADLINE
        while not (os.path.exists(self.socket) and self.remote("ls", check=False).returncode == 0):
            if self.process.poll() is not None or time.monotonic() > deadline:
                with open(self.socket + ".log", "rb") as log:
                    raise CaseFailed("kitty did not start: " + log.read().decode("utf-8", "replace"))
            time.sleep(0.05)

    def type(self, data):
        text = data.decode()
        escaped = "".join(c if " " <= c <= "~" and c != "\\" else "\\U%08x" % ord(c) for c in text)
        self.remote("send-text", escaped)

    def rows(self):
        text = self.remote("get-text", "--extent", "all").stdout.decode("utf-8", "replace")
        return [row.rstrip() for row in text.split("\n")]

    def resize(self, columns, rows):
        self.remote("resize-os-window", "--unit", "cells", "--width", str(columns), "--height", str(rows))

    def stop(self):
        self.kill_window()


class Tmux(Emulator):
    """tmux on a server of its own, detached: keys with send-keys -H, rows with capture-pane.
    It answers the cursor report itself, with the position inside its pane."""

    name = "tmux"

    def __init__(self, scratch):
        self.scratch = scratch
        self.count = 0
        self.server = None

    def tmux(self, *arguments):
        done = bounded(["tmux", "-S", self.server, *arguments])
        if done.returncode != 0:
            raise CaseFailed("tmux %s: %s" % (arguments[0], done.stderr.decode("utf-8", "replace")))
        return done.stdout

    def start(self, argv, columns, rows):
        self.count += 1
        self.server = os.path.join(self.scratch, "tmux-%d.socket" % self.count)
        env = {key: value for key, value in os.environ.items() if not key.startswith("TMUX")}
        env["LC_ALL"] = "C.UTF-8"  # tmux takes UTF-8 from the locale
        subprocess.run(["tmux", "-S", self.server, "-f", "/dev/null", "new-session", "-d", "-x", str(columns),
                        "-y", str(rows), "-c", ROOT, " ".join("'%s'" % argument.replace("'", "'\\''")
                                                               for argument in argv)],
                       env=env, check=True)

    def type(self, data):
        self.tmux("send-keys", "-H", *("%02x" % byte for byte in data))

    def rows(self):
        text = self.tmux("capture-pane", "-p", "-S", "-", "-E", "-").decode("utf-8", "replace")
        return [row.rstrip() for row in text.split("\n")]

    def resize(self, columns, rows):
        self.tmux("resize-window", "-x", str(columns), "-y", str(rows))

    def stop(self):
        if self.server:
            subprocess.run(["tmux", "-S", self.server, "kill-server"], stderr=subprocess.DEVNULL)
            self.server = None


class HeadlessXtermJs(Emulator):
    """@xterm/headless under node (xterm_headless.mjs), on a pseudo-terminal this process
    opens as the emulator would: the game's output goes to the terminal, the terminal's
    replies (a cursor report) back to the game."""

    def __init__(self, unicode11):
        self.name = "xterm.js-unicode11" if unicode11 else "xterm.js"
        self.unicode11 = unicode11
        self.node = None

    def send(self, message):
        with self.lock:
            self.node.stdin.write((json.dumps(message) + "\n").encode())
            self.node.stdin.flush()

    def start(self, argv, columns, rows):
        self.lock = threading.Lock()
        self.snapshots = queue.Queue()
        command = ["node", os.path.join(HERE, "xterm_headless.mjs"), str(columns), str(rows)]
        if self.unicode11:
            command.append("--unicode11")
        self.node = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, cwd=ROOT)
        pid, self.master = os.forkpty()
        if pid == 0:
            try:
                os.chdir(ROOT)
                settings = termios.tcgetattr(0)
                settings[0] |= IUTF8  # as emulators set it for a UTF-8 terminal
                termios.tcsetattr(0, termios.TCSANOW, settings)
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
                os.execve(argv[0], argv, dict(os.environ, TERM="xterm-256color"))
            finally:
                os._exit(127)
        self.child = pid
        threading.Thread(target=self.shown_to_terminal, daemon=True).start()
        threading.Thread(target=self.replies_to_game, args=(self.node,), daemon=True).start()

    def shown_to_terminal(self):
        while True:
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return
            if not data:
                return
            try:
                self.send({"write": base64.b64encode(data).decode()})
            except (OSError, ValueError):
                return

    def replies_to_game(self, node):
        for line in node.stdout:
            message = json.loads(line)
            if "reply" in message:
                os.write(self.master, base64.b64decode(message["reply"]))
            else:
                self.snapshots.put(message["rows"])

    def type(self, data):
        os.write(self.master, data)

    def rows(self):
        self.send({"rows": True})
        try:
            return [row.rstrip() for row in self.snapshots.get(timeout=DEADLINE)]
        except queue.Empty:
            raise CaseFailed("xterm.js gave no rows")

    def resize(self, columns, rows):
        self.send({"resize": [columns, rows]})
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def stop(self):
        if self.node:
            self.node.kill()
            self.node.wait()
            os.close(self.master)
            os.kill(self.child, signal.SIGKILL)
            os.waitpid(self.child, 0)
            self.node = None


# ---- One case ------------------------------------------------------------------------------


def wait_rows(emulator, done, what):
    deadline = time.monotonic() + DEADLINE
    while True:
        rows = emulator.rows()
        if done(rows):
            return rows
        if time.monotonic() > deadline:
            raise CaseFailed("no %s within %d s; the rows:\n%s" % (what, DEADLINE, shown_rows(rows)))
        time.sleep(0.02)


def shown_rows(rows):
    while rows and not rows[-1]:
        rows = rows[:-1]
    return "\n".join("  |" + row for row in rows)


def session_of(info_file):
    deadline = time.monotonic() + DEADLINE
    while not os.path.exists(info_file):
        if time.monotonic() > deadline:
            raise CaseFailed("the session did not start")
        time.sleep(0.01)
    with open(info_file) as file:
        session, terminal = file.read().split()
    return int(session), terminal


def wait_for_size(terminal, columns):
    """Until the emulator has given the terminal its new width (it tells the game so)."""
    descriptor = os.open(terminal, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        deadline = time.monotonic() + DEADLINE
        while struct.unpack("HHHH", fcntl.ioctl(descriptor, termios.TIOCGWINSZ, b"\0" * 8))[1] != columns:
            if time.monotonic() > deadline:
                raise CaseFailed("the terminal never became %d columns wide" % columns)
            time.sleep(0.01)
    finally:
        os.close(descriptor)


def game_in(session, goblins):
    """The game's process id, once it runs in the session."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as file:
                fields = file.read().rsplit(")", 1)[1].split()
            if int(fields[3]) == session and os.readlink("/proc/%s/exe" % entry) == goblins:
                return int(entry)
        except OSError:
            continue
    return None


def sleeps_with_no_signal_pending(pid):
    with open("/proc/%d/status" % pid) as file:
        status = dict(line.split(":", 1) for line in file if ":" in line)
    pending = int(status["SigPnd"], 16) | int(status["ShdPnd"], 16)
    return status["State"].split()[0] == "S" and not pending


def wait_until_idle(session, terminal, goblins):
    """Until the game has taken every byte typed and every signal sent to it (the resize's),
    and sleeps waiting for more, as /proc tells."""
    descriptor = os.open(terminal, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        deadline = time.monotonic() + DEADLINE
        while True:
            # A poll of the terminal moves along what the kernel has still to pass on.
            select.select([descriptor], [], [], 0)
            unread = struct.unpack("i", fcntl.ioctl(descriptor, termios.FIONREAD, b"\0" * 4))[0]
            pid = game_in(session, goblins)
            if unread == 0 and pid and sleeps_with_no_signal_pending(pid):
                return
            if time.monotonic() > deadline:
                raise CaseFailed("the game never went back to waiting for keys")
            time.sleep(0.002)
    finally:
        os.close(descriptor)


def end_session(session):
    """Every process of the session the emulator started, ended."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as file:
                fields = file.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[3]) == session:
            try:
                os.kill(int(entry), signal.SIGKILL)
            except ProcessLookupError:
                pass


def key_strings(case):
    strings = [keys(step) for step in case["keys"] if isinstance(step, str)]
    return strings + [b"s", b"\x1a", b"\r"]


def run_case(emulator, case, goblins, scratch):
    """What the emulator showed: (drawn width, dashes), or CaseFailed."""
    forms = [case["kept"]] + ([case["shown"]] if "shown" in case else [])
    info_file = os.path.join(scratch, "session-%s-%d" % (emulator.name, time.monotonic_ns()))
    columns = case.get("columns", 80)
    emulator.prepare(key_strings(case))
    emulator.start(["/bin/sh", os.path.join(HERE, "session.sh"), info_file, goblins, *forms], columns, ROWS)
    session = None
    try:
        session, terminal = session_of(info_file)
        wait_for_size(terminal, columns)
        rows = wait_rows(emulator, lambda rows: prompt_line(rows) == PROMPT.rstrip(), "prompt")
        drawn_rows = [row for row in rows if row.startswith("drawn: ")]
        drawn = dict(zip(forms, map(int, drawn_rows[-1].split()[1:])))
        prompts = 1
        typed = ""  # plain text typed at the prompt so far
        echoed = True
        stopped = False
        for step in case["keys"]:
            if isinstance(step, str):
                emulator.type(keys(step))
                typed += step
                echoed = False
                continue
            # Before the window changes or the game stops, the game has shown what was typed.
            assert "<" not in typed, "a case waits only for plain text"
            if not echoed:
                wait_rows(emulator, lambda rows: prompt_line(rows) == emulator.read_back(PROMPT + typed),
                          "echo of " + typed)
                echoed = True
            if "resize" in step:
                emulator.resize(step["resize"], ROWS)
                wait_for_size(terminal, step["resize"])
                if not stopped:
                    wait_until_idle(session, terminal, goblins)
            elif "stop" in step:
                stops = sum(row == "[stopped]" for row in emulator.rows())
                emulator.type(b"\x1a")
                stopped = True
                wait_rows(emulator, lambda rows: sum(row == "[stopped]" for row in rows) > stops, "stop")
            elif "fg" in step:
                emulator.type(b"\r")
                stopped = False
                prompts += 1
                wait_rows(emulator, lambda rows: prompt_count(rows) >= prompts and
                          prompt_line(rows) == emulator.read_back(PROMPT + typed), "prompt after fg")
        wait_rows(emulator, lambda rows: "Q) Quit" in after_last_prompt(rows), "menu")
        emulator.type(b"s")
        rows = wait_rows(emulator, lambda rows: after_last_prompt(rows).count(" Con: 15") == 2, "status sheet")
        return check(rows, forms, drawn, prompts, emulator.read_back)
    finally:
        if session:
            end_session(session)
        emulator.stop()


def check(rows, forms, drawn, prompts, read_back):
    line = prompt_line(rows)
    shown = [form for form in forms if line == read_back(PROMPT + form)]
    problems = []
    if not any(row.startswith("drawn: ") for row in rows):
        problems.append("the session's first rows scrolled away")
    if prompt_count(rows) != prompts:
        problems.append("the prompt shows %d times, not %d" % (prompt_count(rows), prompts))
    if not shown:
        problems.append("the prompt's rows read %r, not %r" % (line, PROMPT + forms[0]))
    form = shown[0] if shown else forms[0]
    dashes = underlined(rows, read_back(form))
    if dashes is None:
        problems.append("no row shows %r over dashes" % form)
    elif dashes != drawn[form]:
        problems.append("%d dashes under a name drawn %d columns wide" % (dashes, drawn[form]))
    if problems:
        raise CaseFailed("; ".join(problems) + "; the rows:\n" + shown_rows(rows))
    return drawn[form], dashes


# ---- The run -------------------------------------------------------------------------------


def emulators_wanted(only, scratch):
    display = None
    made = []
    for name in ["vte", "vte-wide", "xterm", "kitty", "tmux", "xterm.js", "xterm.js-unicode11"]:
        if only and name not in only:
            continue
        if name in ("vte", "vte-wide", "xterm", "kitty") and display is None:
            display = Xvfb()
            os.environ["DISPLAY"] = display.display
        if name == "vte":
            made.append(Vte(1))
        elif name == "vte-wide":
            made.append(Vte(2))
        elif name == "xterm":
            made.append(XTerm(display.display, scratch))
        elif name == "kitty":
            made.append(Kitty(display.display, scratch))
        elif name == "tmux":
            made.append(Tmux(scratch))
        else:
            made.append(HeadlessXtermJs(name.endswith("unicode11")))
    return made, display


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--only", help="the emulators to run, comma-separated")
    parser.add_argument("--case", help="only the cases whose name holds this")
    arguments = parser.parse_args()
    goblins = os.path.realpath(os.environ.get("GOBLINS", os.path.join(ROOT, "build", "goblins")))
    if not os.access(goblins, os.X_OK):
        raise SystemExit("no game at %s (GOBLINS=path)" % goblins)
    with open(os.path.join(HERE, "cases.json")) as file:
        cases = json.load(file)["cases"]
    if arguments.case:
        cases = [case for case in cases if arguments.case in case["name"]]
    scratch = tempfile.mkdtemp(prefix="goblins-emulators-")
    # Ended from outside, the run still stops its X server and removes its files.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    only = arguments.only.split(",") if arguments.only else None
    emulators, display = emulators_wanted(only, scratch)
    faults = []
    try:
        print("The game: %s" % goblins)
        for emulator in emulators:
            for case in cases:
                need = case.get("needs", {}).get(emulator.name)
                started = time.monotonic()
                try:
                    drawn, dashes = run_case(emulator, case, goblins, scratch)
                    outcome = "holds: drawn %d, %d dashes" % (drawn, dashes)
                    if need:
                        faults.append("%s / %s holds: drop its mark (needs %s)" % (emulator.name, case["name"], need))
                        outcome += " (marked: needs %s; holds now)" % need
                except CaseFailed as failure:
                    outcome = "FAILS: %s" % failure
                    if need:
                        outcome = "fails as marked (needs %s): %s" % (need, str(failure).split("; the rows:")[0])
                    else:
                        faults.append("%s / %s: %s" % (emulator.name, case["name"], failure))
                print("%-19s %-24s %5.1f s  %s" % (emulator.name, case["name"], time.monotonic() - started, outcome),
                      flush=True)
    finally:
        if display:
            display.close()
        shutil.rmtree(scratch, ignore_errors=True)
    if faults:
        print("\n%d faults:\n%s" % (len(faults), "\n".join(faults)), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
