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
const std::string hitForFourteenThenGoblinMissesText = "(12 vs 7 ) :: You inflict 14pts damage on Goblin.\n"
                                                       "(3 vs 9 ) :: He *misses*\n"
                                                       "You: 100\n"
                                                       "Goblin: 16\n"
                                                       "\n";
const Draws killForTwentyFive{2, 15, 15};
const std::string killForTwentyFiveText = "(15 vs 4 ) :: You inflict 25pts damage on Goblin.\n"
                                          "You killed him!\n"
                                          "You gained 285exp\n\n";
const std::string newEnemyText = std::string("\n***A new enemy arrives***\n") + aliveMenu + "\n";

Draws join(std::initializer_list<Draws> parts) {
    Draws all;
    for (const Draws& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST(Fight, ExchangeThenKillThenNewEnemy) {
    Session session("as", "Hero\n", join({hitForFourteenThenGoblinMisses, killForTwentyFive}));
    session.play();
    const std::string fightText = hitForFourteenThenGoblinMissesText + killForTwentyFiveText + newEnemyText;
    const std::string& out = session.console.output();
    EXPECT_EQ(out.substr(0, std::string(startupScreen).size() + fightText.size()), startupScreen + fightText);
    EXPECT_NE(out.find(" TNL: 215\n"), std::string::npos);
    EXPECT_NE(out.find("Goblin\n------\n level: 3\n TNL: 500\n Hp: 35/35hp\n"), std::string::npos);

    // One pause, a second long, right after the brief status.
    ASSERT_EQ(session.pause.durations, std::vector<std::int32_t>{1000});
    const std::string beforePause = out.substr(0, session.pause.outputSizes[0]);
    EXPECT_EQ(beforePause.substr(beforePause.size() - 20), "You: 100\nGoblin: 16\n");
    EXPECT_EQ(session.dice.drawsLeft(), 0U);
}

TEST(Fight, SecondKillLevelsUpAndThirdGoblinIsTougher) {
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
    const std::string& out = session.console.output();
    EXPECT_NE(out.find(newEnemyText + secondFightText + newEnemyText), std::string::npos) << out;
    EXPECT_NE(out.find("Hero\n----\n level: 2\n TNL: 430\n Hp: 119/119hp\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Goblin\n------\n level: 3\n TNL: 500\n Hp: 40/40hp\n"), std::string::npos) << out;
    EXPECT_EQ(session.pause.durations.size(), 2U);
}

TEST(Fight, DeathThenDeadMenuDeadAttackStatusAndRespawn) {
    const Draws bothHitHard{5, 12, 4, 2, 11, 19};
    const Draws playerMissesGoblinHitsHard{8, 2, 2, 11, 19};
    const Draws playerMissesGoblinHitsFinally{8, 2, 2, 11, 11};
    Session session("a?asrs", "Hero\n",
                    join({bothHitHard, playerMissesGoblinHitsHard, playerMissesGoblinHitsHard,
                          playerMissesGoblinHitsFinally}));
    session.play();
    const std::string missAndThirty = "(2 vs 10 ) :: You *miss*\n"
                                      "(11 vs 5 ) :: Goblin inflicts 30pts damage on you.\n";
    const std::string fightText = "(12 vs 7 ) :: You inflict 14pts damage on Goblin.\n"
                                  "(11 vs 5 ) :: Goblin inflicts 30pts damage on you.\n"
                                  "You: 70\nGoblin: 16\n\n" +
                                  missAndThirty + "You: 40\nGoblin: 16\n\n" + missAndThirty +
                                  "You: 10\nGoblin: 16\n\n"
                                  "(2 vs 10 ) :: You *miss*\n"
                                  "(11 vs 5 ) :: Goblin inflicts 22pts damage on you.\n"
                                  "You have died at level 1\n"
                                  "Exp: 0\n"
                                  "Kills: 0\n"
                                  "\n"
                                  "\n";
    const std::string deadMessage = "\nYou are dead... press z to respawn or ? for the menu\n\n";
    const std::string deadStatusStart = "Hero\n----\n level: 1\n TNL: 500\n Hp: -12/100hp\n";
    const std::string respawned = "You have respawned with full life and empty exp.\n\n";
    const std::string& out = session.console.output();
    const std::string expectedStart = startupScreen + fightText + deadMenu + deadMessage + deadStatusStart;
    EXPECT_EQ(out.substr(0, expectedStart.size()), expectedStart);
    EXPECT_EQ(session.pause.durations.size(), 3U);
    // The respawn leaves the wounded goblin as it was.
    const auto afterRespawn = out.find(respawned);
    ASSERT_NE(afterRespawn, std::string::npos);
    EXPECT_EQ(out.substr(afterRespawn + respawned.size())
                  .find("Hero\n----\n level: 1\n TNL: 500\n Hp: 100/100hp\n"
                        " Str: 18\n Dex: 15\n"),
              0U);
    EXPECT_NE(out.find(" Hp: 16/30hp\n", afterRespawn), std::string::npos);
}

TEST(Fight, RespawnAfterAKillResetsProgressButNotTheGoblin) {
    const Draws killTheThirtyFive{0, 17, 19, 0, 0, 0, 17, 0};
    Session session("acyyrsias", "Hero\nSword\nBlade\n3\n50\n",
                    join({hitForFourteenThenGoblinMisses, killForTwentyFive, killTheThirtyFive}));
    session.play();
    const std::string& out = session.console.output();
    const auto respawned = out.find("You have respawned with full life and empty exp.\n\n");
    ASSERT_NE(respawned, std::string::npos);
    const std::string after = out.substr(respawned);
    EXPECT_NE(after.find("Hero\n----\n level: 1\n TNL: 500\n Hp: 100/100hp\n Str: 18\n Dex: 15\n Con: 15\n\n"
                         "Goblin\n------\n level: 3\n TNL: 500\n Hp: 35/35hp\n"),
              std::string::npos)
        << after;
    EXPECT_NE(after.find("\tYour inventory is empty\n"), std::string::npos);
    // A level-1 kill again, and the kill count starts over: the next goblin has 35, not 40.
    EXPECT_NE(after.find("You killed him!\nYou gained 285exp\n\n\n***A new enemy arrives***"),
              std::string::npos);
    EXPECT_EQ(after.substr(after.rfind("Goblin\n------\n")),
              "Goblin\n------\n level: 3\n TNL: 500\n Hp: 35/35hp\n"
              " Str: 20\n Dex: 13\n Con: 15\n\n\n");
    EXPECT_EQ(session.dice.drawsLeft(), 0U);
}

struct DirectFight {
    ScriptedConsole console{"", ""};
    ScriptedDice dice;
    RecordingPause pause{console};
    FightSeams seams{dice, console, pause};
    explicit DirectFight(Draws draws) : dice(std::move(draws)) {}
};

TEST(Fight, KillOnTheFirstBlowHasNoStatusAndNoPause) {
    DirectFight direct({0, 17, 19});
    auto hero = makeStartupPlayer("Hero");
    Character weakGoblin("Goblin", 20, 3, 0, 20, 15, 13);
    EXPECT_FALSE(fight(*hero, weakGoblin, direct.seams));
    EXPECT_EQ(direct.console.output(), "(17 vs 2 ) :: You inflict 29pts damage on Goblin.\n"
                                       "You killed him!\n"
                                       "You gained 285exp\n\n");
    EXPECT_TRUE(direct.pause.durations.empty());
    EXPECT_EQ(hero->getKills(), 1);
}

TEST(Fight, CorpseIsStruckButEarnsNothing) {
    DirectFight direct({0, 17, 0});
    auto hero = makeStartupPlayer("Hero");
    Character corpse("Goblin", 30, 3, 0, 20, 15, 13);
    corpse.takeDamage(35);
    EXPECT_FALSE(fight(*hero, corpse, direct.seams));
    EXPECT_EQ(direct.console.output(), "You attack the corpse... just in case\n"
                                       "(17 vs 2 ) :: You inflict 10pts damage on Goblin.\n");
    EXPECT_EQ(hero->getKills(), 0);
    EXPECT_EQ(hero->getExp(), 0);
}

TEST(Fight, BothDeadEndsAtOnceAsThePlayersFall) {
    DirectFight direct({});
    Character hero("Hero", 1, 1, 0, 18, 15, 18);
    hero.takeDamage(1);
    Character corpse("Goblin", 1, 3, 0, 20, 15, 13);
    corpse.takeDamage(1);
    EXPECT_TRUE(fight(hero, corpse, direct.seams));
    EXPECT_EQ(direct.console.output(), "You attack the corpse... just in case\n");
}

} // namespace
} // namespace goblins::testing
