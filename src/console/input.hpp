// Input built on the console seam: yes/no answers, and line and number reads
// from a typed-input stream shared by every console.
#pragma once

#include "console/console.hpp"

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

namespace goblins {

// Whether the game goes on after a command.
enum class Flow { carryOn, endGame };

// Reads keys until Y/y (true) or N/n (false); nullopt once no key can be read.
std::optional<bool> askYesNo(Console& console);

// Typed-input reads on a stream. After end of input the stream's failed
// state is cleared, so a terminal waits again while a pipe meets the end again.
void readLineFrom(std::istream& in, std::string& text);
bool readNumberFrom(std::istream& in, std::int32_t& value);
void skipCharFrom(std::istream& in);

} // namespace goblins
