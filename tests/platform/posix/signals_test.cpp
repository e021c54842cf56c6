// SPDX-License-Identifier: MIT
// The terminal is given back as it was found, whatever ends or stops the game:
// signals at each kind of wait, a hang-up, and job control.
#include "support/pseudo_terminal.hpp"
#include "support/screens.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace goblins::testing {
namespace {

enum class Waiting { forKey, forLine, inFightPause };

const char* describe(Waiting waiting) {
    switch (waiting) {
    case Waiting::forKey: return "waiting for a key";
    case Waiting::forLine: return "reading a line";
    case Waiting::inFightPause: return "in a fight's pause";
    }
    return "";
}

// Starts a game and brings it to the wait given.
void bringTo(PseudoTerminal& game, Waiting waiting) {
    ASSERT_TRUE(game.waitFor("What's your name: "));
    game.type("Hero\r");
    ASSERT_TRUE(game.waitFor("Q) Quit\n\n"));
    const std::size_t started = game.screen().size();
    if (waiting == Waiting::forLine) {
        game.type("cy");
        ASSERT_TRUE(game.waitFor(namePrompt, 10s, started));
    } else if (waiting == Waiting::inFightPause) {
        game.type("a");
        ASSERT_TRUE(game.waitFor("\nGoblin: ", 10s, started));
    }
}

// Sends the signal at the wait given: the game dies of it with the terminal as it was found.
void expectDeathWithTerminalRestored(int signalNumber, Waiting waiting) {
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
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        for (const Waiting waiting : {Waiting::forKey, Waiting::forLine, Waiting::inFightPause}) {
            expectDeathWithTerminalRestored(signalNumber, waiting);
        }
    }
}

TEST(TerminalSignals, FatalAndOtherDeadlySignalsRestoreTheTerminal) {
    std::vector<int> signals{SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGPIPE, SIGUSR1, SIGPWR, SIGIO, SIGSYS};
#ifdef SIGSTKFLT
    signals.push_back(SIGSTKFLT); // not on every architecture
#endif
    // An emulator keeps some real-time signals for itself and cannot pass these on.
    if (!underEmulator()) {
        signals.insert(signals.end(), {SIGRTMIN, SIGRTMIN + 5, SIGRTMAX});
    }
    for (const int signalNumber : signals) {
        expectDeathWithTerminalRestored(signalNumber, Waiting::forKey);
    }
}

// Only the signals that end a process by default end the game: the rest
// (SIGINFO where it exists) leave it playing in key mode.
TEST(TerminalSignals, HarmlessSignalsLeaveTheGamePlaying) {
    std::vector<int> signals{SIGCHLD, SIGURG, SIGWINCH};
#ifdef SIGINFO
    signals.push_back(SIGINFO);
#endif
    PseudoTerminal game(GOBLINS_EXECUTABLE);
    bringTo(game, Waiting::forKey);
    for (const int signalNumber : signals) {
        SCOPED_TRACE(strsignal(signalNumber));
        const std::size_t before = game.screen().size();
        // Pending before the key is typed, so the game meets it first.
        kill(game.pid(), signalNumber);
        game.type("?");
        ASSERT_TRUE(game.waitFor(aliveMenu, 5s, before));
        EXPECT_EQ(game.screen().substr(before), aliveMenu);
        EXPECT_EQ(game.currentSettings().c_lflag & (ECHO | ICANON | ISIG), 0U);
    }
}

TEST(TerminalSignals, SecondSignalDuringTheRestoreDoesNoHarm) {
    PseudoTerminal game(GOBLINS_EXECUTABLE);
    bringTo(game, Waiting::forKey);
    kill(game.pid(), SIGTERM);
    kill(game.pid(), SIGINT);
    const int status = game.waitForExit();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_TRUE(WTERMSIG(status) == SIGTERM || WTERMSIG(status) == SIGINT) << WTERMSIG(status);
    EXPECT_TRUE(sameSettings(game.currentSettings(), game.settingsAtStart()));
}

