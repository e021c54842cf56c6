// Decoding of multi-byte keys (cursor and function keys) into one unbound key.
#pragma once

#include "console/console.hpp"

#include <functional>
#include <optional>

namespace goblins {

// The next byte of a key sequence, or nullopt when none follows in time.
using NextByte = std::function<std::optional<unsigned char>()>;

// Called after an Esc byte: consumes the rest of an escape sequence
// ("ESC [ ... final", "ESC O x", or Alt with a key). Every such key, and a
// lone Esc, is bound to nothing.
Key decodeEscape(const NextByte& next);

} // namespace goblins
