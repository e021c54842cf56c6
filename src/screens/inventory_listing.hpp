// SPDX-License-Identifier: MIT
// The inventory listing.
#pragma once

namespace goblins {

class Character;
class Console;

void showInventory(const Character& player, Console& out);

} // namespace goblins
