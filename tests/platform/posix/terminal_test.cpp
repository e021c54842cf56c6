// SPDX-License-Identifier: MIT
// The real game at a real (pseudo-)terminal: key mode, echo, escape keys, keys
// and lines typed ahead or pasted, odd settings, restoring the terminal, and
// output that cannot be written.
#include "console/key_mode_console.hpp"
#include "platform/posix/terminal.hpp"
#include "platform/posix/terminal_state.hpp"
#include "support/key_dialects.hpp"
#include "support/key_notation.hpp"
#include "support/pseudo_terminal.hpp"
#include "support/screens.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace goblins::testing {
namespace {

const std::string heroSheets = Sheet::startupHero().text() + "\n" + Sheet::firstGoblin().text() + "\n\n";
// The whole dialogue for a kept Sword, as shown when typed at its prompts.
const std::string swordDialogue = addItemQuestion + itemPromptsAnswered("Sword", "Blade", "3", "50") +
                                  itemOffered("Sword (Blade)") + itemAdded;
const std::string swordListing = inventoryHeading("Hero") + "\t1. Sword (Blade)\n";

// A game that has been given the name Hero and shows its first menu.
class StartedGame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.waitFor("What's your name: "));
        game.type("Hero\r");
        ASSERT_TRUE(game.waitFor(startupScreenForHero));
    }

    // What the game has shown since the start-up screen.
    std::string sinceStartup() const { return game.screen().substr(startupScreenForHero.size()); }

    PseudoTerminal game{GOBLINS_EXECUTABLE};
};

TEST_F(StartedGame, ShowsTheStartUpScreenWithTheEchoedName) {
    EXPECT_EQ(game.screen(), startupScreenForHero);
    EXPECT_EQ(game.currentSettings().c_lflag & (ECHO | ICANON), 0U) << "key mode while waiting for a key";
}

TEST_F(StartedGame, KeysAreNotEchoedAndControlAndEscapeKeysDoNothing) {
    // Up, Insert (no respawn), Ctrl+C, Ctrl+Z, Ctrl+\, and Ctrl+S, which must
    // not freeze the screen, then Enter: one empty line and nothing else.
    game.type("x\x1b[A\x1b[2~\x03\x1a\x1c\x13\r");
    ASSERT_TRUE(game.waitFor("\n", 5s, startupScreenForHero.size()));
    game.type("s");
    ASSERT_TRUE(game.waitFor(heroSheets, 5s, startupScreenForHero.size()));
    EXPECT_EQ(sinceStartup(), "\n" + heroSheets);
}

TEST_F(StartedGame, LongAndMalformedEscapeSequencesAreIgnoredKeys) {
    // Shift+Meta+Up and Shift+Meta+F3 in xterm's encoding (the R is no respawn),
    // SCO's F1 (no report after it in its burst), an SGR mouse report, and
    // garbage too long to be a key.
    game.type("\x1b[1;10A\x1b[1;10R\x1b[M\x1b[<0;12;5M\x1b[" + std::string(40, '1') + "A");
    game.type("s");
    ASSERT_TRUE(game.waitFor(heroSheets, 5s, startupScreenForHero.size()));
    EXPECT_EQ(sinceStartup(), heroSheets);
}

// Modes an earlier program left on: a click where old-style mouse reporting sends
// the report "ESC [ M Cb Cx Cy", here at column 33 (an "A" for its column), and
// kitty's keyboard protocol, which sends "s" as "ESC [ 115 u": the click is no fight,
// the key is the status.
TEST_F(StartedGame, AClickIsNoCommandAndAKittyKeyIsItsKey) {
    game.type(keys("<Esc>[M A\"<Esc>[M#A\""));
    game.type(keys("<Esc>[115;129u"));
    ASSERT_TRUE(game.waitFor(heroSheets, 5s, startupScreenForHero.size()));
    EXPECT_EQ(sinceStartup(), heroSheets);
}

// Each key in one write, as the terminal sends it: none acts, and an Enter
// after an Esc is still Enter, which shows an empty line.
TEST_F(StartedGame, EveryDialectsKeysDoNothingAtTheMenu) {
    std::string expected;
    for (const DialectKey& key : dialectKeys()) {
        game.type(key.bytes + key.left);
        expected += key.left.empty() ? "" : "\n";
    }
    game.type("s");
    expected += heroSheets;
    ASSERT_TRUE(game.waitFor(heroSheets, 10s, startupScreenForHero.size())) << sinceStartup();
    EXPECT_EQ(sinceStartup(), expected);
}

