// SPDX-License-Identifier: MIT
// The inventory listing as the player sees it.
#include "model/character.hpp"
#include "screens/inventory_listing.hpp"
#include "support/scripted.hpp"

#include <gtest/gtest.h>

namespace goblins::testing {
namespace {

// Checks the complete output of showInventory on a console scripted with no keys and no typed
// lines, so a changed tab, dash or line end fails. The underline is 21 dashes for "Inventory of
// player: " plus the columns of the name: the first name has four bytes but three columns, which
// gives 24.
TEST(ShowInventory, NewCharacterHasAnEmptyListingUnderlinedToItsName) {
    ScriptedConsole console("", "");
    showInventory(console, *makeStartupPlayer("Zo\xc3\xab"));
    EXPECT_EQ(console.output(), "\n"
                                "\tInventory of player: Zo\xc3\xab\n"
                                "\t------------------------\n"
                                "\tYour inventory is empty\n");
}

TEST(ShowInventory, TheHerosEmptyListingIsTheOneTheBaselinesAnswerWith) {
    ScriptedConsole console("", "");
    showInventory(console, *makeStartupPlayer("Hero"));
    EXPECT_EQ(console.output(), heroInventory);
}

TEST(ShowInventory, ListsEqualItemsInOrderNumberedFromOne) {
    Character hero("Hero", 100, 1, 0, 18, 15, 18);
    ScriptedConsole console("", "");
    // Equal items are not merged: the same sword added twice takes numbers 1 and 2.
    hero.addItem(Item("Sword", "Blade", 3, 50));
    hero.addItem(Item("Sword", "Blade", 3, 50));
    // An item with empty fields still gets its line and number.
    hero.addItem(Item("", "", 0, 0));
    showInventory(console, hero);
    EXPECT_EQ(console.output(), "\n"
                                "\tInventory of player: Hero\n"
                                "\t-------------------------\n"
                                "\t1. Sword (Blade)\n"
                                "\t2. Sword (Blade)\n"
                                "\t3.  ()\n");
}

} // namespace
} // namespace goblins::testing
