// SPDX-License-Identifier: MIT
// Experience from kills and the level-ups it brings.
#include "model/character.hpp"
#include "screens/fight_report.hpp"
#include "support/scripted.hpp"

#include <gtest/gtest.h>

#include <array>

#include <vector>

namespace goblins::testing {
namespace {

// Checks how experience turns into levels, stats and health, with a hero whose starting numbers
// are fixed and dice whose draws are listed in advance. An award is first cut by 5% per level,
// then each 500 points held buys a level. A level-up takes four draws in a fixed order: strength,
// constitution, dexterity, health. Tests that go through the report functions also compare the
// exact text the player sees, and the others look at the returned award or the hero's getters.
Character atLevel(std::int32_t level, std::int32_t exp) {
    return {"Hero", 100, level, exp, 18, 15, 18};
}

TEST(GainExp, GoblinKillByLevel) {
    // Double arithmetic with truncation gives these uneven steps.
    const std::array<std::int32_t, 20> gainedAtLevel{285, 270, 255, 240, 225, 210, 194, 180, 165, 150,
                                                     135, 119, 105, 89,  75,  59,  44,  29,  14,  0};
    for (std::int32_t level = 1; level <= 20; ++level) {
        const std::int32_t gained = gainedAtLevel.at(static_cast<std::size_t>(level - 1));
        Character hero = atLevel(level, 0);
        ScriptedConsole console("", "");
        // No dice are scripted because the largest award here, 285 from zero, stays below 500 and
        // so brings no level-up to draw for.
        ScriptedDice dice({});
        reportExpAward(console, hero.gainExp(300, dice));
        EXPECT_EQ(hero.getExp(), gained) << "level " << level;
        EXPECT_EQ(console.output(), "You gained " + std::to_string(gained) + "exp\n\n");
    }
}

TEST(GainExp, SecondKillAtLevelOneMakesLevelTwoWithSeventyLeft) {
    Character hero = atLevel(1, 285);
    // The wound makes the healing visible: after the level-up, current health must equal the new
    // maximum of 119, not just grow by the 19 gained.
    hero.takeDamage(40);
    ScriptedConsole console("", "");
    // Draws of 0 raise no stat, and health gains 0 + 15 * 1.2 + 1 = 19. Experience goes 285 + 285
    // = 570, less 500 for the level, leaving 70.
    ScriptedDice dice({0, 0, 0, 0});
    reportExpAward(console, hero.gainExp(300, dice));
    EXPECT_EQ(console.output(), "You gained 285exp\n\n"
                                "\n-=You have gained a level=-\n"
                                " * +19 health\n\n");
    EXPECT_EQ(hero.getLevel(), 2);
    EXPECT_EQ(hero.getExp(), 70);
    EXPECT_EQ(hero.getMaxHp(), 119);
    EXPECT_EQ(hero.getHp(), 119);
}

TEST(GainExp, TwoLevelsInOneAward) {
    Character hero = atLevel(1, 400);
    ScriptedConsole console("", "");
    // Four draws belong to each level. The first four raise no stat and give 9 + 18 + 1 = 28
    // health; in the next four the 5 raises strength and the last 0 gives 19, so the maximum ends
    // at 100 + 28 + 19 = 147.
    ScriptedDice dice({0, 0, 0, 9, 5, 0, 0, 0});
    reportExpAward(console, hero.gainExp(700, dice)); // 665 gained: 1065 in all
    EXPECT_EQ(console.output(), "You gained 665exp\n\n"
                                "\n-=You have gained a level=-\n"
                                " * +28 health\n\n"
                                "\n-=You have gained a level=-\n"
                                " * +1 str\n"
                                " * +19 health\n\n");
    EXPECT_EQ(hero.getLevel(), 3);
    // 1065 less two levels at 500 each. The whole award is scaled once, at the level held before
    // it, so the part left over at level 2 is not cut again.
    EXPECT_EQ(hero.getExp(), 65);
    EXPECT_EQ(hero.getStr(), 19);
    EXPECT_EQ(hero.getMaxHp(), 147);
}

// 500 experience makes a level, 499 does not; what is left is always below 500.
TEST(GainExp, ALevelAtExactlyTheThreshold) {
    struct Case {
        std::int32_t expBefore;
        std::int32_t amount; // 95% of it gained at level 1
        std::size_t levels;
        std::int32_t expAfter;
    };
    const Case cases[] = {
        {405, 100, 1, 0},   // 500
        {404, 100, 0, 499}, // 499
        {406, 100, 1, 1},   // 501
        {430, 600, 2, 0},   // 1000
        {429, 600, 1, 499}, // 999
    };
    for (const Case& c : cases) {
        Character hero = atLevel(1, c.expBefore);
        // The script holds exactly four draws for each expected level, all 0 so that no stat
        // changes.
        ScriptedDice dice(std::vector<std::int32_t>(4 * c.levels, 0));
        const ExpAward award = hero.gainExp(c.amount, dice);
        EXPECT_EQ(award.levelUps.size(), c.levels) << c.expBefore << " + " << award.gained;
        EXPECT_EQ(hero.getLevel(), 1 + static_cast<std::int32_t>(c.levels))
            << c.expBefore << " + " << award.gained;
        EXPECT_EQ(hero.getExp(), c.expAfter) << c.expBefore << " + " << award.gained;
    }
}

TEST(LevelUp, AllThreeStatsRiseAndHealthUsesNewConstitution) {
    Character hero = atLevel(4, 0);
    hero.takeDamage(99);
    ScriptedConsole console("", "");
    // The third draw is above 6 to show that the remainder counts, not the draw itself.
    // Constitution rises before health is worked out: 16 gives 29.2, cut to 29, where the old 15
    // would give 28.
    ScriptedDice dice({5, 6, 12, 9}); // 12 % 7 = 5
    reportLevelUp(console, hero.levelUp(dice));
    EXPECT_EQ(console.output(),
              "\n-=You have gained a level=-\n"
              " * +1 str\n"
              " * +1 con\n"
              " * +1 dex\n"
              " * +29 health\n\n"); // 9 + 16 * 1.2 + 1
    EXPECT_EQ(hero.getLevel(), 5);
    EXPECT_EQ(hero.getStr(), 19);
    EXPECT_EQ(hero.getCon(), 16);
    EXPECT_EQ(hero.getDex(), 19);
    EXPECT_EQ(hero.getHp(), hero.getMaxHp());
    EXPECT_EQ(hero.getMaxHp(), 129);
}

TEST(LevelUp, HealthGainByConstitution) {
    struct Case {
        std::int32_t con, draw, gain;
    };
    // The draw is taken % 10: 10 and 20 count as 0, 19 as 9.
    const Case cases[] = {{15, 0, 19}, {15, 9, 28}, {15, 10, 19}, {15, 19, 28}, {15, 20, 19}, {16, 0, 20},
                          {16, 9, 29}, {17, 0, 21}, {17, 9, 30},  {18, 0, 22},  {18, 9, 31},  {18, 11, 23}};
    // Fractions are cut off, not rounded: constitution 18 with draw 11 gives 1 + 21.6 + 1 = 23.6,
    // so 23.
    for (const Case& c : cases) {
        Character hero("Hero", 100, 1, 0, 18, c.con, 18);
        ScriptedDice dice({4, 4, 4, c.draw}); // no stat rises on 4
        EXPECT_EQ(hero.levelUp(dice).healthGain, c.gain) << c.con << " " << c.draw;
        EXPECT_EQ(hero.getMaxHp(), 100 + c.gain) << c.con << " " << c.draw;
    }
}

TEST(LevelUp, EachStatRisesOnADrawOfFiveOrSixOutOfSeven) {
    struct Case {
        std::int32_t draw;
        bool rises;
    };
    const Case cases[] = {{0, false},  {4, false}, {5, true},  {6, true},  {7, false},
                          {11, false}, {12, true}, {13, true}, {14, false}};
    for (const Case& c : cases) {
        // Puts the draw under test in each stat's place in turn while the others draw 0. This pins
        // the order of the draws as well as the threshold, since a swapped pair would raise the
        // wrong stat.
        for (int stat = 0; stat < 3; ++stat) {
            Character hero("Hero", 100, 1, 0, 18, 15, 18);
            std::vector<std::int32_t> draws{0, 0, 0, 0};
            draws[static_cast<std::size_t>(stat)] = c.draw;
            ScriptedDice dice(draws);
            const LevelUp levelUp = hero.levelUp(dice);
            // The two stats not under test must report no rise, even when the tested draw is a 5
            // or 6.
            EXPECT_EQ(levelUp.strRose, c.rises && stat == 0) << c.draw << " " << stat;
            EXPECT_EQ(levelUp.conRose, c.rises && stat == 1) << c.draw << " " << stat;
            EXPECT_EQ(levelUp.dexRose, c.rises && stat == 2) << c.draw << " " << stat;
            const std::int32_t rise = c.rises ? 1 : 0;
            EXPECT_EQ(hero.getStr(), 18 + (stat == 0 ? rise : 0)) << c.draw << " " << stat;
            EXPECT_EQ(hero.getCon(), 15 + (stat == 1 ? rise : 0)) << c.draw << " " << stat;
            EXPECT_EQ(hero.getDex(), 18 + (stat == 2 ? rise : 0)) << c.draw << " " << stat;
        }
    }
}

} // namespace
} // namespace goblins::testing