TEST_F(StartedGame, QuitRestoresTheTerminalAndExitsZero) {
    game.type("qx");
    ASSERT_TRUE(game.waitFor("Are you sure you wish to quit?\n"));
    game.type("y");
    ASSERT_TRUE(game.waitFor("Goodbye\n"));
    const int status = game.waitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(sinceStartup(), "Are you sure you wish to quit?\n\nGoodbye\n");
    EXPECT_TRUE(sameSettings(game.currentSettings(), game.settingsAtStart()));
}

TEST_F(StartedGame, TerminationSignalWhileWaitingForAKeyRestoresTheTerminal) {
    kill(game.pid(), SIGTERM);
    const int status = game.waitForExit();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_TRUE(sameSettings(game.currentSettings(), game.settingsAtStart()));
}

TEST_F(StartedGame, FightRunsToTheEndAndWhatIsTypedDuringItWaits) {
    game.type("a");
    // The first exchange always leaves both standing, and it is on the screen
    // while the game pauses, a second before the fight can end.
    ASSERT_TRUE(game.waitFor("\nGoblin: ", 10s, startupScreenForHero.size()));
    EXPECT_EQ(sinceStartup().find("You killed him!"), std::string::npos) << sinceStartup();
    EXPECT_EQ(sinceStartup().find("You have died"), std::string::npos) << sinceStartup();
    game.type("scySword\rBlade\r3\r50\ryi");
    ASSERT_TRUE(game.waitFor(swordListing, 120s, startupScreenForHero.size()));
    ASSERT_TRUE(game.waitFor("Hero\n----\n", 120s, startupScreenForHero.size()));
    const std::string shown = sinceStartup();
    const std::string beforeStatus = shown.substr(0, shown.find("Hero\n----\n"));
    const bool killed = beforeStatus.find("You killed him!\n") != std::string::npos;
    const bool died = beforeStatus.find("You have died at level 1\n") != std::string::npos;
    EXPECT_TRUE(killed != died) << shown;
    const std::string fightEnd =
        killed ? "\n***A new enemy arrives***\n" + aliveMenu + "\n" : "Kills: 0\n\n\n";
    ASSERT_GE(beforeStatus.size(), fightEnd.size());
    EXPECT_EQ(beforeStatus.substr(beforeStatus.size() - fightEnd.size()), fightEnd)
        << "the keys typed during the fight are neither echoed nor acted on before its end";
    const std::string afterStatus = shown.substr(beforeStatus.size());
    ASSERT_EQ(afterStatus.find("Hero\n----\n"), 0U);
    EXPECT_EQ(afterStatus.substr(afterStatus.find("\n\n\n") + 3), swordDialogue + swordListing);
}

TEST_F(StartedGame, TextLeftOnTheValueLineIsTheNextNameNotKeys) {
    const std::pair<std::string, const char*> dialogue[] = {
        {namePrompt, "Sword\r"}, {typePrompt, "Blade\r"}, {levelPrompt, "3\r"}, {valuePrompt, "50 gold\r"}};
    game.type("cy");
    for (const auto& [prompt, answer] : dialogue) {
        ASSERT_TRUE(game.waitFor(prompt, 5s, startupScreenForHero.size()));
        game.type(answer);
    }
    ASSERT_TRUE(game.waitFor(keepItemQuestion));
    game.type("y");
    ASSERT_TRUE(game.waitFor(itemAdded));
    game.type("cy");
    ASSERT_TRUE(game.waitFor(namePrompt + typePrompt, 5s, startupScreenForHero.size()));
    game.type("Coin\r");
    ASSERT_TRUE(game.waitFor(namePrompt + typePrompt + "Coin\n" + levelPrompt));
    game.type("1\r2\r");
    ASSERT_TRUE(game.waitFor(keepItemQuestion, 5s, game.screen().find(typePrompt + "Coin")));
    game.type("yi");
    EXPECT_TRUE(game.waitFor("\t1. Sword (Blade)\n\t2. gold (Coin)\n"));
}

TEST_F(StartedGame, AfterAMistypedLevelTheNextItemWaitsAtEachPrompt) {
    game.type("cy");
    ASSERT_TRUE(game.waitFor(namePrompt, 5s, startupScreenForHero.size()));
    game.type("a\rb\rten\r");
    ASSERT_TRUE(game.waitFor(numericError));
    game.type("cy");
    const std::size_t second = game.screen().size();
    ASSERT_TRUE(game.waitFor(namePrompt, 5s, second));
    game.readFor(200ms);
    EXPECT_EQ(game.screen().substr(second), addItemQuestion + namePrompt);
    game.type("Sword\r");
    ASSERT_TRUE(game.waitFor(typePrompt, 5s, second));
    game.readFor(200ms);
    EXPECT_EQ(game.screen().substr(second), addItemQuestion + namePrompt + "Sword\n" + typePrompt);
}

