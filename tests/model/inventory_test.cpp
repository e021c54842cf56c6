// SPDX-License-Identifier: MIT
// A character's inventory slots: capacity, order and copies.
#include "model/character.hpp"

#include <gtest/gtest.h>

namespace goblins::testing {
namespace {

TEST(Inventory, HoldsOneHundredItemsAndRefusesTheNext) {
    Character hero("Hero", 100, 1, 0, 18, 15, 18);
    // Each item has its own name, level and value, so a slot holding the wrong item would show.
    // The negative values must be kept as they are.
    for (std::int32_t i = 0; i < 100; ++i) {
        EXPECT_FALSE(hero.inventoryFull()) << i;
        EXPECT_TRUE(hero.addItem(Item("Item " + std::to_string(i), "Junk", i, -i))) << i;
    }
    EXPECT_EQ(hero.itemCount(), 100);
    EXPECT_TRUE(hero.inventoryFull());
    // A refused item returns false and must leave the count and the slots as they were.
    EXPECT_FALSE(hero.addItem(Item("One too many", "Junk", 0, 0)));
    EXPECT_EQ(hero.itemCount(), 100);
    EXPECT_EQ(hero.itemAt(0).name, "Item 0");
    EXPECT_EQ(hero.itemAt(99).name, "Item 99");
    EXPECT_EQ(hero.itemAt(99).level, 99);
    EXPECT_EQ(hero.itemAt(99).value, -99);
}

TEST(Inventory, StoresACopy) {
    Character hero("Hero", 100, 1, 0, 18, 15, 18);
    Item sword("Sword", "Blade", 3, 50);
    hero.addItem(sword);
    // Changing the caller's item after adding it shows that the slot does not refer back to it.
    sword.name = "Changed";
    EXPECT_EQ(hero.itemAt(0).name, "Sword");
    EXPECT_EQ(hero.itemCount(), 1);
}

} // namespace
} // namespace goblins::testing
