// SPDX-License-Identifier: MIT
// Key decoding: a cursor or function key's escape sequence becomes one key.
#pragma once

#include "seams/seams.hpp"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace goblins {

// The bytes of one key arrive together, but over a slow link they may come
// apart; a lone Esc is followed by nothing for longer than this. As long as
// common terminal programs wait, so that an arrow key never acts as letters.
inline constexpr std::chrono::milliseconds escapeSequenceWait{100};

// The next byte if one arrives within the wait given, or nullopt. A wait of
// zero asks for a byte of the same burst: one the terminal sent together with
// those before it, there already.
using NextByte = std::function<std::optional<unsigned char>(std::chrono::milliseconds wait)>;
// Gives back a byte that was read but starts the next key; called again, it
// gives back the byte before that one.
using PutBack = std::function<void(unsigned char)>;

// What one key typed stands for.
struct TypedKey {
    // For a key read: the byte itself, or unboundKey.
    Key key;
    // For a line read: the bytes the key adds, the byte itself, a letter's UTF-8,
    // or nothing.
    std::string text;
};

// The key that starts with `first`: the byte itself, or, after an Esc, the rest
// of the sequence consumed and one key bound to nothing, in every terminal's
// dialect: "ESC [ ... final" (rxvt's "$" a final too), the Linux console's
// "ESC [ [ letter", "ESC O ... final", Alt with a key, a UTF-8 letter included.
// Two sequences stand for what an earlier program's modes make of plain keys:
// kitty's "ESC [ code ; modifiers u" for Enter, Tab, Backspace, Esc or a letter
// with no modifier but Caps Lock and Num Lock is that key, and "ESC [ M" with
// three bytes in the same burst is a mouse report, ignored ("ESC [ M" alone is
// SCO's F1).
// A sequence broken by a byte that has no place in it ends there, that byte
// included: garbage is one ignored key, never a command; but a line end is put
// back, so that it still ends the line (Esc then Enter).
TypedKey decodeTypedKey(unsigned char first, const NextByte& next, const PutBack& putBack);

// The key alone, for a key read.
inline Key decodeKey(unsigned char first, const NextByte& next, const PutBack& putBack) {
    return decodeTypedKey(first, next, putBack).key;
}

} // namespace goblins