TEST_F(StartedGame, EndOfInputAtALinePromptLetsTheNextPromptWait) {
    game.type("cy");
    ASSERT_TRUE(game.waitFor(namePrompt, 5s, startupScreenForHero.size()));
    game.type("\x04"); // Ctrl+D on an empty line
    ASSERT_TRUE(game.waitFor(typePrompt, 5s, startupScreenForHero.size()));
    game.readFor(200ms);
    EXPECT_EQ(sinceStartup(), addItemQuestion + namePrompt + typePrompt);
    game.type("Blade\r1\r2\r");
    ASSERT_TRUE(game.waitFor(keepItemQuestion));
    game.type("y");
    ASSERT_TRUE(game.waitFor(itemAdded));
}

TEST_F(StartedGame, PastedOrFastTypedDialogueMakesItsItem) {
    const std::vector<std::vector<std::string>> bursts = {
        {"cySword\rBlade\r3\r50\ryi"},             // the whole dialogue pasted at the key prompt
        {"c", "ySword\r", "Blade\r3\r", "50\ryi"}, // an answer and a name in one write
        {"cySword\r\nBlade\n3\r\n50\r\n", "yi"},   // CR LF and LF line ends
    };
    for (const auto& writes : bursts) {
        SCOPED_TRACE(writes.front());
        const std::size_t before = game.screen().size();
        for (const std::string& keys : writes) {
            game.type(keys);
        }
        ASSERT_TRUE(game.waitFor(swordListing, 10s, before));
        EXPECT_EQ(game.screen().substr(before), swordDialogue + swordListing);
        game.type("r");
        ASSERT_TRUE(game.waitFor("empty exp.\n\n", 10s, before));
    }
}

TEST_F(StartedGame, CtrlDAtTheLevelPromptGivesTheErrorAtOnce) {
    game.type("cySword\rBlade\r\x04");
    const std::string error =
        addItemQuestion + namePrompt + "Sword\n" + typePrompt + "Blade\n" + levelPrompt + numericError;
    ASSERT_TRUE(game.waitFor(error, 5s, startupScreenForHero.size()));
    EXPECT_EQ(sinceStartup(), error);
}

TEST(GameAtTheTerminal, KeysTypedBeforeItStartsAreReadInOrder) {
    Options options;
    options.typedBefore = "Hero\rs";
    PseudoTerminal game(GOBLINS_EXECUTABLE, options);
    // The terminal echoes what is typed before the game takes it over.
    ASSERT_TRUE(game.waitFor(heroSheets));
    EXPECT_EQ(game.screen(), "Hero\ns" + startupScreenForHero + heroSheets);
}

// At the name prompt a click puts nothing into the name, and kitty's Enter
// ("ESC [ 13 ; 129 u" with Num Lock on) and letters end and type it.
TEST(GameAtTheTerminal, AClickAddsNothingToTheNameAndKittysEnterEndsIt) {
    PseudoTerminal game(GOBLINS_EXECUTABLE);
    ASSERT_TRUE(game.waitFor("What's your name: "));
    game.type(keys("He<Esc>[M A\"<Esc>[114u<Esc>[111;129u<Esc>[13;129u"));
    ASSERT_TRUE(game.waitFor(startupScreenForHero));
    game.type("s");
    ASSERT_TRUE(game.waitFor(heroSheets, 5s, startupScreenForHero.size()));
    EXPECT_EQ(game.screen(), startupScreenForHero + heroSheets);
}

TEST(GameAtTheTerminal, PlaysWithOddSettingsAndGivesThemBack) {
    const std::function<void(termios&)> oddSettings[] = {asBashLineEditorLeavesIt, withReadsThatTimeOut};
    for (const auto& odd : oddSettings) {
        Options options;
        options.settings = odd;
        PseudoTerminal game(GOBLINS_EXECUTABLE, options);
        ASSERT_TRUE(game.waitFor("What's your name: "));
        game.type("Hero\rcySword\rBlade\r3\r50\ryi");
        ASSERT_TRUE(game.waitFor(swordListing));
        EXPECT_EQ(game.screen(), startupScreenForHero + swordDialogue + swordListing);
        game.type("qy");
        const int status = game.waitForExit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(sameSettings(game.currentSettings(), game.settingsAtStart()));
    }
}

