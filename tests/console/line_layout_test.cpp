// SPDX-License-Identifier: MIT
// A typed line's layout and its kept text on their own: where characters go at
// a width, the moves between places, and the resume points the text is laid out from.
#include "console/line_layout.hpp"
#include "console/line_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace goblins::testing {
namespace {

const std::string wide = "\xe5\xa4\xaa"; // U+592A, two columns
const std::string flag = "\xf0\x9f\x87\xab\xf0\x9f\x87\xb7";

TEST(LineLayout, ThePromptEndsWhereTheTerminalLeavesTheCursor) {
    struct Case {
        const char* what;
        std::int32_t width;
        std::string prompt;
        Position end;
    };
    // Positions are row, then column, both from 0. Six columns of prompt at width 4 end at row 1,
    // column 2, but at width 6 they end at column 6, one past the last, because the wrap waits for
    // the next character. Width 0 means the row never ends.
    const Case cases[] = {
        {"on its row", 10, "Name: ", {0, 6}},
        {"at the margin, the wrap still to come", 6, "Name: ", {0, 6}},
        {"wrapped", 4, "Name: ", {1, 2}},
        {"a tab stops short of the margin", 10, "ab\t", {0, 8}},
        {"a tab at the margin stays there", 6, "ab\t", {0, 5}},
        {"a wide letter that does not fit starts the next row", 3, "ab" + wide, {1, 2}},
        {"an endless line", 0, std::string(100, 'x'), {0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LineLayout(c.width).afterPrompt(c.prompt), c.end);
    }
}

TEST(LineLayout, MeasuringFindsTheLastClusterWhereTheTerminalDrewIt) {
    const LineLayout layout(5);
    struct Case {
        const char* what;
        std::string text;
        Position at;
        Position end;
        std::int32_t columns;
        bool unsure;
    };
    // Here at is where the last cluster was really drawn, after any wrap, and end is where the
    // cursor stands behind it. For "a" and a tab at width 5, the next tab stop lies past the
    // margin, so the tab fills columns 1 to 4. For ^A after four letters, the caret takes column 4
    // and the A starts the next row.
    const Case cases[] = {
        {"a letter at the margin", "abcde", {0, 4}, {0, 5}, 1, false},
        {"a letter on the next row", "abcdef", {1, 0}, {1, 1}, 1, false},
        {"a wide letter that did not fit", "abcd" + wide, {1, 0}, {1, 2}, 2, false},
        {"a flag, one cluster of two code points", "ab" + flag, {0, 2}, {0, 4}, 2, true},
        {"a tab to the margin is spaces", "a\t", {0, 1}, {0, 5}, 4, false},
        {"^A parted by the margin", "abcd\x01", {0, 4}, {1, 1}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LaidOut laidOut = layout.measure(c.text, Resume{}, c.text.size());
        // Stops the test here if there is no last cluster, since the checks below dereference it.
        ASSERT_TRUE(laidOut.last);
        EXPECT_EQ(laidOut.last->at, c.at);
        EXPECT_EQ(laidOut.last->end, c.end);
        EXPECT_EQ(laidOut.cursor, c.end);
        EXPECT_EQ(laidOut.last->columns, c.columns);
        EXPECT_EQ(laidOut.last->unsure, c.unsure);
    }
    EXPECT_FALSE(layout.measure("", Resume{}, 0).last);
}

TEST(LineLayout, DrawingGivesTheEchoAndMeasuresAlike) {
    const LineLayout layout(6);
    const std::string text = "a\x01\t" + wide;
    // Text already in the echo shows that drawing appends to it and does not count it as columns.
    // The a and ^A fill three columns, the tab becomes three spaces up to the margin at 6, and the
    // wide letter ends at row 1, column 2.
    std::string echo = ">";
    const LaidOut drawn = layout.draw(text, Resume{}, text.size(), echo);
    EXPECT_EQ(echo, ">a^A   " + wide);
    const LaidOut measured = layout.measure(text, Resume{}, text.size());
    EXPECT_EQ(drawn.cursor, measured.cursor);
    EXPECT_EQ(drawn.cursor, (Position{1, 2}));
}

TEST(LineLayout, MovesGoUpByRowsAndAcrossFromTheLeftEdge) {
    // The carriage return makes the move right independent of the starting column. A move of zero
    // is left out, because terminals take a count of 0 as 1.
    EXPECT_EQ(LineLayout::moveTo({2, 5}, {0, 3}), "\x1b[2A\r\x1b[3C");
    EXPECT_EQ(LineLayout::moveTo({0, 5}, {0, 0}), "\r");
    EXPECT_EQ(LineLayout::moveTo({1, 0}, {1, 9}), "\r\x1b[9C");
    EXPECT_TRUE(LineLayout(10).reachable({0, 9}));
    // Column 10 at width 10 is the pending wrap, where a move right cannot put the cursor, as it
    // stops at column 9.
    EXPECT_FALSE(LineLayout(10).reachable({0, 10}));
    EXPECT_TRUE(LineLayout(0).reachable({0, 10}));
}

// A resume point every few hundred bytes, each where its cluster stood.
TEST(KeptText, DrawingNotesAResumePointEveryFewHundredBytes) {
    const LineLayout layout(80);
    KeptText text;
    text.startAt(Resume{});
    text.append(std::string(600, 'a'));
    std::string echo;
    layout.drawNotingResumes(text, echo);
    EXPECT_EQ(echo, std::string(600, 'a'));
    EXPECT_EQ(text.resumeCount(), 3U);
    EXPECT_EQ(text.nearestEnd().start, 2 * KeptText::resumeSpacing);
    // The third point is at byte 512, and 512 letters at 80 a row are six full rows and 32
    // columns.
    EXPECT_EQ(text.nearestEnd().cursor, (Position{6, 32}));
}

// Erased back to a resume point, the text no longer resumes there: nothing starts at its end.
TEST(KeptText, ErasingDropsTheResumePointsAtOrBeyondTheEnd) {
    const std::size_t spacing = KeptText::resumeSpacing;
    struct Case {
        std::size_t erasedFrom;
        std::size_t resumes;
    };
    // The points start at 0, one spacing and two spacings. Keeping one byte past a point keeps
    // that point, while cutting exactly at it drops it. The point at 0 stays even when the text is
    // empty.
    const Case cases[] = {
        {2 * spacing + 1, 3}, {2 * spacing, 2}, {spacing + 1, 2}, {spacing, 1}, {1, 1}, {0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.erasedFrom);
        KeptText text;
        text.startAt(Resume{});
        // Every byte is offered as a cluster start before it is appended, but only those far
        // enough apart become resume points.
        for (std::size_t at = 0; at < 600; ++at) {
            text.noteClusterStart(at, {0, 0}, TextReader());
            text.append("a");
        }
        ASSERT_EQ(text.resumeCount(), 3U);
        text.eraseFrom(c.erasedFrom);
        EXPECT_EQ(text.size(), c.erasedFrom);
        EXPECT_EQ(text.resumeCount(), c.resumes);
        EXPECT_TRUE(text.nearestEnd().start < text.size() || text.nearestEnd().start == 0);
    }
}

} // namespace
} // namespace goblins::testing
