// SPDX-License-Identifier: MIT
// A typed line in a window less tall than the line: what is kept always shows, and
// nothing moves above the window's top row.
#include "console/key_mode_console.hpp"
#include "console/text.hpp"
#include "support/key_notation.hpp"
#include "support/scripted_terminal.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace goblins::testing {
namespace {

using Rows = std::vector<std::string>;

std::string letters(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    return text;
}

std::string backspaces(std::size_t count) {
    return std::string(count, '\x7f');
}

// The window's rows from its top, blank rows at its end left off.
Rows shown(Rows rows) {
    while (!rows.empty() && rows.back().empty()) {
        rows.pop_back();
    }
    return rows;
}

TEST(TallLine, WhatIsKeptShowsFromThePromptOnInAWindowLessTallThanTheLine) {
    struct Case {
        const char* what;
        std::string typed;
        std::string kept;
    };
    const Case cases[] = {
        {"Ctrl+U, then END", letters(400) + keys("<C-u>END<CR>"), "END"},
        {"395 Backspaces", letters(400) + backspaces(395) + "\r", "abcde"},
        {"Ctrl+W over it all, then a word", letters(200) + " " + letters(199) + keys("<C-w><C-w>ok<CR>"),
         "ok"},
        {"back to a line that fits", letters(400) + backspaces(200) + "\r", letters(200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedTerminal::Settings settings;
        settings.columns = 40;
        settings.rows = 8;
        ScriptedTerminal terminal(settings);
        terminal.type(c.typed);
        KeyModeConsole console(terminal, EditingKeys{});
        console.write("Name: ");
        std::string line;
        console.readLine(line);
        console.flush();
        EXPECT_EQ(line, c.kept);
        EXPECT_EQ(terminal.screen().refusals(), Rows{});
        ModelScreen alone(40, true);
        alone.feed("Name: " + c.kept);
        Rows expected = shown(alone.rows());
        if (expected.size() > 7) {
            expected.erase(expected.begin(), expected.end() - 7);
        }
        const Rows window = shown(terminal.screen().windowRows());
        ASSERT_GE(window.size(), expected.size());
        EXPECT_EQ(Rows(window.end() - static_cast<std::ptrdiff_t>(expected.size()), window.end()), expected);
        // Nothing gone from the line stays in the window below the prompt.
        if (expected.size() < 7) {
            EXPECT_EQ(window, expected);
        }
    }
}

// A line that fits the window is erased as ever: no redraw.
TEST(TallLine, ALineThatFitsIsRubbedOutAsEver) {
    for (const std::int32_t rows : {0, 8}) {
        ScriptedTerminal::Settings settings;
        settings.columns = 40;
        settings.rows = rows;
        ScriptedTerminal terminal(settings);
        terminal.type(letters(200) + backspaces(150) + "\r");
        KeyModeConsole console(terminal, EditingKeys{});
        console.write("Name: ");
        std::string line;
        console.readLine(line);
        console.flush();
        EXPECT_EQ(line, letters(50));
        EXPECT_EQ(terminal.written().find("\x1b[J"), std::string::npos);
    }
}

struct Resized {
    const char* what;
    bool rewraps;
    std::int32_t from;
    std::int32_t to;
};

const Resized resizes[] = {
    {"shrunk, the rows wrapped again (VTE, kitty, tmux)", true, 80, 25},
    {"shrunk, the rows cut (xterm)", false, 80, 25},
    {"grown, the rows joined again", true, 25, 80},
    {"grown, the rows left", false, 25, 80},
    {"shrunk by one, wrapped again", true, 47, 46},
};

ScriptedTerminal::Settings movingRows(const Resized& c) {
    ScriptedTerminal::Settings settings;
    settings.columns = c.from;
    settings.rows = 24;
    settings.answersQueries = true;
    settings.rewraps = c.rewraps;
    return settings;
}

// The rows from the first one that holds the prompt: exactly one prompt, then the name.
Rows fromThePrompt(const Rows& rows) {
    const auto first = std::find_if(rows.begin(), rows.end(),
                                    [](const std::string& row) { return row.rfind("Name: ", 0) == 0; });
    return shown(Rows(first, rows.end()));
}

Rows alone(std::int32_t width, const std::string& name) {
    ModelScreen screen(width, true);
    screen.feed("Name: " + shownText(name));
    return shown(screen.rows());
}

// After a resize in mid-line the terminal says where its cursor went, which tells where the
// line now starts, whether the terminal wrapped its rows again or cut them.
TEST(MovedRows, AResizeInMidLineLeavesOnePrompt) {
    for (const Resized& c : resizes) {
        SCOPED_TRACE(c.what);
        ScriptedTerminal terminal(movingRows(c));
        terminal.type(letters(40)).resize(c.to).type("xy\r");
        KeyModeConsole console(terminal, EditingKeys{});
        console.write("Name: ");
        std::string line;
        console.readLine(line);
        console.flush();
        EXPECT_EQ(line, letters(40) + "xy");
        EXPECT_EQ(terminal.screen().refusals(), Rows{});
        EXPECT_EQ(shown(terminal.screen().rows()), alone(c.to, line)) << notationOf(terminal.written());
    }
}

// Stopped, the window shrunk while the game was stopped, `fg`: the line drawn again at the old
// width is wrapped by the terminal, and the resize after it finds where it starts.
TEST(MovedRows, AShrinkWhileStoppedLeavesOnePromptAfterBackspacesOverAnEmoji) {
    const std::string name = "abcdefghij\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9klmnopqrstuvwxyz";
    for (const bool rewraps : {true, false}) {
        SCOPED_TRACE(rewraps ? "rows wrapped again" : "rows cut");
        Resized c{"", rewraps, 80, 25};
        ScriptedTerminal::Settings settings = movingRows(c);
        settings.shownWhileStopped = "^Z\n[1]+  Stopped  goblins\n$ fg\ngoblins\n";
        ScriptedTerminal terminal(settings);
        terminal.type(name + keys("<C-z>")).resize(25).type(backspaces(18) + "OK\r");
        KeyModeConsole console(terminal, EditingKeys{});
        console.write("Name: ");
        std::string line;
        console.readLine(line);
        console.flush();
        EXPECT_EQ(line, "abcdefghiOK");
        EXPECT_EQ(terminal.screen().refusals(), Rows{});
        // What the screen shows after the shell's `fg`.
        const Rows all = terminal.screen().rows();
        const Rows rows(std::find(all.begin(), all.end(), "goblins"), all.end());
        EXPECT_EQ(
            std::count_if(rows.begin(), rows.end(),
                          [](const std::string& row) { return row.find("Name: ") != std::string::npos; }),
            1)
            << notationOf(terminal.written());
        EXPECT_EQ(fromThePrompt(rows), alone(25, line));
    }
}

} // namespace
} // namespace goblins::testing
