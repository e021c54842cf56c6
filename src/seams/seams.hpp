// SPDX-License-Identifier: MIT
// The three seams between the game and the outside: the console, the dice and the pause.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace goblins {

// A key press: a byte 0..255, or one of the codes below.
using Key = std::int32_t;

// No key can be read any more (end of input, hang-up, read error).
inline constexpr Key endOfInput = -1;
// A cursor or function key, or a lone Esc: a key bound to no command.
inline constexpr Key unboundKey = 0x100;

inline constexpr Key enterKey = 13;

// How the screen reads the bytes it is sent: UTF-8, or one character a byte
// (a terminal set to an 8-bit character set, stty -iutf8).
enum class Charset : std::uint8_t { utf8, eightBit };

// The columns the screen was seen to draw characters in, where terminals disagree
// and no table can know: what the terminal reported after drawing them.
class DrawnWidths {
public:
    virtual ~DrawnWidths() = default;
    // The columns the screen drew one character (an extended grapheme cluster, as
    // UTF-8) in, or -1 when it has not been seen.
    virtual std::int32_t columnsOf(std::string_view cluster) const = 0;
};

// Key presses, typed lines and numbers in, text out.
class Console {
public:
    virtual ~Console() = default;

    // One key press, unechoed, without waiting for Enter.
    virtual Key readKey() = 0;
    // A typed line without its line end; end of input leaves what was read.
    virtual void readLine(std::string& text) = 0;
    // A decimal 32-bit integer after skipped white space; false if none.
    virtual bool readNumber(std::int32_t& value) = 0;
    // Drops one character of typed input (the line end after a number).
    virtual void skipChar() = 0;

    // Output is buffered until flush(); each read that can wait flushes first.
    virtual void write(std::string_view text) = 0;
    virtual void flush() = 0;
    // Names are shown in it as typed.
    virtual Charset charset() const { return Charset::utf8; }
    // The widths the screen was seen to draw, which screens measure text with;
    // nullptr where only the width table can tell.
    virtual const DrawnWidths* drawnWidths() const { return nullptr; }
};

// The game's one source of random draws.
class Dice {
public:
    virtual ~Dice() = default;
    // A non-negative integer; callers reduce it with a remainder.
    virtual std::int32_t draw() = 0;
};

// The wait between the exchanges of a fight.
class Pause {
public:
    virtual ~Pause() = default;
    virtual void sleepFor(std::int32_t milliseconds) = 0;
};

// The seams every part of the game is handed.
struct Seams {
    Console& console;
    Dice& dice;
    Pause& pause;
};

} // namespace goblins
