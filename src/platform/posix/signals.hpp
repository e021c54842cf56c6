// SPDX-License-Identifier: MIT
// The POSIX signals while the game holds the terminal: the terminal given back
// before any signal ends or stops the game, and taken again on continue.
#pragma once

#include "console/line_editor.hpp"

#include <cstdint>

namespace goblins {

// Handlers for every signal whose default action ends or stops the game,
// for continue and for a resized window; a signal ignored at start stays ignored.
void installSignalHandlers();

// Without a terminal: a closed pipe makes the write fail (and the game say so)
// instead of killing the game silently.
void ignoreBrokenPipe();

// Gives the terminal back and sends the key's signal to the whole foreground
// job (the game's process group), as the terminal itself would.
void signalJob(LineSignal signal);

// Readable once the game has been continued after a stop of its own, until drained;
// -1 without the handlers. A wait for input watches it beside the terminal.
int continueWakeFd();
void drainContinueWake();

// How many times the game has been continued after a stop of its own, so far.
std::uint32_t continuations();

// Whether the window was resized since the last call.
bool takeWindowResized();

// Brackets each write of output. A SIGPIPE that the write itself raises only
// makes it fail with EPIPE (`pipeBroke`); one sent from outside ends the game here.
void startOutputWrite();
void endOutputWrite(bool pipeBroke);

} // namespace goblins
