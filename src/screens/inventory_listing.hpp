// SPDX-License-Identifier: MIT
// The inventory listing, and the print form of one item.
#pragma once

namespace goblins {

class Character;
class Console;
struct Item;

void showInventory(Console& out, const Character& player);
// "name (type)", without a line end; level and value are never shown.
void printItem(Console& out, const Item& item);

} // namespace goblins