TEST(GameAtTheTerminal, AResizedWindowLeavesTheGameInKeyMode) {
    Options options;
    options.rows = 24;
    options.columns = 80;
    PseudoTerminal game(GOBLINS_EXECUTABLE, options);
    ASSERT_TRUE(game.waitFor("What's your name: "));
    game.type("Hero\r");
    ASSERT_TRUE(game.waitFor(startupScreenForHero));
    std::string expected = startupScreenForHero;
    for (const auto& [rows, columns] : {std::pair{30, 100}, std::pair{10, 20}}) {
        game.resize(static_cast<unsigned short>(rows), static_cast<unsigned short>(columns));
        // SIGWINCH is pending before the key is typed, so the game meets it first.
        game.type("s");
        expected += heroSheets;
        ASSERT_TRUE(game.waitFor(expected, 5s));
        EXPECT_EQ(game.screen(), expected);
        EXPECT_EQ(game.currentSettings().c_lflag & (ECHO | ICANON), 0U);
    }
}

TEST(GameAtTheTerminal, NonBlockingTerminalWaitsForKeys) {
    Options options;
    options.inChild = [] { fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK); };
    PseudoTerminal game(GOBLINS_EXECUTABLE, options);
    ASSERT_TRUE(game.waitFor("What's your name: "));
    game.type("Hero\r");
    ASSERT_TRUE(game.waitFor(startupScreenForHero));
    game.type("s");
    ASSERT_TRUE(game.waitFor(heroSheets));
    game.type("qy");
    ASSERT_TRUE(game.waitFor("Goodbye\n"));
    const int status = game.waitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(game.screen(),
              startupScreenForHero + heroSheets + "Are you sure you wish to quit?\n\nGoodbye\n");
}

// Standard output somewhere that cannot be written.
struct UnwritableOutput {
    const char* what;
    void (*redirect)();
    std::string message;
};

// Standard output becomes a pipe whose reading end is closed.
void writeToAPipeNobodyReads() {
    int ends[2];
    if (pipe(ends) == 0) {
        dup2(ends[1], STDOUT_FILENO);
        close(ends[0]);
        close(ends[1]);
    }
}

const UnwritableOutput unwritableOutputs[] = {
    {"a full device",
     [] {
         const int full = open("/dev/full", O_WRONLY);
         dup2(full, STDOUT_FILENO);
         close(full);
     },
     "goblins: write error: No space left on device\n"},
    {"a closed descriptor", [] { close(STDOUT_FILENO); }, "goblins: write error: Bad file descriptor\n"},
    {"a pipe nobody reads, SIGPIPE at its default",
     [] {
         writeToAPipeNobodyReads();
         signal(SIGPIPE, SIG_DFL);
     },
     "goblins: write error: Broken pipe\n"},
    {"a pipe nobody reads, SIGPIPE ignored",
     [] {
         writeToAPipeNobodyReads();
         signal(SIGPIPE, SIG_IGN);
     },
     "goblins: write error: Broken pipe\n"},
};

TEST(GameAtTheTerminal, OutputThatCannotBeWrittenEndsTheGameLoudly) {
    for (const UnwritableOutput& output : unwritableOutputs) {
        SCOPED_TRACE(output.what);
        Options options;
        options.inChild = output.redirect;
        PseudoTerminal game(GOBLINS_EXECUTABLE, options);
        ASSERT_TRUE(game.waitFor(output.message));
        const int status = game.waitForExit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(game.screen(), output.message);
        EXPECT_TRUE(sameSettings(game.currentSettings(), game.settingsAtStart()));
    }
}

// Standard input that cannot be read.
struct UnreadableInput {
    const char* what;
    void (*redirect)();
};

const UnreadableInput unreadableInputs[] = {
    {"closed (goblins <&-)", [] { close(STDIN_FILENO); }},
    {"the terminal opened for writing only",
     [] {
         const int terminal = open(ttyname(STDOUT_FILENO), O_WRONLY);
         dup2(terminal, STDIN_FILENO);
         close(terminal);
     }},
    {"a file opened for writing only, as nohup leaves it",
     [] {
         const int nothing = open("/dev/null", O_WRONLY);
         dup2(nothing, STDIN_FILENO);
         close(nothing);
     }},
};

TEST(GameAtTheTerminal, InputThatCannotBeReadEndsTheGameLoudly) {
    for (const UnreadableInput& input : unreadableInputs) {
        SCOPED_TRACE(input.what);
        Options options;
        options.inChild = input.redirect;
        PseudoTerminal game(GOBLINS_EXECUTABLE, options);
        const std::string message = "goblins: read error: Bad file descriptor\n";
        ASSERT_TRUE(game.waitFor(message));
        const int status = game.waitForExit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(game.screen(), message);
        EXPECT_TRUE(sameSettings(game.currentSettings(), game.settingsAtStart()));
    }
}

// The keys decide how the game plays: with the output in a file it is still in
// key mode, and the typed name is echoed where it is typed, not into the file.
std::string fileText(int fd) {
    std::string text(1 << 16, '\0');
    const ssize_t count = pread(fd, text.data(), text.size(), 0);
    text.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return text;
}

