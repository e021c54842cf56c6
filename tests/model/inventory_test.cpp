// The inventory: capacity, order and the listing.
#include "model/character.hpp"
#include "model/inventory.hpp"
#include "support/scripted.hpp"

#include <gtest/gtest.h>

namespace goblins::testing {
namespace {

TEST(Inventory, HoldsOneHundredItemsAndRefusesTheNext) {
    Character hero("Hero", 100, 1, 0, 18, 15, 18);
    ScriptedConsole console("", "");
    for (std::int32_t i = 0; i < 100; ++i) {
        hero.addItem(Item("Item " + std::to_string(i), "Junk", i, -i), console);
    }
    EXPECT_EQ(console.output(), "");
    EXPECT_EQ(hero.getLastItemIndex(), 99);
    EXPECT_TRUE(hero.inventoryFull());
    hero.addItem(Item("One too many", "Junk", 0, 0), console);
    EXPECT_EQ(console.output(), "Item array full\n");
    EXPECT_EQ(hero.getLastItemIndex(), 99);
    EXPECT_EQ(hero.itemAt(99).name, "Item 99");
    EXPECT_EQ(hero.itemAt(99).value, -99);
}

TEST(Inventory, StoresACopy) {
    Character hero("Hero", 100, 1, 0, 18, 15, 18);
    ScriptedConsole console("", "");
    Item sword("Sword", "Blade", 3, 50);
    hero.addItem(sword, console);
    sword.name = "Changed";
    EXPECT_EQ(hero.itemAt(0).name, "Sword");
    EXPECT_EQ(hero.itemAt(1).name, "none");
}

TEST(ShowInventory, EmptyListing) {
    ScriptedConsole console("", "");
    showInventory(*makeStartupPlayer("Zo\xc3\xab"), console);
    EXPECT_EQ(console.output(), "\n"
                                "\tInventory of player: Zo\xc3\xab\n"
                                "\t------------------------\n"
                                "\tYour inventory is empty\n");
}

TEST(ShowInventory, ListsEqualItemsInOrderNumberedFromOne) {
    Character hero("Hero", 100, 1, 0, 18, 15, 18);
    ScriptedConsole console("", "");
    hero.addItem(Item("Sword", "Blade", 3, 50), console);
    hero.addItem(Item("Sword", "Blade", 3, 50), console);
    hero.addItem(Item("", "", 0, 0), console);
    showInventory(hero, console);
    EXPECT_EQ(console.output(), "\n"
                                "\tInventory of player: Hero\n"
                                "\t-------------------------\n"
                                "\t1. Sword (Blade)\n"
                                "\t2. Sword (Blade)\n"
                                "\t3.  ()\n");
}

} // namespace
} // namespace goblins::testing
