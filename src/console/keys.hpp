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

// The key that starts with `first`: the byte itself, or, after an Esc, the rest
// of the sequence consumed ("ESC [ ... final", "ESC O ... final", an X10 mouse
// report "ESC [ M b x y", or Alt with a key) and one key bound to nothing. A
// sequence broken by a byte that has no place in it ends there, that byte
// included: garbage is one ignored key, never a command.
Key decodeKey(unsigned char first, const NextByte& next);

} // namespace goblins
