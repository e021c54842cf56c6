// SPDX-License-Identifier: MIT
// What the game says when its output cannot be written, and its end then.
#pragma once

#include <string>

#include <windows.h>

namespace goblins {

// To standard error, as the console shows UTF-8 there when it is one.
void writeToStandardError(const std::string& text);

// The system's words for a failed write; a closed pipe said plainly.
std::string describeWriteError(DWORD error);

// Gives the console's modes back, says why on standard error, and ends the game with status 1.
[[noreturn]] void failToWrite(const std::string& reason);

} // namespace goblins
