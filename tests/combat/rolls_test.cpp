// SPDX-License-Identifier: MIT
// Attack and defence rolls: the draws they take and the numbers they give.
#include "combat/rolls.hpp"
#include "model/character.hpp"
#include "support/scripted.hpp"

#include <gtest/gtest.h>

namespace goblins::testing {
namespace {

// Checks how many draws a defence roll and an attack roll take, and which numbers they make of
// them. Each case builds a character whose dexterity and strength matter, scripts the dice, and
// compares the result. An attack is given its defence as a plain number, so its first draw is the
// hit roll and a second is taken for damage only on a hit.
Character withDexAndStr(std::int32_t dex, std::int32_t str) {
    return {"Tester", 100, 1, 0, str, 15, dex};
}

TEST(DefenceRoll, RemainderOfDexterityPlusAFifthTruncated) {
    struct Case {
        std::int32_t dex, draw, defence;
    };
    // The draw is reduced by the dexterity before the fifth is added: for 13 and 25, 25 % 13 = 12,
    // and 12 + 2.6 = 14.6 is cut to 14.
    const Case cases[] = {
        {13, 0, 2}, {13, 12, 14}, {13, 25, 14}, {13, 13, 2}, // the goblin: 2 to 14
        {18, 0, 3}, {18, 17, 20},                            // the start-up player: 3 to 20
        {15, 0, 3}, {15, 7, 10},  {15, 14, 17},              // dexterity 15 adds exactly 3
    };
    for (const Case& c : cases) {
        ScriptedDice dice({c.draw});
        EXPECT_EQ(defenceRoll(withDexAndStr(c.dex, 18), dice), c.defence) << c.dex << " " << c.draw;
    }
}

TEST(AttackRoll, MissTakesNoDamageDraw) {
    ScriptedDice dice({6, 99});
    const Blow blow = attackRoll(withDexAndStr(18, 18), 7, dice);
    EXPECT_EQ(blow.damage, 0);
    // The 99 is still there: a miss that drew damage would shift the draws of the blows after it.
    EXPECT_EQ(dice.drawsLeft(), 1U);
    EXPECT_EQ(blow.hitRoll, 6);
    EXPECT_EQ(blow.defence, 7);
}

TEST(AttackRoll, RollEqualToDefenceHitsAndDrawsDamage) {
    ScriptedDice dice({25, 39}); // 25 % 18 = 7, 39 % 20 = 19
    const Blow blow = attackRoll(withDexAndStr(18, 18), 7, dice);
    EXPECT_EQ(blow.damage, 29);
    EXPECT_EQ(dice.drawsLeft(), 0U);
    EXPECT_EQ(blow.hitRoll, 7);
    EXPECT_EQ(blow.defence, 7);
}

// Half of 19 is 9.5, and the half point is lost when the sum is cut to an integer, so both
// strengths add 10 to the draw.
TEST(AttackRoll, StrengthNineteenDealsWhatEighteenDeals) {
    for (std::int32_t draw = 0; draw < 20; ++draw) {
        ScriptedDice dice({0, draw, 0, draw});
        const auto withEighteen = attackRoll(withDexAndStr(18, 18), 0, dice).damage;
        const auto withNineteen = attackRoll(withDexAndStr(18, 19), 0, dice).damage;
        EXPECT_EQ(withEighteen, draw + 10);
        EXPECT_EQ(withNineteen, withEighteen) << draw;
    }
}

TEST(AttackRoll, HitRollIsTheDrawModuloDexterity) {
    for (const auto& [draw, roll] :
         {std::pair{17, 17}, std::pair{18, 0}, std::pair{35, 17}, std::pair{36, 0}}) {
        ScriptedDice dice({draw});
        // A roll below 18 cannot reach a defence of 99, so each blow misses and one scripted draw
        // is enough.
        const Blow blow = attackRoll(withDexAndStr(18, 18), 99, dice);
        EXPECT_EQ(blow.damage, 0) << draw;
        EXPECT_EQ(blow.hitRoll, roll) << draw;
    }
}

TEST(AttackRoll, GoblinDamageRange) {
    // The damage draw is taken % 20: 20 counts as 0 and 39 as 19.
    for (const auto& [draw, damage] :
         {std::pair{0, 11}, std::pair{19, 30}, std::pair{20, 11}, std::pair{39, 30}, std::pair{21, 12}}) {
        ScriptedDice dice({0, draw});
        EXPECT_EQ(attackRoll(*makeFirstEnemy(), 0, dice).damage, damage);
    }
}

} // namespace
} // namespace goblins::testing
