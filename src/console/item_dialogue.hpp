// The item creation dialogue and the create-item command.
#pragma once

#include "console/input.hpp"

namespace goblins {

class Character;
class Console;

// Asks for an item's name, type, level and value and offers to keep it.
Flow createItem(Character& player, Console& console);
Flow createItemCommand(Character& player, Console& console);

} // namespace goblins
