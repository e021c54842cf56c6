// SPDX-License-Identifier: MIT
// The fight's messages for each kind of blow.
#include "model/blow.hpp"
#include "model/character.hpp"
#include "screens/fight_report.hpp"
#include "support/scripted.hpp"

#include <gtest/gtest.h>

#include <string>

namespace goblins::testing {
namespace {

// Passes each blow to both reports, as struck by the player and by the enemy, and compares the
// whole message.
TEST(FightReport, EachBlowShowsBothRollsThenItsOutcome) {
    struct Case {
        Blow blow;
        const char* byPlayer;
        const char* byEnemy;
    };
    // Equal rolls count as a hit: 7 vs 7 comes with 29 points of damage, while 6 vs 7 is a miss
    // and its damage of 0 is not mentioned.
    const Case cases[] = {
        {{6, 7, 0}, "(6 vs 7 ) :: You *miss*\n", "(6 vs 7 ) :: He *misses*\n"},
        {{7, 7, 29},
         "(7 vs 7 ) :: You inflict 29pts damage on Goblin.\n",
         "(7 vs 7 ) :: Goblin inflicts 29pts damage on you.\n"},
        {{0, 99, 0}, "(0 vs 99 ) :: You *miss*\n", "(0 vs 99 ) :: He *misses*\n"},
    };
    const auto goblin = makeFirstEnemy();
    for (const Case& c : cases) {
        ScriptedConsole byPlayer("", "");
        reportPlayerBlow(byPlayer, c.blow, *goblin);
        EXPECT_EQ(byPlayer.output(), c.byPlayer);
        // A second console keeps the player's message out of this comparison.
        ScriptedConsole byEnemy("", "");
        reportEnemyBlow(byEnemy, c.blow, *goblin);
        EXPECT_EQ(byEnemy.output(), c.byEnemy);
    }
}

} // namespace
} // namespace goblins::testing
