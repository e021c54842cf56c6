// SPDX-License-Identifier: MIT
// Character records: the kinds the game makes, damage and death.
#include "model/character.hpp"

#include <gtest/gtest.h>

namespace goblins {
namespace {

// Health is not clamped: 5 less 12 is kept as -7, and the maximum stays 5. takeDamage answers
// false for a blow that leaves the character dead.
TEST(Character, DamageMayTakeHealthBelowZero) {
    Character character("Hero", 5, 1, 0, 18, 15, 18);
    EXPECT_TRUE(character.isAlive());
    EXPECT_FALSE(character.takeDamage(12));
    EXPECT_EQ(character.getHp(), -7);
    EXPECT_EQ(character.getMaxHp(), 5);
    EXPECT_FALSE(character.isAlive());
}

TEST(Character, KindsTheGameMakes) {
    struct Expected {
        // A reference, so the characters made below must outlive the table.
        const Character& character;
        std::string name;
        std::int32_t hp, level, str, con, dex;
    };
    const auto startup = makeStartupPlayer("Hero");
    const auto respawned = makeRespawnedPlayer("Hero");
    const auto first = makeFirstEnemy();
    // The kill count sets a replacement's health: 35 after one kill and 50 after four, which is
    // the first goblin's 30 plus 5 for each. Its level and stats stay those of the first.
    const auto afterOneKill = makeReplacementEnemy(1);
    const auto afterFourKills = makeReplacementEnemy(4);
    const Expected rows[] = {
        {*startup, "Hero", 100, 1, 18, 15, 18},         {*respawned, "Hero", 100, 1, 18, 15, 15},
        {*first, "Goblin", 30, 3, 20, 15, 13},          {*afterOneKill, "Goblin", 35, 3, 20, 15, 13},
        {*afterFourKills, "Goblin", 50, 3, 20, 15, 13},
    };
    for (const Expected& row : rows) {
        // The goblins share a name, so health is added to tell their rows apart in a failure.
        SCOPED_TRACE(row.name + " " + std::to_string(row.hp));
        EXPECT_EQ(row.character.getName(), row.name);
        EXPECT_EQ(row.character.getHp(), row.hp);
        // Every kind starts at full health, so one expected number serves both.
        EXPECT_EQ(row.character.getMaxHp(), row.hp);
        EXPECT_EQ(row.character.getLevel(), row.level);
        EXPECT_EQ(row.character.getExp(), 0);
        EXPECT_EQ(row.character.getStr(), row.str);
        EXPECT_EQ(row.character.getCon(), row.con);
        EXPECT_EQ(row.character.getDex(), row.dex);
        EXPECT_EQ(row.character.getKills(), 0);
        EXPECT_EQ(row.character.itemCount(), 0);
    }
}

} // namespace
} // namespace goblins
