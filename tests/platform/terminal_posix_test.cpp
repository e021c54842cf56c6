// SPDX-License-Identifier: MIT
// The real game at a real (pseudo-)terminal: key mode, echo, escape keys,
// restoring the terminal, fights and leftover typed text.
#include "support/pseudo_terminal.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace goblins::testing {
namespace {

// Runs the built game at a pseudo-terminal, types as a user would and compares the screen and the
// terminal settings with what is expected. The fixture answers the name prompt first, so its tests
// begin with startupText on the screen. Many waits pass that text's size as the offset to search
// from, so that the start-up screen can't satisfy them. Where nothing more should appear,
// readFor() gives stray output time to show before an exact comparison. The last test uses no
// terminal: it forks the game itself and reads its output through a pipe.
const std::string menuText = "A) Attack\nS) Status\nI) Inventory\nC) Create item\n?) this menu\nQ) Quit\n\n";

// The name and its line break are here because the terminal echoes them while the line is typed.
// It must stay below menuText, since globals in one file are initialized from top to bottom.
const std::string startupText = "What's your name: Hero\n"
                                "\n*****************************************\n"
                                "*    Welcome to the text based game     *\n"
                                "*****************************************\n" +
                                menuText;

// A game that has been given the name Hero and shows its first menu.
class StartedGame : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running. Waiting for the whole menu also
    // matters to sinceStartup(), whose substr() throws if the screen is shorter than startupText.
    void SetUp() override {
        ASSERT_TRUE(game.waitFor("What's your name: "));
        game.type("Hero\r");
        ASSERT_TRUE(game.waitFor(menuText));
    }

    // What the game has shown since the start-up screen.
    std::string sinceStartup() const { return game.screen().substr(startupText.size()); }

    // GoogleTest builds a new fixture for each test, so each one gets its own game process.
    PseudoTerminal game{GOBLINS_EXECUTABLE};
};

TEST_F(StartedGame, ShowsTheStartUpScreenWithTheEchoedName) {
    EXPECT_EQ(game.screen(), startupText);
    EXPECT_EQ(game.currentSettings().c_lflag & (ECHO | ICANON), 0U) << "key mode while waiting for a key";
}

TEST_F(StartedGame, KeysAreNotEchoedAndEscapeKeysDoNothing) {
    game.type("x");
    game.type("\x1b[A"); // Up arrow
    game.readFor(150ms);
    game.type("\x1b[2~"); // Insert: no respawn
    game.readFor(150ms);
    game.type("\x1b"); // a lone Esc
    // The pause keeps the lone Esc apart from the next byte, which could otherwise be read as part
    // of an escape sequence.
    game.readFor(150ms);
    game.type("\x03"); // Ctrl+C is a key like any other
    // Enter does show something, a line break. Seeing just that one proves that the keys before it
    // printed nothing.
    game.type("\r");
    ASSERT_TRUE(game.waitFor("\n", 5s, startupText.size()));
    game.readFor(100ms);
    EXPECT_EQ(sinceStartup(), "\n");
}

TEST_F(StartedGame, QuitRestoresTheTerminalAndExitsZero) {
    // The x is typed ahead of the question. It neither answers it nor shows up in the output, and
    // the y below is still accepted.
    game.type("qx");
    ASSERT_TRUE(game.waitFor("Are you sure you wish to quit?\n"));
    game.type("y");
    const int status = game.waitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(sinceStartup(), "Are you sure you wish to quit?\n\nGoodbye\n");
    EXPECT_TRUE(sameSettings(game.currentSettings(), game.settingsAtStart()));
}

TEST_F(StartedGame, TerminationSignalWhileWaitingForAKeyRestoresTheTerminal) {
    kill(game.pid(), SIGTERM);
    const int status = game.waitForExit();
    // The game must die of the signal itself, not exit with a status, so that its parent sees the
    // true cause.
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_TRUE(sameSettings(game.currentSettings(), game.settingsAtStart()));
}

TEST_F(StartedGame, FightRunsToTheEndAndAKeyTypedDuringItWaits) {
    game.type("a");
    // The first exchange always leaves both standing: the pause follows its status.
    ASSERT_TRUE(game.waitFor("\nGoblin: ", 10s, startupText.size()));
    game.type("s");
    // The sheet's heading appears once the s is acted on, so everything before it belongs to the
    // fight. The long limit allows for the pauses between exchanges.
    ASSERT_TRUE(game.waitFor("Hero\n----\n", 120s, startupText.size()));
    const std::string shown = sinceStartup();
    const std::string beforeStatus = shown.substr(0, shown.find("Hero\n----\n"));
    const bool killed = beforeStatus.find("You killed him!\n") != std::string::npos;
    const bool died = beforeStatus.find("You have died at level 1\n") != std::string::npos;
    // Exactly one of the two endings must be there, not both and not neither.
    EXPECT_TRUE(killed != died) << shown;
    const std::string fightEnd =
        killed ? "\n***A new enemy arrives***\n" + menuText + "\n" : "Kills: 0\n\n\n";
    // The sizes are unsigned: with a shorter text the subtraction below would wrap round and
    // substr() would throw.
    ASSERT_GE(beforeStatus.size(), fightEnd.size());
    EXPECT_EQ(beforeStatus.substr(beforeStatus.size() - fightEnd.size()), fightEnd)
        << "the key typed during the fight is neither echoed nor acted on before its end";
}

