// SPDX-License-Identifier: MIT
// Defence and damage over every input the game can reach, as binary64 doubles give
// them on every machine.
//
// The expected values were made once with Python on x86-64, in its binary64 floats and
// again in exact fractions rounded to binary64 after each operation; both agree:
// int(remainder + dex * 0.2) and int((draw % 20) + str * 0.5 + 1.0). Each row rose by
// exactly one per remainder or draw, so it is kept as its value at 0.
#include "combat/rolls.hpp"
#include "model/character.hpp"
#include "support/scripted.hpp"

#include <gtest/gtest.h>

namespace goblins::testing {
namespace {

TEST(RollsTable, DefenceForEachDexterityFromOneToFortyFiveAndEachRemainder) {
    const std::int32_t defenceAtRemainderZero[] = {0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3,
                                                   3, 3, 3, 3, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 6,
                                                   6, 6, 6, 6, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 9};
    std::int32_t dex = 1;
    for (const std::int32_t atZero : defenceAtRemainderZero) {
        const Character defender("Goblin", 30, 3, 0, 20, 15, dex);
        for (std::int32_t remainder = 0; remainder < dex; ++remainder) {
            ScriptedDice dice({remainder});
            EXPECT_EQ(defenceRoll(defender, dice), atZero + remainder) << "dex " << dex << ", " << remainder;
        }
        ++dex;
    }
}

TEST(RollsTable, DamageForEachStrengthFromOneToFortyFiveAndEachDraw) {
    const std::int32_t damageAtDrawZero[] = {1,  2,  2,  3,  3,  4,  4,  5,  5,  6,  6,  7,  7,  8,  8,
                                             9,  9,  10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16,
                                             16, 17, 17, 18, 18, 19, 19, 20, 20, 21, 21, 22, 22, 23, 23};
    std::int32_t str = 1;
    for (const std::int32_t atDrawZero : damageAtDrawZero) {
        const Character attacker("Hero", 100, 1, 0, str, 15, 18);
        for (std::int32_t draw = 0; draw < 20; ++draw) {
            ScriptedDice dice({0, draw}); // a roll of 0 meets a defence of 0
            EXPECT_EQ(attackRoll(attacker, 0, dice).damage, atDrawZero + draw)
                << "str " << str << ", " << draw;
        }
        ++str;
    }
}

} // namespace
} // namespace goblins::testing
