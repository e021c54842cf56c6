// SPDX-License-Identifier: MIT
// The dialogue through which items come into the game.
#pragma once

namespace goblins {

class Character;
class Console;

// Asks for an item's name, type, level and value and offers to keep it.
// Returns false when the input ended before the last answer.
bool createItem(Character& player, Console& console);

} // namespace goblins
