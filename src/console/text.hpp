// SPDX-License-Identifier: MIT
// Text: UTF-8, the game's own, its characters, how the game shows them and
// how many columns they take, and its conversion to and from UTF-16, the
// Windows console's text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace goblins {

// One character of UTF-8 text. A broken sequence is its longest valid
// beginning, at least one byte, and stands for U+FFFD.
struct Utf8Step {
    char32_t value;
    std::size_t length;
    bool wellFormed;
    // The text ended inside a sequence that more bytes could still complete.
    bool cutShort;
};
// The one UTF-8 decoder: every count, conversion and the line editor use it.
Utf8Step stepUtf8(std::string_view text, std::size_t at);

// The code point at `at`, which moves past it: stepUtf8's value and length.
char32_t decodeUtf8(std::string_view text, std::size_t& at);

// Characters of UTF-8 text, as decodeUtf8 takes them: "Zoë" has three.
std::int32_t countCharacters(std::string_view text);

// How the game shows a character: a letter as itself; a mark (no column of
// its own) on the letter before it; a C0 control byte or DEL as ^X; a broken
// sequence, a C1 control, or a mark with no letter to sit on as U+FFFD.
enum class Shown : std::uint8_t { letter, mark, control, standIn };

struct ShownCharacter {
    Shown kind;
    std::size_t length;
    // 0 for a mark, 2 for ^X and for East Asian wide letters and emoji, else 1.
    std::int32_t columns;
};
ShownCharacter shownCharacterAt(std::string_view text, std::size_t at);

// The stand-in for what cannot be shown: U+FFFD, one column.
inline constexpr std::string_view standIn = "\xef\xbf\xbd";
// "^X" for a control byte.
std::string controlPicture(unsigned char byte);

// Text as the game prints it, and the columns it takes: names go through
// these wherever the game prints or measures them.
std::string shownText(std::string_view text);
std::int32_t displayWidth(std::string_view text);

// Each ill-formed part becomes U+FFFD: in UTF-8 each maximal part of a broken
// sequence, in UTF-16 each unpaired surrogate.
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

// The first half of a UTF-16 surrogate pair, which must not be split from its second.
bool isHighSurrogate(char16_t unit);

} // namespace goblins
