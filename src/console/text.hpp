// SPDX-License-Identifier: MIT
// Text: UTF-8, the game's own, its characters as the player sees them (extended
// grapheme clusters), how the game shows them and how many columns they take,
// and its conversion to and from UTF-16, the Windows console's text.
#pragma once

#include "console/grapheme_range.hpp"
#include "seams/seams.hpp"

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

// Whether `next` goes on with the sequence begun in `bytes`, as the decoder reads it.
bool continuesUtf8(std::string_view bytes, unsigned char next);

// The C1 controls (U+0080 to U+009F, or those bytes at an 8-bit terminal),
// which a terminal would obey rather than show.
constexpr bool isC1Control(char32_t value) {
    return value >= 0x80 && value < 0xA0;
}

// The columns the platform's terminal gives one code point on its own: 0, 1
// or 2, and -1 where it shows none. POSIX and Windows: glibc's wcwidth in
// C.UTF-8; the web page: xterm.js's Unicode 11 widths (CMake picks the table).
std::int32_t codePointColumns(char32_t value);

// A code point's kind, as the grapheme table has it.
Break breakOf(char32_t value);

// Where extended grapheme clusters begin, fed one code point at a time, by the
// rules of Unicode's text segmentation annex.
class ClusterBreaks {
public:
    // Whether a new cluster begins with a code point of this kind; takes it in.
    bool startsCluster(Break next);

private:
    bool joins(Break previous, Break next) const;

    Break previous_ = Break::control; // the start of the text breaks before anything
    bool pictographRun_ = false;      // a pictograph and extenders after it
    bool joinedPictograph_ = false;   // ... then a zero-width joiner
    bool oddIndicators_ = false;      // an odd number of regional indicators in a row
};

// How the game shows a character: a letter as itself; a mark (no column of
// its own) on the letter before it in its cluster; a C0 control byte or DEL as ^X; a broken
// sequence, a C1 control, a code point the terminal cannot show, an invisible
// format control, or a mark with no letter to sit on as U+FFFD ("?" at an
// 8-bit terminal); a tab as typed.
enum class Shown : std::uint8_t { letter, mark, control, standIn, tab };

// One character in its place: how it is shown, its bytes, its columns (a tab's
// depend on where it stands, and count 0 here), and whether a new extended
// grapheme cluster, what one Backspace takes back, begins with it.
struct ShownPiece {
    Shown kind;
    std::size_t length;
    std::int32_t columns;
    bool startsCluster;
    // Terminals in common use draw its cluster in different widths (joiners,
    // flags, emoji variation selectors, more than one code point with columns).
    bool unsure;
    // How wide the terminal draws its cluster is worth asking it: an emoji
    // variation selector or a joiner, a skin tone, conjoining jamo, an East Asian
    // ambiguous letter, a format control shown in a column (flags agree everywhere).
    bool disputed;
};

// Reads text one character at a time as the game shows it, each character
// seen after those before it.
class TextReader {
public:
    explicit TextReader(Charset charset = Charset::utf8) : charset_(charset) {}
    // The character at `at`; with UTF-8, `at` starts a sequence or a broken part.
    ShownPiece take(std::string_view text, std::size_t at);
    // Appends what the screen is sent for the piece `bytes` just taken.
    void appendShown(std::string& out, std::string_view bytes, const ShownPiece& piece) const;
    Charset charset() const { return charset_; }

private:
    ShownPiece takeEightBit(unsigned char byte);
    ShownPiece takeCodePoint(char32_t value, std::size_t length);

    ClusterBreaks breaks_;
    Charset charset_;
    // A mark shows on what came before it only after a letter or a mark.
    bool afterLetter_ = false;
    bool letterInCluster_ = false;
};

// One code point on its own, with no text around it (a mark on nothing is a mark).
struct ShownCharacter {
    Shown kind;
    std::size_t length;
    // 0 for a mark, 2 for ^X and for East Asian wide letters and emoji, else 1.
    std::int32_t columns;
};
ShownCharacter shownCharacterAt(std::string_view text, std::size_t at);

// East Asian ambiguous (Unicode's East Asian Width "A"): one column, or two where the
// terminal is set to draw them wide, all alike.
bool isEastAsianAmbiguous(char32_t value);

// The stand-in for what cannot be shown: U+FFFD, one column.
inline constexpr std::string_view standIn = "\xef\xbf\xbd";
// "^X" for a control byte.
std::string controlPicture(unsigned char byte);

// Text as the game prints it, and the columns it takes starting at `column`
// (a tab reaches the next multiple of 8), each character as wide as `drawn` saw
// the screen draw it, or as the table says: names go through these wherever the
// game prints or measures them.
std::string shownText(std::string_view text, Charset charset = Charset::utf8);
std::int32_t displayWidth(std::string_view text, Charset charset = Charset::utf8, std::int32_t column = 0,
                          const DrawnWidths* drawn = nullptr);

// The column a tab typed at `column` reaches.
constexpr std::int32_t nextTabStop(std::int32_t column) {
    return (column / 8 + 1) * 8;
}

// Each ill-formed part becomes U+FFFD: in UTF-8 each maximal part of a broken
// sequence, in UTF-16 each unpaired surrogate.
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);
// Appends a code point, which must be a scalar value, as UTF-8.
void appendUtf8(std::string& out, char32_t value);

// The first half of a UTF-16 surrogate pair, which must not be split from its second.
bool isHighSurrogate(char16_t unit);

} // namespace goblins
