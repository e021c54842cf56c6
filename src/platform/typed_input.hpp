// SPDX-License-Identifier: MIT
// Line, number and character reads on a stream of typed input, shared by every console.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

namespace goblins {

// After end of input the stream's failed state is cleared, so a terminal
// waits again while a pipe meets the end again.
void readLineFrom(std::istream& in, std::string& text);
// A failed read drops the rest of the rejected line, unless the input has ended.
bool readNumberFrom(std::istream& in, std::int32_t& value);
void skipCharFrom(std::istream& in);

} // namespace goblins
