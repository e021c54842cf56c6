// SPDX-License-Identifier: MIT
// The dialogue through which items come into the game.
#include "screens/item_dialogue.hpp"

#include "model/character.hpp"
#include "screens/inventory_listing.hpp"
#include "screens/menu.hpp"
#include "screens/yes_no.hpp"
#include "seams/seams.hpp"

#include <string>

namespace goblins {

namespace {

// Walks the player through making one item. A full inventory ends the dialogue before any
// question; otherwise name, type, level and value are read in that order, and a level or value
// that is not a number abandons the item. The finished item is shown, and only a yes copies or
// hands it to the player's inventory, while a no brings back the menu.
constexpr const char* numericError = "\n**Error, numeric values only**\n";

} // namespace

DialogueEnd createItem(Console& console, Character& player) {
    if (player.inventoryFull()) {
        console.write("Item array full\n");
        return DialogueEnd::finished;
    }
    std::string name;
    std::string type;
    std::int32_t level = 0;
    std::int32_t value = 0;
    console.write("Name: ");
    console.readLine(name);
    console.write("Type: ");
    console.readLine(type);
    console.write("Level: ");
    if (!console.readNumber(level)) {
        console.write(numericError);
        return DialogueEnd::finished;
    }
    console.write("Value: ");
    if (!console.readNumber(value)) {
        console.write(numericError);
        return DialogueEnd::finished;
    }
    // Drop the line end after the value so the next line read starts afresh.
    console.skipChar();

    const Item item(name, type, level, value);
    console.write("\n\n");
    printItem(console, item);
    console.write("\n\nKeep this item?: ");
    console.write("\n\n");
    switch (askYesNo(console)) {
    case Answer::yes:
        player.addItem(item);
        console.write("\nItem added!\n\n");
        return DialogueEnd::finished;
    case Answer::no: showMenu(console, player); return DialogueEnd::finished;
    // The input ran out before an answer, so the item is dropped and the caller is told.
    case Answer::inputEnded: return DialogueEnd::inputEnded;
    }
    // The cases above return for each named answer; this covers the path after the switch.
    return DialogueEnd::inputEnded;
}

} // namespace goblins
