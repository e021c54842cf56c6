// SPDX-License-Identifier: MIT
// Key decoding: a cursor or function key's escape sequence becomes one key.
#pragma once

#include "platform/seams.hpp"

#include <chrono>
#include <functional>
#include <optional>

namespace goblins {

// The bytes of one key arrive together, but over a slow link they may come
// apart; a lone Esc is followed by nothing for longer than this.
inline constexpr std::chrono::milliseconds escapeSequenceWait{50};

// The next byte if one arrives within the wait given, or nullopt.
using NextByte = std::function<std::optional<unsigned char>(std::chrono::milliseconds wait)>;

// The key that starts with `first`: the byte itself, or, after an Esc, the rest
// of the sequence consumed ("ESC [ ... final", "ESC O x", or Alt with a key)
// and one key bound to nothing.
Key decodeKey(unsigned char first, const NextByte& next);

} // namespace goblins
