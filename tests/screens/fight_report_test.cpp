// SPDX-License-Identifier: MIT
// The fight's messages for each kind of blow.
#include "model/blow.hpp"
#include "model/character.hpp"
#include "screens/fight_report.hpp"
#include "screens/status.hpp"
#include "support/scripted.hpp"

#include <gtest/gtest.h>

#include <string>

namespace goblins::testing {
namespace {

// Each blow is reported twice, once as the player's and once as the enemy's, and the exact text
// written to a scripted console is compared with the expected line. The second test passes names
// with unusual bytes through both reports and the brief status, which must all show them alike.
TEST(FightReport, EachBlowShowsBothRollsThenItsOutcome) {
    struct Case {
        Blow blow;
        const char* byPlayer;
        const char* byEnemy;
    };
    // Equal rolls of 7 and 7 with 29 damage read as a hit, while 6 against 7 and 0 against 99,
    // both with no damage, read as misses.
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
        ScriptedConsole byEnemy("", "");
        reportEnemyBlow(byEnemy, c.blow, *goblin);
        EXPECT_EQ(byEnemy.output(), c.byEnemy);
    }
}

// A name is shown the one way, in a blow as on the sheet and in the brief status.
TEST(FightReport, TheEnemysNameIsShownAsEveryNameIs) {
    struct Case {
        const char* what;
        std::string name;
        std::string shown;
    };
    // The literals are split because a hex escape takes every hex digit after it: unsplit, the B
    // and e of Bell would join the 07.
    const Case cases[] = {
        {"a control byte",
         "\x07"
         "Bell",
         "^GBell"},
        {"an invalid byte",
         "a\xff"
         "b",
         "a\xef\xbf\xbd"
         "b"},
        {"Cyrillic", "\xd0\x96\xd0\xbe\xd1\x80\xd0\xb0", "\xd0\x96\xd0\xbe\xd1\x80\xd0\xb0"},
    };
    // A hit is needed here, since the messages for a miss do not name the enemy.
    const Blow hit{9, 7, 12};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The 30 comes back as the enemy's figure in the brief status below.
        const Character enemy(c.name, 30, 3, 0, 20, 15, 13);
        ScriptedConsole byPlayer("", "");
        reportPlayerBlow(byPlayer, hit, enemy);
        EXPECT_EQ(byPlayer.output(), "(9 vs 7 ) :: You inflict 12pts damage on " + c.shown + ".\n");
        ScriptedConsole byEnemy("", "");
        reportEnemyBlow(byEnemy, hit, enemy);
        EXPECT_EQ(byEnemy.output(), "(9 vs 7 ) :: " + c.shown + " inflicts 12pts damage on you.\n");
        ScriptedConsole brief("", "");
        showBriefStatus(brief, *makeStartupPlayer("Hero"), enemy);
        EXPECT_EQ(brief.output(), "You: 100\n" + c.shown + ": 30\n");
    }
}

} // namespace
} // namespace goblins::testing