TEST(TerminalSignals, HangUpEndsTheGame) {
    for (const bool hangUpSignalIgnored : {false, true}) {
        for (const Waiting waiting : {Waiting::forKey, Waiting::forLine}) {
            SCOPED_TRACE(std::string(describe(waiting)) + (hangUpSignalIgnored ? ", SIGHUP ignored" : ""));
            Options options;
            if (hangUpSignalIgnored) {
                // Then only the reads that find the terminal gone can end the game.
                options.inChild = [] { signal(SIGHUP, SIG_IGN); };
            }
            PseudoTerminal game(GOBLINS_EXECUTABLE, options);
            bringTo(game, waiting);
            game.closeMaster();
            const int status = game.waitForExit();
            ASSERT_NE(status, -1) << "still running after the hang-up";
            // Dead of the hang-up, or ended by the input's end (0) or by the next
            // prompt that can no longer be written (1).
            EXPECT_TRUE(WIFSIGNALED(status) ? WTERMSIG(status) == SIGHUP : WEXITSTATUS(status) <= 1)
                << status;
        }
    }
}

// With SIGHUP ignored, a terminal that has gone away is an input error wherever
// the game waits: status 1, and the message where it can still be written.
TEST(TerminalSignals, HangUpWithTheSignalIgnoredIsAnInputErrorEverywhere) {
    for (const Waiting waiting : {Waiting::forKey, Waiting::forLine, Waiting::inFightPause}) {
        SCOPED_TRACE(describe(waiting));
        const std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), &std::fclose);
        ASSERT_NE(file, nullptr);
        const int errors = fileno(file.get());
        Options options;
        options.inChild = [errors] {
            signal(SIGHUP, SIG_IGN);
            dup2(errors, STDERR_FILENO);
        };
        PseudoTerminal game(GOBLINS_EXECUTABLE, options);
        bringTo(game, waiting);
        game.closeMaster();
        const int status = game.waitForExit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        std::string message(256, '\0');
        const ssize_t count = pread(errors, message.data(), message.size(), 0);
        message.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
        EXPECT_TRUE(message == "goblins: read error: Input/output error\n" ||
                    message == "goblins: write error: Input/output error\n")
            << message;
    }
}

TEST(TerminalSignals, SignalIgnoredAtStartStaysIgnored) {
    Options options;
    options.inChild = [] { signal(SIGUSR1, SIG_IGN); };
    PseudoTerminal game(GOBLINS_EXECUTABLE, options);
    bringTo(game, Waiting::forKey);
    kill(game.pid(), SIGUSR1);
    game.type("qy");
    const int status = game.waitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(TerminalSignals, CtrlCAtALinePromptWithTheSignalIgnoredDoesNothing) {
    Options options;
    options.inChild = [] { signal(SIGINT, SIG_IGN); };
    PseudoTerminal game(GOBLINS_EXECUTABLE, options);
    ASSERT_TRUE(game.waitFor("What's your name: "));
    game.type("Her\x03o\r");
    ASSERT_TRUE(game.waitFor(startupScreenForHero));
    // Still in key mode: the key acts without Enter.
    game.type("?");
    ASSERT_TRUE(game.waitFor(startupScreenForHero + aliveMenu, 5s));
    EXPECT_EQ(game.screen(), startupScreenForHero + aliveMenu);
}

TEST(TerminalSignals, CtrlCAndCtrlBackslashAtALinePromptEndTheGameAsTheSignalsWould) {
    for (const auto& [key, signalNumber] : {std::pair{"\x03", SIGINT}, std::pair{"\x1c", SIGQUIT}}) {
        SCOPED_TRACE(strsignal(signalNumber));
        PseudoTerminal game(GOBLINS_EXECUTABLE);
        bringTo(game, Waiting::forLine);
        game.type(std::string("Swo") + key);
        const int status = game.waitForExit();
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signalNumber);
        EXPECT_TRUE(sameSettings(game.currentSettings(), game.settingsAtStart()));
        // What was typed before the key stays on the screen, as the terminal's own echo leaves it.
        EXPECT_TRUE(game.waitFor(namePrompt + "Swo")) << game.screen();
    }
}

