// SPDX-License-Identifier: MIT
// The POSIX terminal's signal-safe state and its one owner: the settings to give
// back and to play in, the signal handlers' flags, the wake pipe, and the handlers.
#pragma once

#include "console/line_editor.hpp"

#include <cstdint>

#include <termios.h>

namespace goblins {

// Handlers for every signal whose default action ends or stops the game,
// for continue and for a resized window; a signal ignored at start stays ignored.
void installSignalHandlers();

// Without a terminal: a closed pipe makes the write fail (and the game say so)
// instead of killing the game silently.
void ignoreBrokenPipe();

// Takes the terminal on `fd` for the game, once in the foreground: its settings
// are kept to be given back, and key mode made from them. False if they cannot be read.
bool holdTerminal(int fd);
// Puts the terminal in key mode, if the game holds it and is in the foreground.
void takeTerminal();
// Puts the terminal's own settings back, if the game has it in key mode and
// is in the foreground; async-signal-safe, for a game about to end.
void giveBackTerminal();
// Gives the terminal back for good.
void releaseTerminal();
// The player's own settings, as the game took them at start or at the last continue.
termios playerSettings();

// Gives the terminal back and sends the key's signal to the whole foreground
// job (the game's process group), as the terminal itself would.
void signalJob(LineSignal signal);

// Readable once the game has been continued after a stop of its own or its
// window resized, until drained; -1 without the handlers. A wait for input
// watches it beside the terminal.
int wakeFd();
void drainWake();

// Continued after a stop of its own while in the background (`bg`): the terminal
// is the shell's until the game is in front again.
bool continuedInBackground();
// Once such a game is in front (`fg` after `bg`: a shell sends no continue to a
// running job), takes the terminal as a continue in the foreground would; true if it did.
bool takeTerminalIfInFront();

// How many times the game has been continued after a stop of its own, so far.
std::uint32_t continuations();

// Whether the window was resized since the last call.
bool takeWindowResized();

// Brackets each write of output. A SIGPIPE that the write itself raises only
// makes it fail with EPIPE (`pipeBroke`); one sent from outside ends the game here.
void startOutputWrite();
void endOutputWrite(bool pipeBroke);

} // namespace goblins
