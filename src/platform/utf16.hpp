// SPDX-License-Identifier: MIT
// UTF-8, the game's text, to and from UTF-16, the Windows console's text.
#pragma once

#include <string>
#include <string_view>

namespace goblins {

// Each ill-formed part becomes U+FFFD: in UTF-8 each maximal part of a broken
// sequence, in UTF-16 each unpaired surrogate.
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

} // namespace goblins
