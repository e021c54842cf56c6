// The inventory listing and the inventory command.
#pragma once

namespace goblins {

class Character;
class Console;

void showInventory(const Character& player, Console& out);
void inventoryCommand(const Character& player, Console& out);

} // namespace goblins
