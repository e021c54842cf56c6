// SPDX-License-Identifier: MIT
// What the Windows console's input means to the game: a key event as a key,
// a line from the console's own line read as typed input. Portable, so that
// it is tested on every platform; console_windows.cpp reads the console.
#pragma once

#include "platform/seams.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace goblins {

// The parts of a console key event that decide the key.
struct ConsoleKeyEvent {
    bool pressed = true;
    // The release of Alt after a character composed with Alt on the numeric
    // keypad; a paste of a character that is not on the keyboard comes so too.
    bool altReleased = false;
    // The UTF-16 unit the key types, 0 for none.
    char16_t character = 0;
    bool alt = false;
    bool ctrl = false;
};

// The key a console key event makes, or nullopt if it makes none. Only ASCII
// characters are keys of their own: any other character, Esc and Alt with a
// key are one key bound to nothing. Releases and keys that type no character
// (cursor, function and modifier keys) make no key.
std::optional<Key> keyOf(const ConsoleKeyEvent& event);

// The console's Enter ends a line with CR LF; a Ctrl+Z in it ends the input
// for that read, as at the command prompt.
inline constexpr char16_t endOfFileCharacter = 0x1A;

// One line of the console's line read (UTF-16, CR LF) as typed input: UTF-8
// with "\n", the text before a Ctrl+Z without a line end, or nullopt when
// nothing came before the end of input.
std::optional<std::string> typedLineOf(std::u16string_view line);

} // namespace goblins
