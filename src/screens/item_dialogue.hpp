// SPDX-License-Identifier: MIT
// The dialogue through which items come into the game.
#pragma once

namespace goblins {

class Character;
class Console;

// Whether the dialogue ran its course (kept, declined or refused) or the input ended first.
enum class DialogueEnd { finished, inputEnded };

// Asks for an item's name, type, level and value and offers to keep it.
DialogueEnd createItem(Console& console, Character& player);

} // namespace goblins