// The terminal as it is while the game waits for a key.
bool inKeyMode(const termios& settings) {
    return (settings.c_lflag & (ECHO | ICANON | ISIG)) == 0;
}

// Continued in the foreground, the game takes the terminal back in its own
// time: a key typed before that would meet the shell's settings.
bool waitForKeyMode(const PseudoTerminal& game) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!inKeyMode(game.currentSettings())) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

void expectQuitLeavesTheTerminalAsFound(PseudoTerminal& game) {
    const std::size_t before = game.screen().size();
    game.type("qy");
    ASSERT_TRUE(game.waitFor("Goodbye\n", 5s, before));
    const int status = game.waitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(sameSettings(game.currentSettings(), game.settingsAtStart()));
}

TEST(TerminalJobControl, CtrlZAtAKeyWaitIsAKeyAndAStopSignalGivesBackTheTerminal) {
    PseudoTerminal game(GOBLINS_EXECUTABLE, Launch::foregroundJob);
    game.type("Hero\r");
    ASSERT_TRUE(game.waitFor(startupScreenForHero));
    const termios keyMode = game.currentSettings();
    EXPECT_TRUE(inKeyMode(keyMode));

    // Every stop gives the terminal back, not only the first.
    for (int stop = 1; stop <= 2; ++stop) {
        SCOPED_TRACE("stop " + std::to_string(stop));
        kill(game.pid(), SIGTSTP);
        const int stopped = game.nextJobEvent();
        ASSERT_TRUE(WIFSTOPPED(stopped)) << stopped;
        EXPECT_EQ(WSTOPSIG(stopped), SIGTSTP);
        EXPECT_TRUE(sameSettings(game.currentSettings(), game.settingsAtStart()));

        game.foreground();
        ASSERT_TRUE(WIFCONTINUED(game.nextJobEvent()));
        ASSERT_TRUE(waitForKeyMode(game));
    }
    const std::size_t before = game.screen().size();
    game.type("\x1a?"); // Ctrl+Z in key mode is a key bound to nothing
    ASSERT_TRUE(game.waitFor(aliveMenu, 5s, before));
    EXPECT_EQ(game.screen().substr(before), aliveMenu);
    EXPECT_TRUE(sameSettings(game.currentSettings(), keyMode));
    expectQuitLeavesTheTerminalAsFound(game);
}

TEST(TerminalJobControl, CtrlZAtALinePromptThenBgLeavesTheShellsTerminalUntilFg) {
    PseudoTerminal game(GOBLINS_EXECUTABLE, Launch::foregroundJob);
    // Key mode comes before the prompt: from here on Ctrl+Z is the game's to handle.
    ASSERT_TRUE(game.waitFor("What's your name: "));
    game.type("Her\x1a");
    const int stopped = game.nextJobEvent();
    ASSERT_TRUE(WIFSTOPPED(stopped)) << stopped;
    EXPECT_EQ(WSTOPSIG(stopped), SIGTSTP);
    EXPECT_TRUE(sameSettings(game.currentSettings(), game.settingsAtStart()));

    game.background();
    ASSERT_TRUE(WIFCONTINUED(game.nextJobEvent()));
    // In the background, the game waits without touching the terminal.
    EXPECT_EQ(game.nextJobEvent(300ms), -1);
    EXPECT_TRUE(sameSettings(game.currentSettings(), game.settingsAtStart()));

    const std::size_t before = game.screen().size();
    game.foreground(); // a running job: no change of state to report
    // The prompt and the text typed so far are shown again, and typing goes on.
    ASSERT_TRUE(game.waitFor("\rWhat's your name: Her", 5s, before)) << game.screen().substr(before);
    game.type("o\r");
    ASSERT_TRUE(game.waitFor("What's your name: Hero\n" + banner + aliveMenu, 5s, before));
    EXPECT_TRUE(inKeyMode(game.currentSettings()));
    expectQuitLeavesTheTerminalAsFound(game);
}