// A file says nothing when it grows: look at it between short reads of the terminal.
bool waitForFile(PseudoTerminal& game, int fd, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (fileText(fd) != text && std::chrono::steady_clock::now() < deadline) {
        game.readFor(10ms);
    }
    return fileText(fd) == text;
}

TEST(GameAtTheTerminal, OutputToAFileKeepsKeyModeAndTheEchoOnTheTerminal) {
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), &std::fclose);
    ASSERT_NE(file, nullptr);
    const int log = fileno(file.get());
    Options options;
    options.inChild = [log] { dup2(log, STDOUT_FILENO); };
    PseudoTerminal game(GOBLINS_EXECUTABLE, options);
    ASSERT_TRUE(waitForFile(game, log, "What's your name: ")) << fileText(log);
    game.type("Hero\r");
    ASSERT_TRUE(game.waitFor("Hero\n"));
    game.type("s");
    ASSERT_TRUE(waitForFile(game, log, startupScreen + heroSheets)) << fileText(log);
    EXPECT_EQ(game.screen(), "Hero\n");
    EXPECT_EQ(game.currentSettings().c_lflag & (ECHO | ICANON), 0U);
}

// The prompt went to the file, so the typed text starts the terminal's row.
TEST(GameAtTheTerminal, OutputToAFileLeavesTheEchoItsWholeRow) {
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), &std::fclose);
    ASSERT_NE(file, nullptr);
    const int log = fileno(file.get());
    Options options;
    options.inChild = [log] { dup2(log, STDOUT_FILENO); };
    options.rows = 10;
    options.columns = 30;
    PseudoTerminal game(GOBLINS_EXECUTABLE, options);
    ASSERT_TRUE(waitForFile(game, log, "What's your name: ")) << fileText(log);
    // Fourteen letters fit the row; after the 18 columns of the prompt they would wrap.
    game.type("abcdefghijklmn\x7f\x7f\x7fXY\r");
    const std::string echo = "abcdefghijklmn\b \b\b \b\b \bXY\n";
    ASSERT_TRUE(game.waitFor("XY\n")) << game.screen();
    EXPECT_EQ(game.screen(), echo);
}

// And with the keys from a pipe, the output on a terminal is plain output: no echo.
TEST(GameAtTheTerminal, KeysFromAPipeAreNotEchoed) {
    Options options;
    options.inChild = [] {
        int ends[2];
        if (pipe(ends) == 0) {
            const std::string keys = "Hero\nsqy";
            if (write(ends[1], keys.data(), keys.size()) == static_cast<ssize_t>(keys.size())) {
                dup2(ends[0], STDIN_FILENO);
            }
            close(ends[0]);
            close(ends[1]);
        }
    };
    PseudoTerminal game(GOBLINS_EXECUTABLE, options);
    const int status = game.waitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(game.screen(), startupScreen + heroSheets + "Are you sure you wish to quit?\n\nGoodbye\n");
}

// The first of LC_ALL, LC_CTYPE and LANG set and not empty decides, by its codeset.
TEST(TerminalLocale, TheFirstVariableSetNamesTheCharacterSet) {
    struct Case {
        LocaleVariables locale;
        bool utf8;
    };
    const Case cases[] = {
        {{nullptr, nullptr, "C.UTF-8"}, true},
        {{nullptr, nullptr, "en_US.utf8"}, true},
        {{nullptr, nullptr, "en_US.Utf-8"}, true},
        {{nullptr, nullptr, "sr_RS.UTF-8@latin"}, true},
        {{nullptr, nullptr, "UTF-8"}, true}, // macOS's LC_CTYPE, a codeset alone
        {{nullptr, nullptr, "C"}, false},
        {{nullptr, nullptr, "POSIX"}, false},
        {{nullptr, nullptr, "en_US"}, false},
        {{nullptr, nullptr, "en_US.ISO-8859-1"}, false},
        {{nullptr, nullptr, "en_US.UTF-16"}, false},
        {{nullptr, nullptr, "en_US.UTF-88"}, false},
        {{nullptr, nullptr, "de_DE@euro"}, false},
        {{nullptr, nullptr, "en_US.@UTF-8"}, false},
        {{}, false},
        {{"C", "C.UTF-8", "C.UTF-8"}, false},
        {{"C.UTF-8", "C", "C"}, true},
        {{nullptr, "C.UTF-8", "C"}, true},
        {{nullptr, "C", "C.UTF-8"}, false},
        {{"", "", "C.UTF-8"}, true},
        {{"", "C", "C.UTF-8"}, false},
    };
    for (const Case& c : cases) {
        const auto shown = [](const char* value) {
            return value == nullptr ? std::string("unset") : "\"" + std::string(value) + "\"";
        };
        EXPECT_EQ(localeNamesUtf8(c.locale.lcAll, c.locale.lcCtype, c.locale.lang), c.utf8)
            << shown(c.locale.lcAll) << " " << shown(c.locale.lcCtype) << " " << shown(c.locale.lang);
    }
}

