// SPDX-License-Identifier: MIT
// The real game's line prompts at a real (pseudo-)terminal: the player's own
// settings, set before the start and while stopped; a resized window; bg and fg
// in mid-line; a terminal that moves no cursor.
#include "support/key_notation.hpp"
#include "support/pseudo_terminal.hpp"
#include "support/screens.hpp"
#include "support/scripted_terminal.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>

namespace goblins::testing {
namespace {

// The rows a terminal shows for what the game sent (line ends as "\n"), down
// to the last that holds anything; nothing terminals draw differently.
std::vector<std::string> rowsShown(ModelScreen& screen, std::string_view sent) {
    screen.feed(sent);
    EXPECT_EQ(screen.refusals(), std::vector<std::string>{});
    std::vector<std::string> rows = screen.rows();
    while (!rows.empty() && rows.back().empty()) {
        rows.pop_back();
    }
    return rows;
}

const std::string namePromptAtStart = "What's your name: ";

std::string letters(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    return text;
}

// A terminal whose window is `columns` wide, of a kind that moves its cursor
// whatever the tests' own terminal is.
Options windowOf(unsigned short columns) {
    Options options;
    options.rows = 24;
    options.columns = columns;
    options.inChild = [] { setenv("TERM", "xterm", 1); };
    return options;
}

// Types each key in a write of its own, as a player does.
void typeEach(PseudoTerminal& game, const std::string& keys) {
    for (const char key : keys) {
        game.type(std::string(1, key));
    }
}

TEST(LinePromptResize, AResizeBeforeTypingWrapsTheLineAtTheNewWidth) {
    PseudoTerminal game(GOBLINS_EXECUTABLE, windowOf(80));
    ASSERT_TRUE(game.waitFor(namePromptAtStart));
    ModelScreen screen(80, true);
    screen.feed(game.screen());
    const std::size_t resizedAt = game.screen().size();
    game.resize(24, 50);
    ASSERT_TRUE(game.waitUntilIdle());
    // 62 letters wrap after 32; 40 Backspaces take back the whole second row and 10 of the first.
    typeEach(game, letters(62) + std::string(40, '\x7f'));
    ASSERT_TRUE(game.waitUntilIdle());
    screen.resize(50);
    EXPECT_EQ(rowsShown(screen, game.screen().substr(resizedAt)),
              std::vector<std::string>{namePromptAtStart + letters(22)});
    game.type("\r");
    ASSERT_TRUE(game.waitFor(banner + aliveMenu, 10s, resizedAt));
}

TEST(LinePromptResize, AResizeInMidLineDrawsTheLineAgainAtTheNewWidth) {
    PseudoTerminal game(GOBLINS_EXECUTABLE, windowOf(40));
    ASSERT_TRUE(game.waitFor(namePromptAtStart));
    // The prompt and 22 letters fill the 40 columns.
    typeEach(game, letters(22));
    ASSERT_TRUE(game.waitFor(namePromptAtStart + letters(22)));
    ASSERT_TRUE(game.waitUntilIdle());
    ModelScreen screen(40, true);
    screen.feed(game.screen());
    const std::size_t resizedAt = game.screen().size();
    game.resize(24, 30);
    ASSERT_TRUE(game.waitUntilIdle());
    typeEach(game, "wxyz");
    ASSERT_TRUE(game.waitUntilIdle());
    screen.resize(30);
    EXPECT_EQ(rowsShown(screen, game.screen().substr(resizedAt)),
              (std::vector<std::string>{namePromptAtStart + letters(12), "mnopqrstuvwxyz"}));
}

// Without cursor movement, the line is endless, as the terminal's own echo has it.
TEST(LinePromptDumbTerminal, NoControlSequenceEvenAcrossTheWindowsEdge) {
    Options options;
    options.rows = 10;
    options.columns = 30;
    options.inChild = [] { setenv("TERM", "dumb", 1); };
    PseudoTerminal game(GOBLINS_EXECUTABLE, options);
    ASSERT_TRUE(game.waitFor(namePromptAtStart));
    // Past the 30 columns and back across them.
    typeEach(game, letters(14) + "\x7f\x7f\x7f\r");
    ASSERT_TRUE(game.waitFor(banner + aliveMenu));
    EXPECT_EQ(game.screen(), namePromptAtStart + letters(14) + "\b \b\b \b\b \b\n" + banner + aliveMenu);
}

// ---- The player's locale ---------------------------------------------------------

#ifdef IUTF8
// A terminal that leaves IUTF8 off (docker attach, older ssh clients) is UTF-8 where
// the locale says so: Backspace takes back the whole "ë". Where neither says so, each
// byte is a character, and the name keeps what is left of it.
TEST(LinePromptLocale, TheLocaleSaysUtf8WhereTheTerminalDoesNot) {
    struct Case {
        const char* what;
        LocaleVariables locale;
        std::string sheetHead;
    };
    const std::string utf8Name = "Zo\xc3\xab\n---\n";
    const std::string byteName = "Zo\xc3\xc3\xab\n-----\n";
    const Case cases[] = {
        {"LANG=C.UTF-8", {nullptr, nullptr, "C.UTF-8"}, utf8Name},
        {"LANG=en_GB.utf8@euro", {nullptr, nullptr, "en_GB.utf8@euro"}, utf8Name},
        {"LC_CTYPE over LANG", {nullptr, "de_DE.UTF-8", "C"}, utf8Name},
        {"LC_ALL over LANG", {"C.UTF-8", nullptr, "C"}, utf8Name},
        {"LC_ALL=C over LANG", {"C", "C.UTF-8", "C.UTF-8"}, byteName},
        {"an empty LC_ALL decides nothing", {"", nullptr, "C.UTF-8"}, utf8Name},
        {"LANG=C", {nullptr, nullptr, "C"}, byteName},
        {"Latin-1", {nullptr, nullptr, "de_DE.ISO-8859-1"}, byteName},
        {"no locale", {}, byteName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Options options;
        options.settings = [](termios& settings) { settings.c_iflag &= ~static_cast<tcflag_t>(IUTF8); };
        options.inChild = [locale = c.locale] { setVariables(variablesOf(locale)); };
        PseudoTerminal game(GOBLINS_EXECUTABLE, options);
        ASSERT_TRUE(game.waitFor(namePromptAtStart));
        game.type(keys("Zo\xc3\xab<BS>\xc3\xab<CR>"));
        ASSERT_TRUE(game.waitFor(aliveMenu));
        game.type("s");
        ASSERT_TRUE(game.waitFor(" Con: 15\n", 5s, game.screen().size()));
        EXPECT_NE(game.screen().find(banner + aliveMenu + c.sheetHead), std::string::npos) << game.screen();
    }
}
#endif

// ---- The player's settings -----------------------------------------------------

struct Setting {
    const char* what;
    std::function<void(termios&)> change;
    std::string typed;
    // The name as the game echoes it, and whether the Enter shows.
    std::string echoed;
};

void clearLocal(termios& settings, tcflag_t flags) {
    settings.c_lflag &= ~flags;
}

// As `stty raw` sets them: no signals, no line editing, no flow control.
void asSttyRaw(termios& settings) {
    clearLocal(settings, ICANON | ISIG);
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | BRKINT | INPCK | ISTRIP);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
}

TEST(LinePromptSettings, ThePlayersSettingsDecideWhatIsTextAndWhatIsShown) {
    const std::string signalKeys = "He\x03\x1c\x1aro\r";
    const std::string flowKeys = "He\x13ro\x11\r";
    const Setting settings[] = {
        {"stty -isig: Ctrl+C, Ctrl+\\ and Ctrl+Z are text", [](termios& s) { clearLocal(s, ISIG); },
         signalKeys, "He^C^\\^Zro\n"},
        {"stty raw", asSttyRaw, signalKeys, "He^C^\\^Zro\n"},
        {"stty -iexten: Ctrl+W, Ctrl+V and Ctrl+R are text", [](termios& s) { clearLocal(s, IEXTEN); },
         "Sir Bob\x17\x16\x01\x12\r", "Sir Bob^W^V^A^R\n"},
        {"stty ixon: Ctrl+S and Ctrl+Q are flow control",
         [](termios& s) { s.c_iflag |= static_cast<tcflag_t>(IXON); }, flowKeys, "Hero\n"},
        {"stty -ixon: Ctrl+S and Ctrl+Q are text",
         [](termios& s) { s.c_iflag &= ~static_cast<tcflag_t>(IXON); }, flowKeys, "He^Sro^Q\n"},
        {"stty -echo: nothing shows", [](termios& s) { clearLocal(s, ECHO); }, "Herx\x7fo\r", ""},
        {"another line editor's -icanon -echo still shows", asBashLineEditorLeavesIt, "Hero\r", "Hero\n"},
    };
    for (const Setting& setting : settings) {
        SCOPED_TRACE(setting.what);
        Options options;
        options.settings = setting.change;
        PseudoTerminal game(GOBLINS_EXECUTABLE, options);
        ASSERT_TRUE(game.waitFor(namePromptAtStart));
        typeEach(game, setting.typed);
        ASSERT_TRUE(game.waitFor(banner + aliveMenu)) << game.screen();
        EXPECT_EQ(game.screen(), namePromptAtStart + setting.echoed + banner + aliveMenu);
        // The key prompts keep their single keys whatever the settings.
        game.type("qy");
        const int status = game.waitForExit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(sameSettings(game.currentSettings(), game.settingsAtStart()));
    }
}

// ---- Job control in mid-line ---------------------------------------------------

// Stopped at the name prompt with "Her" typed.
void stopAtTheNamePrompt(PseudoTerminal& game) {
    ASSERT_TRUE(game.waitFor(namePromptAtStart));
    game.type("Her");
    ASSERT_TRUE(game.waitFor(namePromptAtStart + "Her"));
    game.type("\x1a");
    const int stopped = game.nextJobEvent();
    ASSERT_TRUE(WIFSTOPPED(stopped)) << stopped;
}

TEST(LinePromptJobControl, SettingsChangedWhileStoppedAreUsedAndGivenBack) {
    PseudoTerminal game(GOBLINS_EXECUTABLE, Launch::foregroundJob);
    stopAtTheNamePrompt(game);
    // As `stty erase '#' -ixon` from the shell while the game is stopped.
    game.changeSettings([](termios& s) {
        s.c_cc[VERASE] = '#';
        s.c_iflag &= ~static_cast<tcflag_t>(IXON);
    });
    const termios changed = game.currentSettings();
    const std::size_t before = game.screen().size();
    game.foreground();
    ASSERT_TRUE(WIFCONTINUED(game.nextJobEvent()));
    ASSERT_TRUE(game.waitFor("\r" + namePromptAtStart + "Her", 5s, before)) << game.screen().substr(before);
    typeEach(game, "x#o\x13\r");
    ASSERT_TRUE(game.waitFor(banner + aliveMenu, 5s, before)) << game.screen().substr(before);
    EXPECT_EQ(game.screen().substr(before), "\r" + namePromptAtStart + "Herx\b \bo^S\n" + banner + aliveMenu);
    game.type("qy");
    const int status = game.waitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(sameSettings(game.currentSettings(), changed)) << "given back as the player left them";
}

// In the background after `bg` the game reads nothing, so a key typed there
// waits; once it is in front again, whether the shell continues it or, as for
// a job it thinks is running, only hands it the terminal, the prompt and the
// text come back before the next key shows.
TEST(LinePromptJobControl, CtrlZBgThenFgShowsTheLineAgain) {
    const struct {
        const char* how;
        void (PseudoTerminal::*bringBack)() const;
    } ways[] = {
        {"continued in front", &PseudoTerminal::foreground},
        {"handed the terminal alone", &PseudoTerminal::bringToFront},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        PseudoTerminal game(GOBLINS_EXECUTABLE, Launch::foregroundJob);
        stopAtTheNamePrompt(game);
        game.background();
        ASSERT_TRUE(WIFCONTINUED(game.nextJobEvent()));
        // The terminal as the shell's line editor leaves it, and a key on it.
        game.changeSettings(asBashLineEditorLeavesIt);
        game.type("o");
        const std::size_t before = game.screen().size();
        (game.*way.bringBack)();
        ASSERT_TRUE(game.waitFor("\r" + namePromptAtStart + "Hero", 5s, before))
            << game.screen().substr(before);
        game.type("\r");
        ASSERT_TRUE(game.waitFor(banner + aliveMenu, 5s, before)) << game.screen().substr(before);
        EXPECT_EQ(game.screen().substr(before), "\r" + namePromptAtStart + "Hero\n" + banner + aliveMenu);
        game.type("qy");
        const int status = game.waitForExit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

} // namespace
} // namespace goblins::testing
