// SPDX-License-Identifier: MIT
// What the terminal file lends the signal file: giving the terminal back and taking it again.
#pragma once

namespace goblins {

// Both are async-signal-safe: the signal handlers call them.
// Puts the terminal's own settings back, if the game has it in key mode and is in the foreground.
void giveBackTerminal();
// Puts the terminal in key mode again, if the game holds it and is in the foreground.
void takeTerminal();
// Whether the game's process group has the terminal (or the terminal has no job control).
bool gameInForeground();

} // namespace goblins
