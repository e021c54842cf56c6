// SPDX-License-Identifier: MIT
// Key decoding: a cursor or function key's escape sequence becomes one key.
#pragma once

#include "seams/seams.hpp"

#include <chrono>
#include <functional>
#include <optional>

namespace goblins {

// The bytes of one key arrive together, but over a slow link they may come
// apart; a lone Esc is followed by nothing for longer than this. As long as
// common terminal programs wait, so that an arrow key never acts as letters.
inline constexpr std::chrono::milliseconds escapeSequenceWait{100};

// The next byte if one arrives within the wait given, or nullopt.
using NextByte = std::function<std::optional<unsigned char>(std::chrono::milliseconds wait)>;
// Gives back a byte that was read but starts the next key.
using PutBack = std::function<void(unsigned char)>;

// The key that starts with `first`: the byte itself, or, after an Esc, the rest
// of the sequence consumed and one key bound to nothing, in every terminal's
// dialect: "ESC [ ... final" (rxvt's "$" a final too), the Linux console's
// "ESC [ [ letter", "ESC O ... final", Alt with a key, a UTF-8 letter included.
// The game never turns mouse reporting on, so "ESC [ M" is a key (SCO's F1).
// A sequence broken by a byte that has no place in it ends there, that byte
// included: garbage is one ignored key, never a command; but a line end is put
// back, so that it still ends the line (Esc then Enter).
Key decodeKey(unsigned char first, const NextByte& next, const PutBack& putBack);

} // namespace goblins
