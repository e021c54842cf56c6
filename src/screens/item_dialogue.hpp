// SPDX-License-Identifier: MIT
// The dialogue through which items come into the game.
#pragma once

#include "model/item.hpp"
#include "screens/yes_no.hpp"

#include <optional>

namespace goblins {

class Console;

// The item the player typed in, and the answer to keeping it.
struct OfferedItem {
    Item item;
    Answer keep;
};

// Asks for an item's name, type, level and value, shows it and asks whether to keep it;
// nothing when a level or a value is not a number (which it reports).
std::optional<OfferedItem> createItem(Console& console);

void reportInventoryFull(Console& out);
void reportItemAdded(Console& out);

} // namespace goblins