TEST_F(StartedGame, TextLeftOnTheValueLineIsTheNextNameNotKeys) {
    // The value read takes 50 and leaves the rest of its line, so gold becomes the second item's
    // name.
    const std::pair<const char*, const char*> dialogue[] = {
        {"Name: ", "Sword\r"}, {"Type: ", "Blade\r"}, {"Level: ", "3\r"}, {"Value: ", "50 gold\r"}};
    game.type("cy");
    for (const auto& [prompt, answer] : dialogue) {
        ASSERT_TRUE(game.waitFor(prompt, 5s, startupText.size()));
        game.type(answer);
    }
    ASSERT_TRUE(game.waitFor("Keep this item?: \n\n"));
    game.type("y");
    ASSERT_TRUE(game.waitFor("Item added!\n\n"));
    game.type("cy");
    // The two prompts stand side by side because the name came from the leftover text, with
    // nothing typed or echoed between them.
    ASSERT_TRUE(game.waitFor("Name: Type: ", 5s, startupText.size()));
    game.type("Coin\r");
    ASSERT_TRUE(game.waitFor("Name: Type: Coin\nLevel: "));
    game.type("1\r2\r");
    // Searching from the second item's type skips the same question asked about the first item.
    ASSERT_TRUE(game.waitFor("Keep this item?: \n\n", 5s, game.screen().find("Type: Coin")));
    game.type("yi");
    EXPECT_TRUE(game.waitFor("\t1. Sword (Blade)\n\t2. gold (Coin)\n"));
}

TEST_F(StartedGame, AfterAMistypedLevelTheNextItemWaitsAtEachPrompt) {
    game.type("cy");
    ASSERT_TRUE(game.waitFor("Name: ", 5s, startupText.size()));
    // Answers name, type and level in one go; ten is no number, so the dialogue ends with the
    // error.
    game.type("a\rb\rten\r");
    ASSERT_TRUE(game.waitFor("**Error, numeric values only**\n"));
    game.type("cy");
    const std::size_t second = game.screen().size();
    ASSERT_TRUE(game.waitFor("Name: ", 5s, second));
    // Had anything of the failed line been left over, it would answer this prompt and Type: would
    // follow within the pause.
    game.readFor(200ms);
    EXPECT_EQ(game.screen().substr(second), "\nAdd item to inventory?:\n\nName: ");
    game.type("Sword\r");
    ASSERT_TRUE(game.waitFor("Type: ", 5s, second));
    game.readFor(200ms);
    EXPECT_EQ(game.screen().substr(second), "\nAdd item to inventory?:\n\nName: Sword\nType: ");
}

TEST_F(StartedGame, EndOfInputAtALinePromptLetsTheNextPromptWait) {
    game.type("cy");
    ASSERT_TRUE(game.waitFor("Name: ", 5s, startupText.size()));
    // In line mode this makes the read return zero bytes, which counts as end of input. The name
    // stays empty, and the next prompt must not take that end as its own answer.
    game.type("\x04"); // Ctrl+D on an empty line
    ASSERT_TRUE(game.waitFor("Type: ", 5s, startupText.size()));
    game.readFor(200ms);
    EXPECT_EQ(sinceStartup(), "\nAdd item to inventory?:\n\nName: Type: ");
    game.type("Blade\r1\r2\r");
    ASSERT_TRUE(game.waitFor("Keep this item?: \n\n"));
    game.type("y");
    ASSERT_TRUE(game.waitFor("Item added!\n\n"));
}

TEST(GameWithoutTerminal, EndOfStandardInputEndsTheGameAtOnce) {
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        execl(GOBLINS_EXECUTABLE, GOBLINS_EXECUTABLE, static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the cleanup and buffered output inherited from
        // the test process, and 127 then fails the status check.
        _exit(127);
    }
    // While the parent holds a write end open, the loop below would never see the end of the pipe.
    close(output[1]);
    std::string shown;
    char buffer[4096];
    // Reading to the end comes before waitpid, since a child blocked on a full pipe would never
    // exit.
    for (ssize_t count = 0; (count = read(output[0], buffer, sizeof buffer)) > 0;) {
        shown.append(buffer, static_cast<std::size_t>(count));
    }
    close(output[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // No terminal echoes a name here, so the prompt is followed directly by the blank line that
    // opens the welcome.
    EXPECT_EQ(shown,
              "What's your name: " + startupText.substr(std::string("What's your name: Hero\n").size()));
}

} // namespace
} // namespace goblins::testing
