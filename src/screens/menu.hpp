// SPDX-License-Identifier: MIT
// The menu, which lists what the player can do in its present state.
#pragma once

namespace goblins {

class Character;
class Console;

void showMenu(Console& out, const Character& player);

} // namespace goblins
