// SPDX-License-Identifier: MIT
// The keys that terminals of every kind send as escape sequences, in each one's
// own dialect: one table for the decoder's tests and for the game at a terminal.
#pragma once

#include <string>
#include <vector>

namespace goblins::testing {

// A key as one terminal sends it. Each is one key bound to nothing: at the menu
// it does nothing, in a typed name it adds nothing. `left` is what the decoder
// must leave for the next key (the Enter after an Esc, which still ends the line).
struct DialectKey {
    const char* dialect;
    const char* key;
    std::string bytes;
    std::string left;
};

inline const std::vector<DialectKey>& dialectKeys() {
    static const std::vector<DialectKey> keys = {
        {"Linux console", "F1", "\x1b[[A", ""},
        {"Linux console", "F2", "\x1b[[B", ""},
        {"Linux console", "F3", "\x1b[[C", ""},
        {"Linux console", "F4", "\x1b[[D", ""},
        {"Linux console", "F5", "\x1b[[E", ""},
        {"Linux console", "F6", "\x1b[17~", ""},
        {"Linux console", "Home", "\x1b[1~", ""},
        {"rxvt", "Shift+Delete", "\x1b[3$", ""},
        {"rxvt", "Ctrl+Delete", "\x1b[3^", ""},
        {"rxvt", "Ctrl+Shift+Delete", "\x1b[3@", ""},
        {"rxvt", "Shift+F1", "\x1b[23$", ""},
        {"rxvt", "Ctrl+F1", "\x1b[11^", ""},
        {"rxvt", "Ctrl+Shift+F1", "\x1b[23@", ""},
        {"rxvt", "Shift+Up", "\x1b[a", ""},
        {"rxvt", "Ctrl+Up", "\x1bOa", ""},
        {"rxvt", "Shift+Home", "\x1b[7$", ""},
        {"SCO (PuTTY)", "F1", "\x1b[M", ""},
        {"SCO (PuTTY)", "F2", "\x1b[N", ""},
        {"SCO (PuTTY)", "F3", "\x1b[O", ""},
        {"SCO (PuTTY)", "F12", "\x1b[X", ""},
        {"SCO (PuTTY)", "Shift+F1", "\x1b[Y", ""},
        {"SCO (PuTTY)", "Insert", "\x1b[L", ""},
        {"xterm", "F1", "\x1bOP", ""},
        {"xterm", "F5", "\x1b[15~", ""},
        {"xterm", "Ctrl+Right", "\x1b[1;5C", ""},
        {"xterm", "Shift+F3", "\x1b[1;2R", ""},
        {"xterm", "Shift+Tab", "\x1b[Z", ""},
        {"xterm", "Meta+Up, Meta as a leading Esc", "\x1b\x1b[A", ""},
        {"VT220", "F1", "\x1bOP", ""},
        {"VT220", "Find", "\x1b[1~", ""},
        {"VT220", "Do", "\x1b[29~", ""},
        {"PuTTY ESC[n~", "F1", "\x1b[11~", ""},
        {"PuTTY ESC[n~", "F4", "\x1b[14~", ""},
        {"PuTTY VT400", "F4", "\x1bOS", ""},
        {"PuTTY application cursor keys", "Up", "\x1bOA", ""},
        {"kitty CSI-u", "Ctrl+A", "\x1b[97;5u", ""},
        {"kitty CSI-u", "Ctrl+Shift+S", "\x1b[115;6u", ""},
        {"kitty CSI-u", "a released", "\x1b[97;1:3u", ""},
        {"kitty CSI-u", "Ctrl+F1", "\x1b[1;5P", ""},
        {"kitty CSI-u", "left Shift", "\x1b[57441u", ""},
        {"any", "Alt+a",
         "\x1b"
         "a",
         ""},
        {"any", "Alt+e acute", "\x1b\xc3\xa9", ""},
        {"any", "Alt+euro sign", "\x1b\xe2\x82\xac", ""},
        {"any", "Alt+a four-byte letter", "\x1b\xf0\x9f\x98\x80", ""},
        {"any", "Esc then Enter", "\x1b", "\r"},
        {"any", "Meta+Esc then Enter", "\x1b\x1b", "\r"},
        {"any", "a sequence cut short by Enter", "\x1b[1;2", "\r"},
        {"any", "SS3 cut short by Enter", "\x1bO", "\r"},
    };
    return keys;
}

} // namespace goblins::testing
