// SPDX-License-Identifier: MIT
// Experience and level-up health over every input the game can reach, as binary64
// doubles give them on every machine.
//
// The expected values were made once with Python on x86-64, in its binary64 floats and
// again in exact fractions rounded to binary64 after each operation; both agree:
// int(300 * (1.0 - level * 0.05)) and int((draw % 10) + con * 1.2 + 1.0). Each row of
// health rose by exactly one per draw, so it is kept as its value at draw 0. x87
// registers left unrounded give one less wherever binary64 rounds up to a whole number.
#include "model/character.hpp"
#include "support/scripted.hpp"

#include <gtest/gtest.h>

namespace goblins::testing {
namespace {

TEST(LevellingTable, GoblinKillAtEachLevelFromOneToTwentyFive) {
    const std::int32_t gainedAtLevel[] = {285, 270, 255, 240, 225, 210, 194, 180, 165, 150, 135, 119, 105,
                                          89,  75,  59,  44,  29,  14,  0,   -15, -30, -45, -60, -75};
    std::int32_t level = 1;
    for (const std::int32_t gained : gainedAtLevel) {
        Character hero("Hero", 100, level, 0, 18, 15, 18);
        ScriptedDice dice({});
        EXPECT_EQ(hero.gainExp(300, dice).gained, gained) << "level " << level;
        EXPECT_EQ(hero.getExp(), gained) << "level " << level;
        ++level;
    }
}

TEST(LevellingTable, HealthGainForEachConstitutionFromFifteenToFortyFiveAndEachDraw) {
    const std::int32_t gainAtDrawZero[] = {19, 20, 21, 22, 23, 25, 26, 27, 28, 29, 31, 32, 33, 34, 35, 37,
                                           38, 39, 40, 41, 43, 44, 45, 46, 47, 49, 50, 51, 52, 53, 55};
    std::int32_t con = 15;
    for (const std::int32_t atDrawZero : gainAtDrawZero) {
        for (std::int32_t draw = 0; draw < 10; ++draw) {
            Character hero("Hero", 100, 1, 0, 18, con, 18);
            ScriptedDice dice({4, 4, 4, draw}); // no stat rises on 4
            hero.levelUp(dice);
            EXPECT_EQ(hero.getMaxHp(), 100 + atDrawZero + draw) << "con " << con << ", draw " << draw;
        }
        ++con;
    }
}

} // namespace
} // namespace goblins::testing
