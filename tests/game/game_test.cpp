// SPDX-License-Identifier: MIT
// Whole sessions of the game's spine: start-up, menu, Enter, quit and respawn.
#include "support/key_notation.hpp"
#include "support/scripted.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace goblins::testing {
namespace {

// The status screen of a fresh game, as the benchmarks' baselines answer S too.
const std::string& statusOfNewGame = startupStatus;

TEST(GameSession, StartsWithNameBannerAndMenuThenEndsWithInput) {
    Session session("", "Hero\n");
    EXPECT_EQ(session.play(), 0);
    EXPECT_EQ(session.console.output(), startupScreen);
}

// The two menus come from ? and /, and the empty line from Enter; the other keys must add nothing
// to the output.
TEST(GameSession, MenuKeysEnterAndUnboundKeys) {
    // Z is named by the dead message but is no command; neither are Ctrl+C, Esc, Tab, 0xFF.
    Session session(keys("?/<CR>zZ7<C-c><Esc><Tab><xff> b"), "Hero\n");
    EXPECT_EQ(session.play(), 0);
    EXPECT_EQ(session.console.output(), std::string(startupScreen) + aliveMenu + aliveMenu + "\n");
}

// The first q asks; x, 7 and Enter are swallowed without even the empty line that Enter writes
// elsewhere, and N returns to the game. The second q asks again and y ends it, which leaves S as
// the one unread key.
TEST(GameSession, QuitWaitsSilentlyForYesOrNo) {
    Session session(keys("qx7<CR>NqyS"), "Hero\n");
    EXPECT_EQ(session.play(), 0);
    EXPECT_EQ(session.console.output(), std::string(startupScreen) + "Are you sure you wish to quit?\n"
                                                                     "\nOk, stay then\n"
                                                                     "\n"
                                                                     "Are you sure you wish to quit?\n"
                                                                     "\nGoodbye\n");
    EXPECT_EQ(session.console.keysLeft(), 1U) << "nothing is read after a confirmed quit";
}

// Running out of input is not a yes: the game ends with status 0 but without the goodbye.
TEST(GameSession, EndOfInputAtQuitQuestionEndsTheGame) {
    Session session("Q", "Hero\n");
    EXPECT_EQ(session.play(), 0);
    EXPECT_EQ(session.console.output(), std::string(startupScreen) + "Are you sure you wish to quit?\n");
}

TEST(GameSession, StatusOfNewGame) {
    Session session("S", "Hero\n");
    session.play();
    EXPECT_EQ(session.console.output(), startupScreen + statusOfNewGame);
}

TEST(GameSession, RespawnWhileAliveMakesFreshCharacterWithoutMenu) {
    Session session("rs", "Hero\n");
    session.play();
    std::string expected = startupScreen;
    expected += "You have respawned with full life and empty exp.\n\n";
    std::string status = statusOfNewGame;
    // Replaces the first match only, which is on the player's sheet, as it stands before the
    // goblin's. A respawned player has a dexterity of 15 where the starting one has 18. Should the
    // text be absent, replace throws and the test fails.
    status.replace(status.find(" Dex: 18"), 8, " Dex: 15");
    expected += status;
    EXPECT_EQ(session.console.output(), expected);
}

// A respawn, and another after it, keeps the name typed at start-up.
TEST(GameSession, RespawnKeepsThePlayersOwnName) {
    // Two respawns in a row, because a name could survive the first and be lost in the second.
    Session session("rrs", "Zora\n");
    session.play();
    const std::string respawned = "You have respawned with full life and empty exp.\n\n";
    EXPECT_EQ(session.afterStartup(), respawned + respawned +
                                          Sheet::startupHero().name("Zora").dex(15).text() + "\n" +
                                          Sheet::firstGoblin().text() + "\n\n");
}

// The typed text is a lone newline, an empty line that was really entered, unlike the empty input
// that ends the game at the name question.
TEST(GameSession, EmptyNameIsAccepted) {
    Session session("s", "\n");
    session.play();
    EXPECT_EQ(session.afterStartup(),
              Sheet::startupHero().name("").text() + "\n" + Sheet::firstGoblin().text() + "\n\n");
}

TEST(GameSession, EveryCommandLetterWorksInUpperAndLowerCase) {
    struct Case {
        std::string lower;
        // Finishes what the letter began: n declines the new item, y confirms quitting, and s
        // shows the respawned character. It is the same in both sessions, so only the case of the
        // command differs.
        std::string afterKey;
        std::vector<std::int32_t> draws;
    };
    // An exchange, then a kill: the attack runs a whole fight.
    const std::vector<std::int32_t> fight{5, 12, 4, 6, 3, 2, 15, 15};
    const Case cases[] = {
        {"a", "", fight}, {"s", "", {}}, {"i", "", {}}, {"c", "n", {}}, {"q", "y", {}}, {"r", "s", {}},
    };
    for (const Case& c : cases) {
        std::string upper = c.lower;
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF.
        upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
        Session lowerSession(c.lower + c.afterKey, "Hero\n", c.draws);
        Session upperSession(upper + c.afterKey, "Hero\n", c.draws);
        lowerSession.play();
        upperSession.play();
        // Without this check, a letter bound in neither case would pass, as two empty outputs are
        // equal.
        EXPECT_NE(lowerSession.afterStartup(), "") << c.lower << " does something";
        EXPECT_EQ(upperSession.afterStartup(), lowerSession.afterStartup()) << upper;
    }
}

} // namespace
} // namespace goblins::testing
