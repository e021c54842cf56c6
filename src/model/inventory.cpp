// The 100 inventory slots of a character, filled from the front, and their listing.
#include "model/inventory.hpp"

#include "console/console.hpp"
#include "console/status.hpp"
#include "model/character.hpp"

#include <string>

namespace goblins {

void Character::addItem(const Item& item, Console& out) {
    if (inventoryFull()) {
        out.write("Item array full\n");
        return;
    }
    ++lastItemIndex_;
    items_.at(static_cast<std::size_t>(lastItemIndex_)) = item;
}

void Character::printItemAt(std::int32_t index, Console& out) const {
    printItem(out, itemAt(index));
}

void showInventory(const Character& player, Console& out) {
    const std::string name = player.getName();
    out.write("\n");
    out.write("\tInventory of player: " + name + "\n");
    // The underline spans the heading's text and then the name.
    out.write("\t---------------------");
    printDashes(out, countCharacters(name));
    out.write("\n");
    if (player.getLastItemIndex() == -1) {
        out.write("\tYour inventory is empty\n");
        return;
    }
    for (std::int32_t i = 0; i <= player.getLastItemIndex(); ++i) {
        out.write("\t" + std::to_string(i + 1) + ". ");
        player.printItemAt(i, out);
        out.write("\n");
    }
}

void inventoryCommand(const Character& player, Console& out) {
    showInventory(player, out);
}

} // namespace goblins
