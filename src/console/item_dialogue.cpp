// The dialogue through which items come into the game.
#include "console/item_dialogue.hpp"

#include "console/console.hpp"
#include "game/menu.hpp"
#include "model/character.hpp"

#include <string>

namespace goblins {

namespace {

constexpr const char* numericError = "\n**Error, numeric values only**\n";

} // namespace

// Every path that gets as far as a yes or no returns carryOn; only a missing answer to the keep
// question returns endGame.
Flow createItem(Character& player, Console& console) {
    // Checked before the first prompt, so a player with no room is not asked for details that
    // could not be stored.
    if (player.inventoryFull()) {
        console.write("Item array full\n");
        return Flow::carryOn;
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
    // A failed read abandons the whole dialogue rather than asking again: the name and type
    // already typed are dropped.
    if (!console.readNumber(level)) {
        console.write(numericError);
        return Flow::carryOn;
    }
    console.write("Value: ");
    if (!console.readNumber(value)) {
        console.write(numericError);
        return Flow::carryOn;
    }
    // Drop the line end after the value so the next line read starts afresh.
    console.skipChar();

    const Item item(name, type, level, value);
    console.write("\n\n");
    printItem(console, item);
    console.write("\n\nKeep this item?: ");
    console.write("\n\n");
    const auto keep = askYesNo(console);
    // No answer is a third outcome besides yes and no, and must be tested before `*keep` is read.
    if (!keep) {
        return Flow::endGame;
    }
    // Until this point the item is only a local, so a no discards it and goes to the menu.
    if (*keep) {
        player.addItem(item, console);
        console.write("\nItem added!\n\n");
    } else {
        showMenu(player, console);
    }
    return Flow::carryOn;
}

Flow createItemCommand(Character& player, Console& console) {
    console.write("\nAdd item to inventory?:\n\n");
    const auto add = askYesNo(console);
    if (!add) {
        return Flow::endGame;
    }
    // Unlike a no to keeping the item, a no here shows no menu.
    if (!*add) {
        console.write("\nItem Creation Cancelled\n");
        return Flow::carryOn;
    }
    return createItem(player, console);
}

} // namespace goblins
