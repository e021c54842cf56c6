// SPDX-License-Identifier: MIT
// Fights played through whole sessions, and the cases only a direct call reaches.
#include "combat/fight.hpp"
#include "model/character.hpp"
#include "support/scripted.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace goblins::testing {
namespace {

using Draws = std::vector<std::int32_t>;

// Draws for one exchange: the enemy's defence, the player's roll and damage,
// then the player's defence, the goblin's roll and damage (damage on a hit only).
const Draws hitForFourteenThenGoblinMisses{5, 12, 4, 6, 3};
// The goblin has dexterity 13 and the hero 18. Draw 5 gives the defence int(5 + 2.6) = 7, roll 12
// hits, and draw 4 deals 4 + 9 + 1 = 14, taking the goblin from 30 to 16. Draw 6 gives the hero's
// defence int(6 + 3.6) = 9, which the goblin's 3 misses.
const std::string hitForFourteenThenGoblinMissesText = "(12 vs 7 ) :: You inflict 14pts damage on Goblin.\n"
                                                       "(3 vs 9 ) :: He *misses*\n"
                                                       "You: 100\n"
                                                       "Goblin: 16\n"
                                                       "\n";
// Defence int(2 + 2.6) = 4 against a roll of 15, then 15 + 10 = 25 damage, more than the 16 health
// left. The fallen goblin does not strike back, so three draws are enough.
const Draws killForTwentyFive{2, 15, 15};
const std::string killForTwentyFiveText = "(15 vs 4 ) :: You inflict 25pts damage on Goblin.\n"
                                          "You killed him!\n"
                                          "You gained 285exp\n\n";
const std::string newEnemyText = std::string("\n***A new enemy arrives***\n") + aliveMenu + "\n";

// Keeps the parts in the order given, which matters because the dice hand out the draws in
// sequence: one draw too many or too few shifts the meaning of those after it.
Draws join(std::initializer_list<Draws> parts) {
    Draws all;
    for (const Draws& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

const std::string respawnedText = "You have respawned with full life and empty exp.\n\n";

TEST(Fight, ExchangeThenKillThenNewEnemy) {
    Session session("as", "Hero\n", join({hitForFourteenThenGoblinMisses, killForTwentyFive}));
    session.play();
    // The 285 experience leaves 500 - 285 = 215 to the next level, and the goblin that arrives has
    // 35 health instead of 30.
    EXPECT_EQ(session.afterStartup(), hitForFourteenThenGoblinMissesText + killForTwentyFiveText +
                                          newEnemyText + Sheet::startupHero().tnl(215).text() + "\n" +
                                          Sheet::firstGoblin().hp(35).maxHp(35).text() + "\n\n");
    // One pause, a second long, right after the brief status.
    ASSERT_EQ(session.pause.durations, std::vector<std::int32_t>{1000});
    // The output recorded when the pause began lacks the last line end of the exchange, so the
    // blank line has to be written after the wait, not before it.
    EXPECT_EQ(session.console.output().substr(0, session.pause.outputSizes[0]),
              startupScreen + hitForFourteenThenGoblinMissesText.substr(
                                  0, hitForFourteenThenGoblinMissesText.size() - 1));
    EXPECT_EQ(session.dice.drawsLeft(), 0U);
}

TEST(Fight, SecondKillLevelsUpAndThirdGoblinIsTougher) {
    // The first exchange deals 19 + 10 = 29 and leaves the second goblin 6 of its 35 health; the
    // second deals 0 + 10 and kills it. The level-up then takes four more draws, and zeros raise
    // no attribute here but still give 19 health.
    const Draws secondFight{0, 17, 19, 0, 0, /* next exchange */ 0, 17, 0, /* level-up */ 0, 0, 0, 0};
    Session session("aas", "Hero\n", join({hitForFourteenThenGoblinMisses, killForTwentyFive, secondFight}));
    session.play();
    const std::string secondFightText = "(17 vs 2 ) :: You inflict 29pts damage on Goblin.\n"
                                        "(0 vs 3 ) :: He *misses*\n"
                                        "You: 100\n"
                                        "Goblin: 6\n"
                                        "\n"
                                        "(17 vs 2 ) :: You inflict 10pts damage on Goblin.\n"
                                        "You killed him!\n"
                                        "You gained 285exp\n\n"
                                        "\n-=You have gained a level=-\n"
                                        " * +19 health\n\n";
    // Two kills bring 570 experience. The level takes 500 of it and the other 70 carry over,
    // leaving 430 to go.
    EXPECT_EQ(session.afterStartup(), hitForFourteenThenGoblinMissesText + killForTwentyFiveText +
                                          newEnemyText + secondFightText + newEnemyText +
                                          Sheet::startupHero().level(2).tnl(430).hp(119).maxHp(119).text() +
                                          "\n" + Sheet::firstGoblin().hp(40).maxHp(40).text() + "\n\n");
    // Each of the two fights has one exchange that both sides survive, and only such an exchange
    // is followed by a pause.
    EXPECT_EQ(session.pause.durations.size(), 2U);
}

// Blows of 30, 30, 29 and 11 leave the player at exactly 0 health: dead.
const Draws deathAtExactlyZero = [] {
    const Draws bothHit{5, 12, 4, 2, 11, 19};
    // Draw 8 gives the goblin a defence of int(8 + 2.6) = 10, so the roll of 2 misses and takes no
    // damage draw: five draws, not six. The hero's defence is then int(2 + 3.6) = 5, the goblin's
    // 11 hits, and 19 deals 19 + 10 + 1 = 30.
    const Draws playerMissesGoblinHitsFor30{8, 2, 2, 11, 19};
    const Draws playerMissesGoblinHitsFor29{8, 2, 2, 11, 18};
    const Draws playerMissesGoblinHitsFor11{8, 2, 2, 11, 0};
    return join(
        {bothHit, playerMissesGoblinHitsFor30, playerMissesGoblinHitsFor29, playerMissesGoblinHitsFor11});
}();
const std::string miss = "(2 vs 10 ) :: You *miss*\n";
// The last exchange shows the death report in place of the two health values. The goblin stays at
// 16 throughout, as only the first blow lands on it.
const std::string deathAtExactlyZeroText =
    "(12 vs 7 ) :: You inflict 14pts damage on Goblin.\n"
    "(11 vs 5 ) :: Goblin inflicts 30pts damage on you.\n"
    "You: 70\nGoblin: 16\n\n" +
    miss + "(11 vs 5 ) :: Goblin inflicts 30pts damage on you.\n" + "You: 40\nGoblin: 16\n\n" + miss +
    "(11 vs 5 ) :: Goblin inflicts 29pts damage on you.\n" + "You: 11\nGoblin: 16\n\n" + miss +
    "(11 vs 5 ) :: Goblin inflicts 11pts damage on you.\n"
    "You have died at level 1\n"
    "Exp: 0\n"
    "Kills: 0\n"
    "\n"
    "\n";
const std::string deadMessage = "\nYou are dead... press z to respawn or ? for the menu\n\n";

TEST(Fight, DeathAtExactlyZeroThenDeadMenuDeadAttackStatusAndRespawn) {
    // The keys fight to the death, ask for the menu, try another attack, show the status, respawn
    // and show the status again. The hero comes back with dexterity 15, not the 18 of the start.
    Session session("a?asrs", "Hero\n", deathAtExactlyZero);
    session.play();
    // The respawn leaves the wounded goblin as it was.
    const std::string woundedGoblin = Sheet::firstGoblin().hp(16).text() + "\n\n";
    EXPECT_EQ(session.afterStartup(),
              deathAtExactlyZeroText + deadMenu + deadMessage + Sheet::startupHero().hp(0).text() + "\n" +
                  woundedGoblin + respawnedText + Sheet::startupHero().dex(15).text() + "\n" + woundedGoblin);
    // Four exchanges but three pauses, since the one that kills the player ends the fight without
    // a wait.
    EXPECT_EQ(session.pause.durations.size(), 3U);
}

TEST(Fight, AttackWhileDeadStartsNoFight) {
    Session session("aaa", "Hero\n", deathAtExactlyZero);
    session.play();
    EXPECT_EQ(session.afterStartup(), deathAtExactlyZeroText + deadMessage + deadMessage);
    // Still the three pauses of the first fight: the two later attacks add only their message.
    EXPECT_EQ(session.pause.durations.size(), 3U);
}

TEST(Fight, RespawnAfterAKillResetsProgressButNotTheGoblin) {
    // With dexterity 15 the roll 17 % 15 = 2 just equals the goblin's defence of 2, and an equal
    // roll hits. No level-up draws are scripted: after the respawn this kill stands at 285
    // experience, where 570 would have brought a level.
    const Draws killTheThirtyFive{0, 17, 19, 0, 0, 0, 17, 0};
    // The two y keys accept making the item and then keeping it. The respawn is asked for while
    // the hero is alive, and the inventory is opened afterwards to show that the sword is gone.
    Session session("acyyrsias", "Hero\nSword\nBlade\n3\n50\n",
                    join({hitForFourteenThenGoblinMisses, killForTwentyFive, killTheThirtyFive}));
    session.play();
    const std::string respawnedHero = Sheet::startupHero().dex(15).text();
    const std::string itemDialogue = addItemQuestion + itemPrompts + itemOffered("Sword (Blade)") + itemAdded;
    const std::string secondFightText = "(2 vs 2 ) :: You inflict 29pts damage on Goblin.\n"
                                        "(0 vs 3 ) :: He *misses*\n"
                                        "You: 100\nGoblin: 6\n\n"
                                        "(2 vs 2 ) :: You inflict 10pts damage on Goblin.\n"
                                        "You killed him!\n"
                                        "You gained 285exp\n\n";
    // Dexterity 15 now: 17 % 15 is 2. A level-1 kill again, and the kill count starts over: the next goblin
    // has 35, not 40.
    EXPECT_EQ(session.afterStartup(), hitForFourteenThenGoblinMissesText + killForTwentyFiveText +
                                          newEnemyText + itemDialogue + respawnedText + respawnedHero + "\n" +
                                          Sheet::firstGoblin().hp(35).maxHp(35).text() + "\n\n" +
                                          inventoryHeading("Hero") + emptyInventory + secondFightText +
                                          newEnemyText + Sheet::startupHero().tnl(215).dex(15).text() + "\n" +
                                          Sheet::firstGoblin().hp(35).maxHp(35).text() + "\n\n");
    EXPECT_EQ(session.dice.drawsLeft(), 0U);
}

// Runs a fight without a session around it. The members are initialised in the order declared, so
// the console and dice must stay above the pause and seams that refer to them. A copy's seams
// would still refer to the members of the original.
struct DirectFight {
    ScriptedConsole console{"", ""};
    ScriptedDice dice;
    RecordingPause pause{console};
    Seams seams{console, dice, pause};
    explicit DirectFight(Draws draws) : dice(std::move(draws)) {}
};

TEST(Fight, KillOnTheFirstBlowHasNoStatusAndNoPause) {
    DirectFight direct({0, 17, 19});
    auto hero = makeStartupPlayer("Hero");
    // At strength 18 the hardest blow is 19 + 10 = 29, so the first goblin, with 30 health, cannot
    // fall at once. One with 20 health can.
    Character weakGoblin("Goblin", 20, 3, 0, 20, 15, 13);
    EXPECT_EQ(fight(direct.seams, *hero, weakGoblin), FightEnd::enemyFell);
    EXPECT_EQ(direct.console.output(), "(17 vs 2 ) :: You inflict 29pts damage on Goblin.\n"
                                       "You killed him!\n"
                                       "You gained 285exp\n\n");
    EXPECT_TRUE(direct.pause.durations.empty());
    EXPECT_EQ(hero->getKills(), 1);
}

} // namespace
} // namespace goblins::testing
