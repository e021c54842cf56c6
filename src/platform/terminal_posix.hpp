// SPDX-License-Identifier: MIT
// The POSIX terminal as the game's console, on the descriptors given.
#pragma once

#include "platform/seams.hpp"

#include <memory>

namespace goblins {

// Puts the terminal on `inFd` into key mode until the console is destroyed.
// Keys and typed lines come in order from one queue of bytes read from it.
std::unique_ptr<Console> openTerminal(int inFd, int outFd);

} // namespace goblins
