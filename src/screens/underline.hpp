// SPDX-License-Identifier: MIT
// The dashes under a name, as many as the columns the name takes on screen.
#pragma once

#include <string>

namespace goblins {

class Console;

void underlineName(Console& out, const std::string& name);

} // namespace goblins
