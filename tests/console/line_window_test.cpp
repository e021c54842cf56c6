// SPDX-License-Identifier: MIT
// A typed line in a window less tall than the line: what is kept always shows, and
// nothing moves above the window's top row.
#include "console/key_mode_console.hpp"
#include "console/text.hpp"
#include "support/key_notation.hpp"
#include "support/scripted_terminal.hpp"

#include <gtest/gtest.h>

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

} // namespace
} // namespace goblins::testing