TEST(TerminalJobControl, StartedInTheBackgroundItWaitsForFgThenPlays) {
    PseudoTerminal game(GOBLINS_EXECUTABLE, Launch::backgroundJob);
    // Like any background job that touches the terminal, it stops at once.
    const int stopped = game.nextJobEvent();
    ASSERT_TRUE(WIFSTOPPED(stopped)) << stopped;
    EXPECT_EQ(WSTOPSIG(stopped), SIGTTOU);
    EXPECT_EQ(game.screen(), "");
    EXPECT_TRUE(sameSettings(game.currentSettings(), game.settingsAtStart()));

    game.foreground();
    ASSERT_TRUE(WIFCONTINUED(game.nextJobEvent()));
    // The prompt comes once the game has the terminal in key mode.
    ASSERT_TRUE(game.waitFor("What's your name: "));
    game.type("Hero\r");
    ASSERT_TRUE(game.waitFor(startupScreenForHero));
    EXPECT_TRUE(inKeyMode(game.currentSettings()));
    expectQuitLeavesTheTerminalAsFound(game);
}

// ---- Without a job-control shell, and jobs of more than the game -------------

// The status screen of a fresh game with the player Hero.
const std::string heroSheet = Sheet::startupHero().text() + "\n" + Sheet::firstGoblin().text() + "\n\n";

// What stops the game, or would: the suspend key at a line prompt, or a stop signal from outside.
struct Stop {
    const char* what;
    int signalNumber; // 0: Ctrl+Z typed at the name prompt
};

const Stop stops[] = {
    {"Ctrl+Z at a line prompt", 0}, {"SIGTSTP", SIGTSTP}, {"SIGTTIN", SIGTTIN}, {"SIGTTOU", SIGTTOU}};

// As under a terminal emulator, `script` or `setsid -w`: the game leads its
// session and nobody above it handles stops, so the kernel drops them.
TEST(TerminalWithoutJobControl, ADroppedStopLeavesTheGameInKeyMode) {
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.what);
        PseudoTerminal game(GOBLINS_EXECUTABLE);
        ASSERT_TRUE(game.waitFor("What's your name: "));
        if (stop.signalNumber == 0) {
            game.type("Her\x1a");
        } else {
            game.type("Hero\r");
            ASSERT_TRUE(game.waitFor(startupScreenForHero));
            kill(game.pid(), stop.signalNumber);
        }
        // Typed while the terminal is given back for the stop, a key would be echoed by the
        // terminal itself: only once the stop is over does what is typed show the game's mode.
        ASSERT_TRUE(game.waitUntilIdle());
        game.type(stop.signalNumber == 0 ? "o\rs" : "s");
        ASSERT_TRUE(game.waitFor(startupScreenForHero + heroSheet, 5s)) << game.screen();
        EXPECT_EQ(game.screen(), startupScreenForHero + heroSheet);
        EXPECT_TRUE(inKeyMode(game.currentSettings()));
        // Ctrl+C at a line prompt still ends the game, not whoever started it.
        game.type("cy\x03");
        const int status = game.waitForExit();
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), SIGINT);
        EXPECT_TRUE(sameSettings(game.currentSettings(), game.settingsAtStart()));
    }
}

TEST(TerminalJobControl, StopSignalsFromOutsideGiveBackTheTerminalUntilFg) {
    for (const int signalNumber : {SIGTTIN, SIGTTOU}) {
        SCOPED_TRACE(strsignal(signalNumber));
        PseudoTerminal game(GOBLINS_EXECUTABLE, Launch::foregroundJob);
        game.type("Hero\r");
        ASSERT_TRUE(game.waitFor(startupScreenForHero));
        kill(game.pid(), signalNumber);
        const int stopped = game.nextJobEvent();
        ASSERT_TRUE(WIFSTOPPED(stopped)) << stopped;
        EXPECT_EQ(WSTOPSIG(stopped), signalNumber);
        EXPECT_TRUE(sameSettings(game.currentSettings(), game.settingsAtStart()));
        game.foreground();
        ASSERT_TRUE(WIFCONTINUED(game.nextJobEvent()));
        ASSERT_TRUE(waitForKeyMode(game));
        const std::size_t before = game.screen().size();
        game.type("s");
        ASSERT_TRUE(game.waitFor(heroSheet, 5s, before));
        EXPECT_EQ(game.screen().substr(before), heroSheet);
        expectQuitLeavesTheTerminalAsFound(game);
    }
}