TEST(TerminalWindow, ColumnsAreTheWindowsWidth) {
    int master = -1;
    int slave = -1;
    ASSERT_TRUE(openPseudoTerminal(master, slave));
    for (const auto& [height, width] : {std::pair{24, 57}, std::pair{50, 132}}) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(height);
        size.ws_col = static_cast<unsigned short>(width);
        ASSERT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);
        EXPECT_EQ(windowColumns(slave), width);
        EXPECT_EQ(windowRows(slave), height);
    }
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    EXPECT_EQ(windowColumns(ends[0]), 0) << "no terminal, no width";
    EXPECT_EQ(windowRows(ends[0]), 0) << "no terminal, no height";
    for (const int fd : {master, slave, ends[0], ends[1]}) {
        close(fd);
    }
}

// The terminal is asked where its cursor stands only where both ends are a terminal
// of a kind named, not dumb, whose width is known: never in a piped or scripted session.
TEST(TerminalWindow, OnlyARealTerminalWithAWidthMayBeQueried) {
    int master = -1;
    int slave = -1;
    ASSERT_TRUE(openPseudoTerminal(master, slave));
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    struct Case {
        const char* what;
        const char* term;
        unsigned short rows;
        unsigned short columns;
        int in;
        int out;
        bool answers;
    };
    const Case cases[] = {
        {"an xterm", "xterm", 24, 80, slave, slave, true},
        {"a dumb terminal", "dumb", 24, 80, slave, slave, false},
        {"no TERM", nullptr, 24, 80, slave, slave, false},
        {"an empty TERM", "", 24, 80, slave, slave, false},
        {"no width", "xterm", 0, 0, slave, slave, false},
        {"output to a pipe", "xterm", 24, 80, slave, ends[1], false},
        {"keys from a pipe", "xterm", 24, 80, ends[0], slave, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedVariables term(std::vector<EnvironmentVariable>{{"TERM", c.term}});
        winsize size{};
        size.ws_row = c.rows;
        size.ws_col = c.columns;
        ASSERT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);
        const auto terminal = openByteTerminal(c.in, c.out);
        EXPECT_EQ(terminal->answersQueries(), c.answers);
        if (c.answers) {
            EXPECT_EQ(terminal->rows(), c.rows);
            EXPECT_EQ(terminal->columns(), c.columns);
        }
    }
    for (const int fd : {master, slave, ends[0], ends[1]}) {
        close(fd);
    }
}

