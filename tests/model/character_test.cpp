// Character records: the kinds the game makes, damage, death and empty slots.
#include "model/character.hpp"

#include <gtest/gtest.h>

namespace goblins {
namespace {

TEST(Character, DamageMayTakeHealthBelowZero) {
    Character character("Hero", 5, 1, 0, 18, 15, 18);
    EXPECT_TRUE(character.isAlive());
    EXPECT_FALSE(character.takeDamage(12));
    EXPECT_EQ(character.getHp(), -7);
    EXPECT_EQ(character.getMaxHp(), 5);
    EXPECT_FALSE(character.isAlive());
}

TEST(Character, IsMadeWithNoKillsAndEmptySlots) {
    const Character character("Hero", 100, 1, 0, 18, 15, 18);
    EXPECT_EQ(character.getKills(), 0);
    EXPECT_EQ(character.getLastItemIndex(), -1);
    for (std::int32_t i = 0; i < Character::inventoryCapacity; ++i) {
        const Item& item = character.itemAt(i);
        EXPECT_EQ(item.name, "none");
        EXPECT_EQ(item.type, "none");
        EXPECT_EQ(item.level, 0);
        EXPECT_EQ(item.value, 0);
    }
}

TEST(Character, KindsTheGameMakes) {
    struct Expected {
        const Character& character;
        std::string name;
        std::int32_t hp, level, str, con, dex;
    };
    const auto startup = makeStartupPlayer("Hero");
    const auto respawned = makeRespawnedPlayer("Hero");
    const auto first = makeFirstEnemy();
    const auto afterOneKill = makeReplacementEnemy(1);
    const auto afterFourKills = makeReplacementEnemy(4);
    const Expected rows[] = {
        {*startup, "Hero", 100, 1, 18, 15, 18},         {*respawned, "Hero", 100, 1, 18, 15, 15},
        {*first, "Goblin", 30, 3, 20, 15, 13},          {*afterOneKill, "Goblin", 35, 3, 20, 15, 13},
        {*afterFourKills, "Goblin", 50, 3, 20, 15, 13},
    };
    for (const Expected& row : rows) {
        SCOPED_TRACE(row.name + " " + std::to_string(row.hp));
        EXPECT_EQ(row.character.getName(), row.name);
        EXPECT_EQ(row.character.getHp(), row.hp);
        EXPECT_EQ(row.character.getMaxHp(), row.hp);
        EXPECT_EQ(row.character.getLevel(), row.level);
        EXPECT_EQ(row.character.getExp(), 0);
        EXPECT_EQ(row.character.getStr(), row.str);
        EXPECT_EQ(row.character.getCon(), row.con);
        EXPECT_EQ(row.character.getDex(), row.dex);
        EXPECT_EQ(row.character.getKills(), 0);
    }
}

} // namespace
} // namespace goblins
