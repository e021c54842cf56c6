// SPDX-License-Identifier: MIT
// The erasing keys on their own, over a line drawn at a width: what the screen shows
// after each is the prompt and the text kept, as if drawn afresh.
#include "console/line_erasing.hpp"
#include "support/scripted_terminal.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace goblins::testing {
namespace {

const std::string wide = "\xe5\xa4\xaa"; // U+592A, two columns
// Three emoji joined into one cluster: in the case that uses it, the first Backspace takes the b
// and the second the whole family.
const std::string family = "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7";
const std::string prompt = "> ";

enum class Erase { character, word, line };

// A line of `text` drawn after the prompt at `width` columns, on a model screen.
struct DrawnLine {
    // The order matters: promptEnd comes from the layout, the cursor starts at promptEnd, and
    // startText runs before the text is appended. The screen gets prompt and text in one string,
    // and takeLaidOut gives the line the result of that same drawing, so both start out agreeing.
    DrawnLine(std::int32_t width, const std::string& text) : screen(width, true) {
        line.layout = LineLayout(width);
        line.prompt = prompt;
        line.promptEnd = line.layout.afterPrompt(prompt);
        line.cursor = line.promptEnd;
        line.deepestRow = line.cursor.row;
        line.startText(Charset::utf8);
        line.text.append(text);
        std::string drawn = prompt;
        line.takeLaidOut(line.layout.drawNotingResumes(line.text, drawn));
        screen.feed(drawn);
    }
    // Collects the echo of one erasing key, then feeds it to the model screen. Without that feed
    // the next erase would start from a cursor the screen does not have.
    void erase(Erase what) {
        std::string echo;
        const std::function<void(std::string_view)> toEcho = [&echo](std::string_view bytes) {
            echo += bytes;
        };
        const LineErasing::Screen on{toEcho, 0, Charset::utf8};
        switch (what) {
        case Erase::character: erasing.eraseCharacter(line, on); break;
        case Erase::word: erasing.eraseWord(line, on); break;
        case Erase::line: erasing.eraseLine(line, on); break;
        }
        screen.feed(echo);
    }

    LineOnScreen line;
    LineErasing erasing;
    ModelScreen screen;
};

// The rows the line once took stay on the screen, blank.
std::vector<std::string> withoutBlankRowsBelow(std::vector<std::string> rows) {
    // Stops at one row, so a blank screen still compares as one blank row.
    while (rows.size() > 1 && rows.back().empty()) {
        rows.pop_back();
    }
    return rows;
}

TEST(LineErasing, WhatIsKeptShowsAsIfDrawnAfresh) {
    struct Case {
        const char* what;
        std::int32_t width;
        std::string text;
        // Leading bytes that no erase may pass. With "abc" and 2, Ctrl+U takes only the c, and the
        // Backspace after it finds nothing to take.
        std::size_t keptBytes;
        std::vector<Erase> erases;
        std::string kept;
    };
    using E = Erase;
    // The prompt takes two columns, so at width 5 the first row has room for three letters:
    // "abcdef" puts def on the second row, and the fourth Backspace crosses back to take the c.
    const Case cases[] = {
        {"Backspace on the row", 20, "abc", 0, {E::character}, "ab"},
        {"Backspace back over the wrap",
         5,
         "abcdef",
         0,
         {E::character, E::character, E::character, E::character},
         "ab"},
        {"a wide letter that wrapped, and the blank it left", 5, "abc" + wide, 0, {E::character}, "abc"},
        {"Ctrl+W: the spaces, then the word", 20, "ab cd  ", 0, {E::word}, "ab "},
        {"Ctrl+U", 5, "abc def", 0, {E::line}, ""},
        {"what Ctrl+D gave away stays", 20, "abc", 2, {E::line, E::character}, "ab"},
        {"a family, whose width terminals disagree on, drawn again",
         20,
         "a" + family + "b",
         0,
         {E::character, E::character},
         "a"},
        {"nothing to erase", 20, "", 0, {E::character, E::word, E::line}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawnLine drawn(c.width, c.text);
        drawn.erasing.keep(c.keptBytes);
        for (const Erase erase : c.erases) {
            drawn.erase(erase);
        }
        EXPECT_EQ(drawn.line.text.bytes(), c.kept);
        ModelScreen afresh(c.width, true);
        afresh.feed(prompt + c.kept);
        EXPECT_EQ(withoutBlankRowsBelow(drawn.screen.rows()), afresh.rows());
    }
}

} // namespace
} // namespace goblins::testing