// A dumb terminal (rows and columns unknown to the line editor) and a session whose
// output goes down a pipe never see a question, whatever is typed.
TEST(TerminalWindow, NoQueryReachesADumbTerminalOrAPipe) {
    struct Case {
        const char* what;
        const char* term;
        std::string throughShell;
    };
    const Case cases[] = {
        {"TERM=dumb", "dumb", ""},
        {"output to a pipe", "xterm", "\"$@\" | cat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Options options;
        options.rows = 24;
        options.columns = 20;
        options.inChild = [term = c.term] { setVariables({{"TERM", term}}); };
        options.throughShell = c.throughShell;
        PseudoTerminal game(GOBLINS_EXECUTABLE, options);
        ASSERT_TRUE(game.waitFor("What's your name: "));
        // Emoji with a variation selector, a family, a flag and a soft hyphen, past the edge.
        game.type(keys("\xe2\x9d\xa4\xef\xb8\x8f\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9"
                       "\xf0\x9f\x87\xab\xf0\x9f\x87\xb7"
                       "a\xc2\xad"
                       "b<BS><BS>0123456789abcdef<CR>"));
        ASSERT_TRUE(game.waitFor(aliveMenu));
        game.type("s");
        ASSERT_TRUE(game.waitFor(" Con: 15\n", 5s, game.screen().size()));
        for (const std::string_view query : {"\x1b[6n", "\x1b[?6n", "\x1b[c"}) {
            EXPECT_EQ(game.screen().find(query), std::string::npos) << game.screen();
        }
    }
}

// The line editor wraps at the terminal's width: after a resize, the new one.
TEST(TerminalWindow, ColumnsFollowAResize) {
    // In a child that leads a session on a fresh terminal, so that SIGWINCH comes to it.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int master = -1;
        int slave = -1;
        if (!openPseudoTerminal(master, slave) || setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) {
            _exit(2);
        }
        installSignalHandlers();
        const auto terminal = openByteTerminal(slave, slave);
        for (const std::int32_t width : {57, 132, 40}) {
            winsize size{};
            size.ws_row = 24;
            size.ws_col = static_cast<unsigned short>(width);
            // The resize signals the terminal's foreground group, this process, at once.
            if (ioctl(master, TIOCSWINSZ, &size) != 0 || terminal->columns() != width) {
                _exit(1);
            }
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the width was not the window's after a resize";
}

// A terminal that stops the game once, just before the real terminal's wait
// begins: after the console's last flush, where a continue finds no wait to
// interrupt, and only the wake pipe can end the wait that follows.
class StopsJustBeforeTheWait final : public ByteTerminal {
public:
    explicit StopsJustBeforeTheWait(ByteTerminal& real) : real_(real) {}

    Read readBytes(std::deque<unsigned char>& queue, std::chrono::milliseconds wait) override {
        if (!stopped_) {
            stopped_ = true;
            std::raise(SIGTSTP); // returns once the job-control parent has continued the game
        }
        return real_.readBytes(queue, wait);
    }
    void writeOutput(std::string_view text) override { real_.writeOutput(text); }
    void writeEcho(std::string_view text) override { real_.writeEcho(text); }
    void raise(LineSignal signal) override { real_.raise(signal); }
    std::uint32_t continuations() const override { return real_.continuations(); }
    std::int32_t columns() const override { return real_.columns(); }

private:
    ByteTerminal& real_;
    bool stopped_ = false;
};

// In the job: a name read at the terminal, stopped and continued just before its wait.
[[noreturn]] void readNameStoppedBeforeTheWait(int slave) {
    installSignalHandlers();
    if (!holdTerminal(slave)) {
        _exit(4);
    }
    takeTerminal();
    const auto real = openByteTerminal(slave, slave);
    StopsJustBeforeTheWait terminal(*real);
    KeyModeConsole console(terminal, EditingKeys{});
    console.write("Name: ");
    std::string name;
    console.readLine(name);
    releaseTerminal();
    _exit(name == "Hero" ? 0 : 3);
}

// The job-control parent: continues the stopped job in the foreground, waits for
// the prompt drawn again, types the name; 0 if the job read it.
int continueAndTypeTheName(int master, pid_t job) {
    int status = 0;
    if (waitpid(job, &status, WUNTRACED) != job || !WIFSTOPPED(status)) {
        return 5;
    }
    kill(job, SIGCONT);
    std::string shown;
    pollfd request{master, POLLIN, 0};
    char buffer[256];
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (shown.find("\rName: ") == std::string::npos) {
        if (poll(&request, 1, 100) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(job, SIGKILL);
                return 6; // the wait went on as if no continue had come
            }
#ifdef GOBLINS_UNDER_EMULATOR
            // qemu-user at times delivers a stop raised inside its own handler twice, which a
            // kernel never does: continue the game again, as the player would with a second `fg`.
            int again = 0;
            if (waitpid(job, &again, WNOHANG | WUNTRACED) == job && WIFSTOPPED(again)) {
                kill(job, SIGCONT);
            }
#endif
            continue;
        }
        const ssize_t count = read(master, buffer, sizeof buffer);
        if (count <= 0) {
            return 7;
        }
        shown.append(buffer, static_cast<std::size_t>(count));
    }
    if (write(master, "Hero\r", 5) != 5 || waitpid(job, &status, 0) != job) {
        return 8;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 9;
}

TEST(TerminalContinue, AContinueJustBeforeTheWaitStillShowsTheLineAgain) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // A session on a fresh terminal, and the job in a process group of its own in
        // front, so that its stop is not dropped as an orphan's would be.
        int master = -1;
        int slave = -1;
        if (!openPseudoTerminal(master, slave) || setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) {
            _exit(2);
        }
        signal(SIGTTOU, SIG_IGN);
        const pid_t job = fork();
        if (job == 0) {
            setpgid(0, 0);
            signal(SIGTTOU, SIG_DFL);
            readNameStoppedBeforeTheWait(slave);
        }
        setpgid(job, job);
        tcsetpgrp(slave, job);
        _exit(continueAndTypeTheName(master, job));
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "6: the line was not shown again after the continue";
}

// In the job: the width read, a stop, and the width read again once continued.
[[noreturn]] void readWidthAroundAStop(int slave) {
    installSignalHandlers();
    if (!holdTerminal(slave)) {
        _exit(4);
    }
    takeTerminal();
    const auto terminal = openByteTerminal(slave, slave);
    if (terminal->columns() != 80) {
        _exit(3);
    }
    std::raise(SIGTSTP); // returns once the job-control parent has continued the game
    const std::int32_t width = terminal->columns();
    releaseTerminal();
    _exit(width == 25 ? 0 : 1);
}

// The job-control parent: takes the terminal while the job is stopped, narrows the window (the
// SIGWINCH goes to its own group, not the job's), gives the terminal back and continues the job.
int narrowWhileStopped(int master, int slave, pid_t job) {
    int status = 0;
    if (waitpid(job, &status, WUNTRACED) != job || !WIFSTOPPED(status)) {
        return 5;
    }
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 25;
    if (tcsetpgrp(slave, getpgrp()) != 0 || ioctl(master, TIOCSWINSZ, &size) != 0 ||
        tcsetpgrp(slave, job) != 0) {
        return 6;
    }
    kill(job, SIGCONT);
    // qemu-user at times delivers a stop raised inside its own handler twice: continue it again.
    while (waitpid(job, &status, WUNTRACED) == job && WIFSTOPPED(status)) {
        kill(job, SIGCONT);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 9;
}

// A window resized while the game was stopped signalled the shell in front, not the game: once
// continued, the width is the window's.
TEST(TerminalContinue, TheWidthIsReadAgainAfterAContinue) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int master = -1;
        int slave = -1;
        if (!openPseudoTerminal(master, slave) || setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) {
            _exit(2);
        }
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 80;
        signal(SIGTTOU, SIG_IGN);
        if (ioctl(master, TIOCSWINSZ, &size) != 0) {
            _exit(2);
        }
        const pid_t job = fork();
        if (job == 0) {
            setpgid(0, 0);
            signal(SIGTTOU, SIG_DFL);
            readWidthAroundAStop(slave);
        }
        setpgid(job, job);
        tcsetpgrp(slave, job);
        _exit(narrowWhileStopped(master, slave, job));
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the width was the one before the stop";
}

// Runs the game with standard input from a file holding `input` and the output
// redirected, standard error captured; returns the wait status and what was on
// standard error.
std::pair<int, std::string> runPiped(const std::string& input, void (*redirect)()) {
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), &std::fclose);
    FILE* typed = file.get();
    if (typed == nullptr || std::fwrite(input.data(), 1, input.size(), typed) != input.size() ||
        std::fflush(typed) != 0) {
        ADD_FAILURE() << "could not prepare the input";
        return {-1, ""};
    }
    const FinishedRun run = runToEnd(GOBLINS_EXECUTABLE, [typed, redirect](int errors) {
        lseek(fileno(typed), 0, SEEK_SET);
        dup2(fileno(typed), STDIN_FILENO);
        dup2(errors, STDERR_FILENO);
        close(errors);
        redirect();
    });
    return {run.status, run.written};
}

