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

// Whether the player's locale names UTF-8 as its character set: the first of
// LC_ALL, LC_CTYPE and LANG that is set and not empty decides, by the codeset
// after its "." (before any "@"), `UTF-8` or `utf8` in any case. Null: unset.
// Read from the variables themselves, so that a program that cannot load the
// system's locale data (a static build) holds the same rule.
bool localeNamesUtf8(const char* lcAll, const char* lcCtype, const char* lang);

// How long a game in the background waits before it looks again whether it is in front,
// in a wait of `timeoutMs` (-1: for ever): the redraw after `fg` lags by as much.
int frontCheckTimeout(int timeoutMs);

// The width of the terminal on `fd` in columns, 0 when unknown.
std::int32_t windowColumns(int fd);
// Its height in rows, 0 when unknown.
std::int32_t windowRows(int fd);

// The terminal's side of a key-mode console on its own: bytes in, output and
// echo out, signals, its size (asked again after SIGWINCH), whether it may be queried.
std::unique_ptr<ByteTerminal> openByteTerminal(int inFd, int outFd);

} // namespace goblins
