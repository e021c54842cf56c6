// SPDX-License-Identifier: MIT
// What the line editor asks the terminal, on its own: each cluster asked about once,
// what an answer teaches of a width, and where a resized line starts.
#include "console/line_questions.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace goblins::testing {
namespace {

const std::string heart = "\xe2\x9d\xa4\xef\xb8\x8f"; // U+2764 U+FE0F

// Rows and columns in a reply count from 1, while Position counts from 0, so replyAt(1, 9) puts
// the cursor at {0, 8}. The tests use replyAt(0, 0) for an answer that carries no cursor report.
Input replyAt(std::int32_t row, std::int32_t column) {
    Input reply = Input::met(Input::Kind::reply);
    reply.row = static_cast<std::uint16_t>(row);
    reply.column = static_cast<std::uint16_t>(column);
    return reply;
}

// A terminal that answers each question with the next of `inputs`.
struct Terminal {
    LineQuestions questions() {
        // The comma counts the question and then returns `answers`, so a refused question is
        // counted too. Both lambdas hold `this`, so the Terminal must outlive the LineQuestions
        // made from it.
        return LineQuestions([this] { return ++asked, answers; },
                             [this](std::chrono::milliseconds) {
                                 // An empty queue reads as a timeout, which ends the wait and
                                 // keeps front() off an empty deque.
                                 Input input =
                                     inputs.empty() ? Input::met(Input::Kind::timedOut) : inputs.front();
                                 if (!inputs.empty()) {
                                     inputs.pop_front();
                                 }
                                 return input;
                             });
    }
    bool answers = true;
    int asked = 0;
    std::deque<Input> inputs;
};

TEST(LineQuestions, EachClusterIsAskedAboutOnceAndWhatElseTheWaitMetIsKept) {
    Terminal terminal;
    // The resize arrives ahead of the reply, so askAbout has to wait past it and hand it back
    // through `met`.
    terminal.inputs = {Input::met(Input::Kind::resized), replyAt(1, 9)};
    LineQuestions questions = terminal.questions();
    std::vector<Input> met;
    const auto reply = questions.askAbout(heart, met);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->column, 9);
    ASSERT_EQ(met.size(), 1U);
    EXPECT_EQ(met[0].kind, Input::Kind::resized);
    EXPECT_FALSE(questions.askAbout(heart, met));
    EXPECT_FALSE(questions.askAbout("a", met)) << "no answer came";
    // The first heart and the "a" make two; the second heart is turned away without asking the
    // terminal.
    EXPECT_EQ(terminal.asked, 2);

    Terminal silent;
    silent.answers = false;
    LineQuestions unanswered = silent.questions();
    EXPECT_FALSE(unanswered.askAbout(heart, met));
    EXPECT_FALSE(LineQuestions({}, {}).askAbout(heart, met));
    EXPECT_FALSE(LineQuestions({}, {}).askWhereTheCursorIs(met));
}

TEST(LineQuestions, AnAnswerTeachesTheColumnsTheCursorMovedOverTheCluster) {
    struct Case {
        const char* what;
        Cluster cluster;
        Input reply;
        std::int32_t width;
        // -1 means nothing was learned; 0 is a real width, so learnFrom must return true for it.
        std::int32_t learned;
    };
    const auto cluster = [](Position at, Position end) {
        return Cluster{0, at, end, 1, false, true, TextReader()};
    };
    // The width is the reply's column less 1, less the column where the cluster starts: 9 - 1 - 6
    // = 2. At width 10 a reply of column 10 is the last column, where the cursor may be held
    // before wrapping, so the 1 it would give is not trusted.
    const Case cases[] = {
        {"two columns", cluster({0, 6}, {0, 7}), replyAt(1, 9), 80, 2},
        {"no columns", cluster({0, 6}, {0, 7}), replyAt(1, 7), 80, 0},
        {"on an endless line", cluster({0, 100}, {0, 101}), replyAt(1, 103), 0, 2},
        {"no report in the answer", cluster({0, 6}, {0, 7}), replyAt(0, 0), 80, -1},
        {"the cursor went back", cluster({0, 6}, {0, 7}), replyAt(1, 3), 80, -1},
        {"wider than any cluster", cluster({0, 6}, {0, 7}), replyAt(1, 16), 80, -1},
        {"at the right margin, the wrap still to come", cluster({0, 8}, {0, 9}), replyAt(1, 10), 10, -1},
        {"laid over two rows", cluster({0, 9}, {1, 1}), replyAt(2, 2), 10, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh object for each case keeps a width learned for the heart from reaching the next
        // one.
        LineQuestions questions({}, {});
        EXPECT_EQ(questions.learnFrom(c.reply, c.cluster, heart, c.width), c.learned >= 0);
        EXPECT_EQ(questions.learned().columnsOf(heart), c.learned);
    }
}

TEST(LineQuestions, AResizedLineStartsWhereTheTerminalWrappedItsRowsAgain) {
    struct Case {
        const char* what;
        Position cursor;
        std::int32_t oldWidth;
        std::int32_t newWidth;
        std::optional<Input> reply;
        // How many rows above the cursor's row the line starts.
        std::int32_t above;
    };
    const std::int32_t asDrawn = 0;
    // The cells before the cursor are wrapped at the new width: 40 at 25 columns make 1 full row
    // and 15 over, so a reply in column 16 confirms 1 row above. Column 25 does not match, so the
    // drawn count stands. Seventy cells at 10 columns would put 7 rows above, but a cursor on row
    // 3 has only 2.
    const Case cases[] = {
        {"no answer: the rows as drawn", {0, 40}, 80, 25, std::nullopt, asDrawn},
        {"no report in the answer", {0, 40}, 80, 25, replyAt(0, 0), asDrawn},
        {"40 cells wrapped again at 25 columns", {0, 40}, 80, 25, replyAt(5, 16), 1},
        {"cut, the cursor at the margin", {0, 40}, 80, 25, replyAt(5, 25), asDrawn},
        {"grown: two rows of 25 are one of 80", {1, 15}, 25, 80, replyAt(5, 41), 0},
        {"no higher than the window's top row", {0, 70}, 80, 10, replyAt(3, 1), 2},
        {"an endless line wrapped by the terminal", {0, 30}, 0, 20, replyAt(5, 11), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rowsAboveOnceResized(c.cursor, c.oldWidth, c.newWidth, asDrawn, c.reply), c.above);
    }
}

} // namespace
} // namespace goblins::testing
