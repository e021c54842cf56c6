// SPDX-License-Identifier: MIT
// The console's wide text (UTF-16) and the game's UTF-8.
#pragma once

#include "console/text.hpp"

#include <string>
#include <string_view>

namespace goblins {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the console's wide text is UTF-16");

inline std::wstring wideOf(std::string_view text) {
    const std::u16string units = utf8ToUtf16(text);
    return {units.begin(), units.end()};
}

inline std::u16string unitsOf(std::wstring_view text) {
    return {text.begin(), text.end()};
}

} // namespace goblins
