// SPDX-License-Identifier: MIT
// Text: UTF-8, the game's own, its characters, and its conversion to and
// from UTF-16, the Windows console's text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace goblins {

// Characters of UTF-8 text: "Zoë" has three. A byte that continues no
// character counts as one.
std::int32_t countCharacters(std::string_view text);

// The code point at `at`, which moves past it. A broken sequence gives
// U+FFFD and moves past its longest valid beginning, at least one byte.
char32_t decodeUtf8(std::string_view text, std::size_t& at);

// Each ill-formed part becomes U+FFFD: in UTF-8 each maximal part of a broken
// sequence, in UTF-16 each unpaired surrogate.
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

// The first half of a UTF-16 surrogate pair, which must not be split from its second.
bool isHighSurrogate(char16_t unit);

} // namespace goblins
