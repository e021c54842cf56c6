// SPDX-License-Identifier: MIT
// The dashes under a name, as many as the columns the name takes on screen.
#pragma once

#include <cstdint>
#include <string>

namespace goblins {

class Console;

// `startColumn`: where the name stands on its row, which decides how wide its tabs are.
void underlineName(Console& out, const std::string& name, std::int32_t startColumn = 0);

} // namespace goblins