TEST(TerminalJobControl, AContinueWithoutAStopDoesNotShowTheLineAgain) {
    PseudoTerminal game(GOBLINS_EXECUTABLE, Launch::foregroundJob);
    ASSERT_TRUE(game.waitFor("What's your name: "));
    game.type("Her");
    ASSERT_TRUE(game.waitFor("What's your name: Her"));
    kill(game.pid(), SIGCONT);
    game.type("o\r");
    ASSERT_TRUE(game.waitFor(startupScreenForHero));
    EXPECT_EQ(game.screen(), startupScreenForHero);
    expectQuitLeavesTheTerminalAsFound(game);
}

TEST(TerminalJobControl, FgShowsThePromptOfTheLineReadAndNothingBeforeIt) {
    PseudoTerminal game(GOBLINS_EXECUTABLE, Launch::foregroundJob);
    game.type("Hero\rcySword\rBlade\r3\r50\ry");
    ASSERT_TRUE(game.waitFor("Item added!\n\n"));
    game.type("cyab");
    ASSERT_TRUE(game.waitFor("Item added!\n\n\nAdd item to inventory?:\n\nName: ab"));
    game.type("\x1a");
    ASSERT_TRUE(WIFSTOPPED(game.nextJobEvent()));
    const std::size_t before = game.screen().size();
    game.foreground();
    ASSERT_TRUE(WIFCONTINUED(game.nextJobEvent()));
    ASSERT_TRUE(waitForKeyMode(game));
    game.type("\r");
    ASSERT_TRUE(game.waitFor("Type: ", 5s, before));
    EXPECT_EQ(game.screen().substr(before), "\rName: ab\nType: ");
}

// Ctrl+C and Ctrl+\ at a line prompt end a wrapper around the game too, as they
// would end it around any program: `sh -c 'goblins; echo after'` says nothing after.
TEST(TerminalJobs, CtrlCAndCtrlBackslashEndTheWrapperToo) {
    for (const auto& [key, signalNumber] : {std::pair{"\x03", SIGINT}, std::pair{"\x1c", SIGQUIT}}) {
        SCOPED_TRACE(strsignal(signalNumber));
        Options options;
        options.throughShell = "\"$@\"; echo after";
        PseudoTerminal game(GOBLINS_EXECUTABLE, options);
        bringTo(game, Waiting::forLine);
        game.type(std::string("Swo") + key);
        const int status = game.waitForExit();
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signalNumber);
        EXPECT_EQ(game.screen().find("after"), std::string::npos) << game.screen();
        EXPECT_TRUE(sameSettings(game.currentSettings(), game.settingsAtStart()));
    }
}

// Ctrl+Z at a line prompt stops the whole pipeline, `goblins | cat` as `goblins
// | tee log`, so that the shell gets the job back; `fg` continues all of it.
TEST(TerminalJobs, CtrlZStopsAndFgContinuesTheWholePipeline) {
    Options options;
    options.launch = Launch::foregroundJob;
    options.throughShell = "\"$@\" | cat";
    PseudoTerminal game(GOBLINS_EXECUTABLE, options);
    ASSERT_TRUE(game.waitFor("What's your name: "));
    game.type("Her\x1a");
    const int stopped = game.nextJobEvent(5s);
    ASSERT_TRUE(WIFSTOPPED(stopped)) << "the shell running the pipeline did not stop: " << stopped;
    EXPECT_TRUE(sameSettings(game.currentSettings(), game.settingsAtStart()));
    const std::size_t before = game.screen().size();
    game.foreground();
    ASSERT_TRUE(WIFCONTINUED(game.nextJobEvent()));
    ASSERT_TRUE(game.waitFor("\rWhat's your name: Her", 5s, before)) << game.screen().substr(before);
    game.type("o\r");
    ASSERT_TRUE(game.waitFor(banner + aliveMenu, 5s, before));
    expectQuitLeavesTheTerminalAsFound(game);
}
} // namespace
} // namespace goblins::testing
