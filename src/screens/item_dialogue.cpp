// SPDX-License-Identifier: MIT
// The dialogue through which items come into the game.
#include "screens/item_dialogue.hpp"

#include "screens/inventory_listing.hpp"
#include "seams/seams.hpp"

#include <cstdint>
#include <string>

namespace goblins {

namespace {

// Walks the player through making one item. A full inventory ends the dialogue before any
// question; otherwise name, type, level and value are read in that order, and a level or value
// that is not a number abandons the item. The finished item is shown, and only a yes copies or
// hands it to the player's inventory, while a no brings back the menu.
constexpr const char* numericError = "\n**Error, numeric values only**\n";

// Writes the prompt and reads the number; a failed read is reported.
bool askNumber(Console& console, const char* prompt, std::int32_t& number) {
    console.write(prompt);
    if (console.readNumber(number)) {
        return true;
    }
    console.write(numericError);
    return false;
}

} // namespace

std::optional<OfferedItem> createItem(Console& console) {
    std::string name;
    std::string type;
    std::int32_t level = 0;
    std::int32_t value = 0;
    console.write("Name: ");
    console.readLine(name);
    console.write("Type: ");
    console.readLine(type);
    if (!askNumber(console, "Level: ", level) || !askNumber(console, "Value: ", value)) {
        return std::nullopt;
    }
    // Drop the line end after the value so the next line read starts afresh.
    console.skipChar();

    OfferedItem offered{Item(name, type, level, value), Answer::no};
    console.write("\n\n");
    printItem(console, offered.item);
    console.write("\n\nKeep this item?: ");
    console.write("\n\n");
    offered.keep = askYesNo(console);
    return offered;
}

void reportInventoryFull(Console& out) {
    out.write("Item array full\n");
}

void reportItemAdded(Console& out) {
    out.write("\nItem added!\n\n");
}

} // namespace goblins
