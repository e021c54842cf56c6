// SPDX-License-Identifier: MIT
// The terminal is given back as it was found, whatever ends or stops the game:
// signals at each kind of wait, a hang-up, and job control.
#include "support/pseudo_terminal.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <sys/wait.h>

namespace goblins::testing {
namespace {

// Brings a fresh game to one of three kinds of wait, sends it a signal or hangs up, and then
// checks how the process ended. Where the terminal is still open, its settings must equal those
// saved at the start. bringTo() does the steering for most tests and
// expectDeathWithTerminalRestored() adds the signal and the checks. The job control test steers
// its own game, because it must survive a stop and a continue and then quit normally.
enum class Waiting { forKey, forLine, inFightPause };

const char* describe(Waiting waiting) {
    switch (waiting) {
    case Waiting::forKey: return "waiting for a key";
    case Waiting::forLine: return "reading a line";
    case Waiting::inFightPause: return "in a fight's pause";
    }
    // Reached only by a value outside the enumerators; without it such a call would run off the
    // end of the function.
    return "";
}

// Starts a game and brings it to the wait given.
void bringTo(PseudoTerminal& game, Waiting waiting) {
    // A fatal assertion leaves only this function, not the test that called it.
    ASSERT_TRUE(game.waitFor("What's your name: "));
    game.type("Hero\r");
    ASSERT_TRUE(game.waitFor("Q) Quit\n\n"));
    // Later waits search from here, so text of the start-up screen can't match.
    const std::size_t started = game.screen().size();
    if (waiting == Waiting::forLine) {
        game.type("cy");
        ASSERT_TRUE(game.waitFor("Name: ", 10s, started));
        // The prompt appears before the read begins; the pause gives the game time to be inside
        // it.
        game.readFor(50ms);
    } else if (waiting == Waiting::inFightPause) {
        game.type("a");
        // The enemy's status line closes an exchange, and the fight's pause follows it.
        ASSERT_TRUE(game.waitFor("\nGoblin: ", 10s, started));
    }
}

// Sends the signal at the wait given: the game dies of it with the terminal as it was found.
void expectDeathWithTerminalRestored(int signalNumber, Waiting waiting) {
    // Names the signal and the wait in any failure, since the loops below run this many times.
    SCOPED_TRACE(std::string(strsignal(signalNumber)) + " " + describe(waiting));
    PseudoTerminal game(GOBLINS_EXECUTABLE);
    bringTo(game, waiting);
    kill(game.pid(), signalNumber);
    const int status = game.waitForExit();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    EXPECT_TRUE(sameSettings(game.currentSettings(), game.settingsAtStart()));
}

TEST(TerminalSignals, EachSignalAtEachWaitRestoresTheTerminal) {
    // Four signals at three waits make twelve games, as each signal ends the one it is sent to.
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        for (const Waiting waiting : {Waiting::forKey, Waiting::forLine, Waiting::inFightPause}) {
            expectDeathWithTerminalRestored(signalNumber, waiting);
        }
    }
}

TEST(TerminalSignals, FatalAndOtherDeadlySignalsRestoreTheTerminal) {
    // These are sent from outside with kill, so no real fault takes place in the game.
    for (const int signalNumber : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGPIPE, SIGUSR1}) {
        expectDeathWithTerminalRestored(signalNumber, Waiting::forKey);
    }
}

TEST(TerminalSignals, SecondSignalDuringTheRestoreDoesNoHarm) {
    PseudoTerminal game(GOBLINS_EXECUTABLE);
    bringTo(game, Waiting::forKey);
    kill(game.pid(), SIGTERM);
    // Sent without waiting, so it may arrive while the first is still being handled. Either signal
    // may then be the one that ends the game, but the settings must be back in both cases.
    kill(game.pid(), SIGINT);
    const int status = game.waitForExit();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_TRUE(WTERMSIG(status) == SIGTERM || WTERMSIG(status) == SIGINT) << WTERMSIG(status);
    EXPECT_TRUE(sameSettings(game.currentSettings(), game.settingsAtStart()));
}

TEST(TerminalSignals, HangUpEndsTheGameAtOnceWithoutSpinning) {
    for (const Waiting waiting : {Waiting::forKey, Waiting::forLine}) {
        SCOPED_TRACE(describe(waiting));
        PseudoTerminal game(GOBLINS_EXECUTABLE);
        bringTo(game, waiting);
        // With the master side closed there are no settings left to compare, so just the ending is
        // checked.
        game.closeMaster();
        const int status = game.waitForExit(1s);
        ASSERT_NE(status, -1) << "still running a second after the hang-up";
        // The game may die of the hang-up signal or notice the end of its input first and exit
        // with 0.
        EXPECT_TRUE(WIFSIGNALED(status) ? WTERMSIG(status) == SIGHUP : WEXITSTATUS(status) == 0) << status;
        // A loop that keeps reading the dead terminal would use up processor time even if it ended
        // within the second.
        EXPECT_LT(game.cpuTime(), std::chrono::milliseconds(100));
    }
}

TEST(TerminalJobControl, StopGivesBackTheTerminalAndContinueTakesKeysAgain) {
    PseudoTerminal game(GOBLINS_EXECUTABLE, Launch::foregroundJob);
    ASSERT_TRUE(game.waitFor("What's your name: "));
    game.type("Hero\r");
    ASSERT_TRUE(game.waitFor("Q) Quit\n\n"));
    // Kept as the reference for the comparison after the game is continued.
    const termios keyMode = game.currentSettings();
    EXPECT_EQ(keyMode.c_lflag & (ECHO | ICANON | ISIG), 0U);

    kill(game.pid(), SIGTSTP);
    // The stop has to be reported before the settings are read, or they might be seen before the
    // game has put them back.
    const int stopped = game.nextJobEvent();
    ASSERT_TRUE(WIFSTOPPED(stopped)) << stopped;
    EXPECT_EQ(WSTOPSIG(stopped), SIGTSTP);
    EXPECT_TRUE(sameSettings(game.currentSettings(), game.settingsAtStart()));

    kill(game.pid(), SIGCONT);
    ASSERT_TRUE(WIFCONTINUED(game.nextJobEvent()));
    // Returning to key mode prints nothing to wait for, so the game is given a moment instead.
    game.readFor(200ms);
    EXPECT_TRUE(sameSettings(game.currentSettings(), keyMode));
    const std::size_t before = game.screen().size();
    // With ISIG off the terminal passes Ctrl+Z on as a plain byte and sends no stop signal. The ?
    // after it prints the menu, which shows that the game still runs and that the first key
    // printed nothing.
    game.type("\x1a?"); // Ctrl+Z in key mode is a key bound to nothing
    ASSERT_TRUE(game.waitFor("?) this menu\nQ) Quit\n\n", 5s, before));
    EXPECT_EQ(game.screen().substr(before),
              "A) Attack\nS) Status\nI) Inventory\nC) Create item\n?) this menu\nQ) Quit\n\n");

    game.type("qy");
    const int status = game.waitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The settings must be those from before the game, not the key mode it took up again after the
    // stop.
    EXPECT_TRUE(sameSettings(game.currentSettings(), game.settingsAtStart()));
}

} // namespace
} // namespace goblins::testing
