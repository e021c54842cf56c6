// SPDX-License-Identifier: MIT
// The POSIX terminal as the game's console, on the descriptors given.
#pragma once

#include "console/key_mode_console.hpp"
#include "seams/seams.hpp"

#include <cstdint>
#include <memory>

namespace goblins {

// Puts the terminal on `inFd` into key mode until the console is destroyed.
// Keys and typed lines come in order from one queue of bytes read from it.
// Null if the terminal's settings cannot be read.
std::unique_ptr<Console> openTerminal(int inFd, int outFd);

// How long a game in the background waits before it looks again whether it is in front,
// in a wait of `timeoutMs` (-1: for ever): the redraw after `fg` lags by as much.
int frontCheckTimeout(int timeoutMs);

// The width of the terminal on `fd` in columns, 0 when unknown.
std::int32_t windowColumns(int fd);

// The terminal's side of a key-mode console on its own: bytes in, output and
// echo out, signals, its width (asked again after SIGWINCH).
std::unique_ptr<ByteTerminal> openByteTerminal(int inFd, int outFd);

} // namespace goblins