TEST(GameWithoutTerminal, OutputThatCannotBeWrittenEndsTheGameLoudly) {
    for (const UnwritableOutput& output : unwritableOutputs) {
        SCOPED_TRACE(output.what);
        // Endless status screens, as from `yes s`: only the error can end them.
        const auto [status, errors] = runPiped("Hero\n" + std::string(20000, 's'), output.redirect);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(errors, output.message);
    }
}

TEST(GameWithoutTerminal, EndOfStandardInputEndsTheGameAtOnce) {
    const FinishedRun run = runToEnd(GOBLINS_EXECUTABLE, [](int output) {
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
    });
    const int status = run.status;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(run.written, startupScreen);
}

TEST(GameWithoutTerminal, FarewellThatCannotBeWrittenStillEndsTheGameLoudly) {
    // Whoever reads the output stops after the quit question: only "Goodbye" is lost.
    int input[2];
    int output[2];
    int err[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(pipe(output), 0);
    ASSERT_EQ(pipe(err), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(input[0], STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        for (const int end : {input[0], input[1], output[0], output[1], err[0], err[1]}) {
            close(end);
        }
        signal(SIGPIPE, SIG_IGN);
        execProgram(GOBLINS_EXECUTABLE);
    }
    close(input[0]);
    close(output[1]);
    close(err[1]);
    const std::string typed = "Hero\nq";
    ASSERT_EQ(write(input[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    std::string shown;
    char buffer[4096];
    while (shown.find("Are you sure you wish to quit?\n") == std::string::npos) {
        const ssize_t count = read(output[0], buffer, sizeof buffer);
        ASSERT_GT(count, 0) << shown;
        shown.append(buffer, static_cast<std::size_t>(count));
    }
    close(output[0]);
    ASSERT_EQ(write(input[1], "y", 1), 1);
    close(input[1]);
    const std::string errors = readToEnd(err[0]);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(errors, "goblins: write error: Broken pipe\n");
}

} // namespace
} // namespace goblins::testing
