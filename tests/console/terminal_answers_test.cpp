// SPDX-License-Identifier: MIT
// Widths learned from the terminal itself: its answers taken out of the typed bytes only
// while awaited, every key kept in order, and names wrapped, erased and underlined at the
// widths it drew, on model terminals that draw some characters their own way.
#include "console/key_mode_console.hpp"
#include "console/terminal_answers.hpp"
#include "console/text.hpp"
#include "screens/underline.hpp"
#include "support/key_notation.hpp"
#include "support/scripted_terminal.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace goblins::testing {
namespace {

using Rows = std::vector<std::string>;
using Widths = std::vector<std::pair<std::string, std::int32_t>>;

std::deque<unsigned char> queueOf(const std::string& bytes) {
    return {bytes.begin(), bytes.end()};
}

std::string textOf(const std::deque<unsigned char>& queue) {
    return {queue.begin(), queue.end()};
}

const std::string attributes = "\x1b[?62;22c";

TEST(TerminalAnswers, TheAnswerIsTakenOutAndEveryKeyStaysInOrder) {
    struct Case {
        const char* what;
        std::string queued;
        std::size_t typedBefore;
        bool whole;
        std::int32_t row;
        std::int32_t column;
        std::string left;
    };
    const Case cases[] = {
        {"alone", "\x1b[3;9R" + attributes, 0, true, 3, 9, ""},
        {"keys typed before the question stay", "ab\x1b[1;2R\x1b[3;9R" + attributes, 8, true, 3, 9,
         "ab\x1b[1;2R"},
        {"keys typed while it was on its way stay", "x\x1b[3;9Ry" + attributes + "z", 0, true, 3, 9, "xyz"},
        {"Shift+F3 typed first stays a key", "\x1b[1;2R\x1b[3;9R" + attributes, 0, true, 3, 9, "\x1b[1;2R"},
        {"Shift+F3 typed before the question is no report", "\x1b[1;2R" + attributes, 6, true, 0, 0,
         "\x1b[1;2R"},
        {"a report where no cursor can stand stays", "\x1b[3;99R" + attributes, 0, true, 0, 0, "\x1b[3;99R"},
        {"the attributes alone: no report", attributes, 0, true, 0, 0, ""},
        {"not all here yet", "\x1b[3;9R\x1b[?62;2", 0, false, 0, 0, "\x1b[3;9R\x1b[?62;2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TerminalAnswers answers;
        answers.asked(c.typedBefore, TerminalAnswers::Clock::now());
        auto queue = queueOf(c.queued);
        const auto answer = answers.take(queue, 24, 80);
        EXPECT_EQ(answer.has_value(), c.whole);
        EXPECT_EQ(answers.awaiting(), !c.whole);
        if (answer && *answer) {
            EXPECT_EQ((*answer)->row, c.row);
            EXPECT_EQ((*answer)->column, c.column);
        } else {
            EXPECT_EQ(c.row, 0);
        }
        EXPECT_EQ(notationOf(textOf(queue)), notationOf(c.left));
    }
}

TEST(TerminalAnswers, ALateAnswerIsDroppedAndTheFirstWaitIsTheLongest) {
    TerminalAnswers answers;
    const auto now = TerminalAnswers::Clock::now();
    answers.asked(0, now);
    EXPECT_EQ(answers.left(now), TerminalAnswers::firstWait);
    answers.noAnswer();
    EXPECT_TRUE(answers.gaveUp());
    auto queue = queueOf("ab");
    answers.dropLate(queue, 2);
    const std::string late = "c\x1b[3;9R" + attributes + "d";
    queue.insert(queue.end(), late.begin(), late.end());
    answers.dropLate(queue, late.size());
    EXPECT_EQ(textOf(queue), "abcd");

    TerminalAnswers answered;
    answered.asked(0, now);
    auto reply = queueOf(attributes);
    ASSERT_TRUE(answered.take(reply, 0, 0));
    answered.asked(0, now);
    EXPECT_EQ(answered.left(now), TerminalAnswers::laterWait);
}

const std::string heart = "\xe2\x9d\xa4\xef\xb8\x8f"; // U+2764 U+FE0F
const std::string smile = "\xe2\x98\xba\xef\xb8\x8f"; // U+263A U+FE0F
const std::string keycap = "1\xef\xb8\x8f\xe2\x83\xa3";
const std::string gak = "\xe1\x84\x80\xe1\x85\xa1\xe1\x86\xa8"; // conjoining jamo
const std::string softHyphen = "\xc2\xad";
const std::string wave = "\xf0\x9f\x91\x8b\xf0\x9f\x8f\xbd"; // a skin tone
const std::string family = "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7";
const std::string plusMinus = "\xc2\xb1";
const std::string alpha = "\xce\xb1";
const std::string boxLine = "\xe2\x94\x80";
const std::string half = "\xc2\xbd";

// What three emulators were measured to draw.
const Widths kitty = {{heart, 2}, {smile, 2},      {keycap, 2}, {"1\xef\xb8\x8f", 2},
                      {gak, 4},   {softHyphen, 0}, {wave, 2}};
const Widths ambiguousWide = {{plusMinus, 2}, {alpha, 2}, {boxLine, 2}, {half, 2}, {softHyphen, 2}};
const Widths tmux = {{family, 2}};

// A console on a terminal that draws as `widths` say and answers where its cursor stands.
struct AskingSession {
    AskingSession(const Widths& widths, std::int32_t columns, bool answers = true, bool whenScripted = false)
        : AskingSession(settingsFor(widths, columns, answers, whenScripted)) {}
    explicit AskingSession(const ScriptedTerminal::Settings& settings)
        : terminal(settings), console(terminal, EditingKeys{}) {}
    ~AskingSession() { EXPECT_EQ(terminal.screen().refusals(), Rows{}) << notationOf(terminal.written()); }
    AskingSession(const AskingSession&) = delete;
    AskingSession& operator=(const AskingSession&) = delete;

    static ScriptedTerminal::Settings settingsFor(const Widths& widths, std::int32_t columns, bool answers,
                                                  bool whenScripted) {
        ScriptedTerminal::Settings settings;
        settings.columns = columns;
        settings.rows = 24;
        settings.drawnAs = widths;
        settings.answersQueries = answers;
        settings.answersWhenScripted = whenScripted;
        return settings;
    }
    std::string readName() {
        console.write("Name: ");
        std::string line;
        console.readLine(line);
        console.flush();
        return line;
    }
    std::string underline(const std::string& name) {
        console.write("\n");
        const std::size_t before = terminal.output().size() + 1;
        underlineName(console, name);
        console.flush();
        return terminal.output().substr(before);
    }

    ScriptedTerminal terminal;
    KeyModeConsole console;
};

// The rows the terminal shows for the prompt and the name at its width, drawn its own way.
Rows shownAlone(const Widths& widths, std::int32_t columns, const std::string& name) {
    ModelScreen screen(columns, true);
    for (const auto& [cluster, width] : widths) {
        screen.drawAs(cluster, width);
    }
    screen.feed("Name: " + shownText(name) + "\n");
    return screen.rows();
}

std::string times(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += text;
    }
    return out;
}

TEST(LearnedWidths, NamesAreErasedWrappedAndUnderlinedAsTheTerminalDrawsThem) {
    struct Case {
        const char* what;
        const Widths* widths;
        std::int32_t columns;
        std::string typed;
        std::string kept;
        std::int32_t drawnColumns;
    };
    const std::string erase5 = keys("<BS><BS><BS><BS><BS>");
    const Case cases[] = {
        {"kitty: hearts, a syllable, a soft hyphen", &kitty, 80,
         heart + heart + gak + "a" + softHyphen + "b\r", heart + heart + gak + "a" + softHyphen + "b", 10},
        {"kitty at 22 columns: six hearts, five Backspaces", &kitty, 22, times(heart, 6) + erase5 + "ok\r",
         heart + "ok", 4},
        {"kitty: a keycap and a smile erased", &kitty, 22, keycap + smile + keys("<BS>x<CR>"), keycap + "x",
         3},
        {"kitty: a skin tone wrapped", &kitty, 10, "abc" + wave + wave + "d\r", "abc" + wave + wave + "d", 8},
        {"ambiguous-wide at 22 columns", &ambiguousWide, 22,
         times(plusMinus + alpha + boxLine + half, 3) + erase5 + keys("<BS><BS><BS><BS>ok<CR>"),
         plusMinus + alpha + boxLine + "ok", 8},
        {"tmux: a family", &tmux, 22, "x" + family + family + keys("<BS>y<CR>"), "x" + family + "y", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AskingSession session(*c.widths, c.columns);
        session.terminal.type(c.typed);
        EXPECT_EQ(session.readName(), c.kept);
        EXPECT_EQ(session.terminal.screen().rows(), shownAlone(*c.widths, c.columns, c.kept))
            << notationOf(session.terminal.written());
        EXPECT_GT(session.terminal.questionsAsked(), 0U);
        EXPECT_EQ(session.underline(c.kept), std::string(static_cast<std::size_t>(c.drawnColumns), '-'));
    }
}

// Asked once a cluster, and only where an answer can come: never with the echo off, never
// at a terminal that cannot answer; the bytes written are then the same as ever.
TEST(LearnedWidths, TheTerminalIsAskedOnceACharacterAndOnlyWhereItAnswers) {
    {
        AskingSession session(kitty, 80);
        session.terminal.type(heart + "a" + heart + heart + keys("<BS><BS>") + heart + "\r");
        EXPECT_EQ(session.readName(), heart + "a" + heart);
        EXPECT_EQ(session.terminal.questionsAsked(), 1U);
    }
    {
        // One ambiguous letter answers for all of them.
        AskingSession session(ambiguousWide, 80);
        session.terminal.type(plusMinus + alpha + half + "\r");
        EXPECT_EQ(session.readName(), plusMinus + alpha + half);
        EXPECT_EQ(session.terminal.questionsAsked(), 1U);
        EXPECT_EQ(session.terminal.screen().rows(), shownAlone(ambiguousWide, 80, plusMinus + alpha + half));
    }
    for (const bool answers : {false, true}) {
        SCOPED_TRACE(answers ? "with the echo off" : "at a terminal that cannot answer");
        ScriptedTerminal::Settings settings = AskingSession::settingsFor({}, 80, answers, false);
        ScriptedTerminal terminal(settings);
        terminal.type(heart + alpha + gak + "\r");
        EditingKeys keys;
        keys.echo = !answers;
        KeyModeConsole console(terminal, keys);
        std::string line;
        console.readLine(line);
        console.flush();
        EXPECT_EQ(line, heart + alpha + gak);
        EXPECT_EQ(terminal.questionsAsked(), 0U);
        EXPECT_EQ(terminal.written(), answers ? "" : heart + alpha + gak + "\n");
        EXPECT_EQ(console.drawnWidths(), nullptr);
    }
}

TEST(LearnedWidths, KeysTypedBeforeTheAnswerStayInOrderAndLookAlikesStayKeys) {
    AskingSession session(kitty, 80, true, true);
    // Shift+F3 and a letter arrive before the answer; Shift+F3 is one key bound to nothing.
    session.terminal.type(heart).type("\x1b[1;2Rx").answer().type("y\x1b[1;2Rz\r");
    EXPECT_EQ(session.readName(), heart + "xyz");
    EXPECT_EQ(session.terminal.screen().rows(), shownAlone(kitty, 80, heart + "xyz"));
    EXPECT_EQ(session.underline(heart + "xyz"), "-----");
}

// No answer in time: the table stays in charge for the run, and the late answer is dropped unseen.
TEST(LearnedWidths, WithoutAnAnswerTheTableStaysAndALateAnswerIsDropped) {
    AskingSession session({}, 80, true, true);
    session.terminal.type(heart).pause().type("a").answer().type(alpha + "b\r");
    EXPECT_EQ(session.readName(), heart + "a" + alpha + "b");
    EXPECT_EQ(session.terminal.questionsAsked(), 1U);
    EXPECT_EQ(session.terminal.screen().rows(), shownAlone({}, 80, heart + "a" + alpha + "b"));
    EXPECT_EQ(session.console.drawnWidths(), nullptr);
}

// A cluster whose second emoji did not fit on the row moved the cursor back: no width in that.
TEST(LearnedWidths, NothingIsLearnedFromAClusterLaidOverTwoRows) {
    const std::string pair = "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9"; // man, ZWJ, woman
    // At 5 columns the man starts in column 2 of the prompt's second row, and the woman goes
    // to the start of the next: the cursor ends in column 2 again.
    AskingSession session({}, 5);
    session.terminal.type("a" + pair + pair + keys("<BS>x<CR>"));
    EXPECT_EQ(session.readName(), "a" + pair + "x");
    EXPECT_EQ(session.terminal.screen().rows(), shownAlone({}, 5, "a" + pair + "x"));
    const DrawnWidths* drawn = session.console.drawnWidths();
    EXPECT_TRUE(drawn == nullptr || drawn->columnsOf(pair) == -1);
}

// With no question in flight, a reply-shaped key is a key: at a prompt it is ignored.
TEST(LearnedWidths, ShiftF3WithNoQuestionAskedIsAKey) {
    AskingSession session(kitty, 80);
    session.terminal.type("\x1b[1;2R").type("a\x1b[1;2Rb\r");
    EXPECT_EQ(session.console.readKey(), unboundKey);
    EXPECT_EQ(session.readName(), "ab");
    EXPECT_EQ(session.terminal.questionsAsked(), 0U);
}

// The answer and the keys around it in reads of their own, split anywhere: the keys stay, in order.
TEST(LearnedWidths, AnAnswerSplitAcrossReadsIsTakenWhole) {
    const std::string answer = "\x1b[1;9R" + attributes;
    for (std::size_t split = 1; split < answer.size(); ++split) {
        SCOPED_TRACE(notationOf(answer.substr(0, split)));
        AskingSession session(kitty, 80, true, true);
        session.terminal.type(heart).type("x" + answer.substr(0, split)).type(answer.substr(split) + "y\r");
        EXPECT_EQ(session.readName(), heart + "xy");
    }
}

// A late answer split across reads, arriving among the player's keys, is dropped unseen too.
TEST(LearnedWidths, ALateAnswerSplitAcrossReadsIsDropped) {
    const std::string answer = "\x1b[1;9R" + attributes;
    for (std::size_t split = 1; split < answer.size(); ++split) {
        SCOPED_TRACE(notationOf(answer.substr(0, split)));
        AskingSession session({}, 80, true, true);
        session.terminal.type(heart)
            .pause()
            .type("a" + answer.substr(0, split))
            .type(answer.substr(split) + "b\r");
        EXPECT_EQ(session.readName(), heart + "ab");
        EXPECT_EQ(session.terminal.screen().rows(), shownAlone({}, 80, heart + "ab"));
    }
}

// An answer that taught nothing (the cursor stood at the margin) is not asked for again.
TEST(LearnedWidths, ACharacterIsAskedAboutOnceEvenWhenItsAnswerTaughtNothing) {
    AskingSession session({}, 10);
    session.terminal.type("abc" + heart + heart + "\r");
    EXPECT_EQ(session.readName(), "abc" + heart + heart);
    EXPECT_EQ(session.terminal.questionsAsked(), 1U);
}

// Ctrl+C and Ctrl+Z typed while a question is on its way are those keys once the answer is in.
TEST(LearnedWidths, SignalKeysTypedWhileAskingWaitForTheAnswer) {
    for (const LineSignal signal : {LineSignal::interrupt, LineSignal::suspend}) {
        AskingSession session(kitty, 80, true, true);
        session.terminal.type(heart + "x")
            .type(signal == LineSignal::interrupt ? keys("<C-c>") : keys("<C-z>"))
            .answer()
            .type("y\r");
        EXPECT_EQ(session.readName(), heart + "xy");
        EXPECT_EQ(session.terminal.raised(), std::vector<LineSignal>{signal});
        EXPECT_EQ(session.terminal.screen().rows(), shownAlone(kitty, 80, heart + "xy"));
    }
}

// The window narrowed while the question was on its way: the cursor the answer gives stands on
// rows the terminal wrapped again, and tells nothing of the width it drew the heart in.
TEST(LearnedWidths, NothingIsLearnedFromAnAnswerAfterANewWidth) {
    AskingSession session(kitty, 20, true, true);
    // At 20 columns the heart starts in column 6 of the second row; wrapped again at 11
    // columns its 28 cells end in column 6 of the third row: 0 columns, were it taken.
    session.terminal.type(std::string(20, 'a') + heart).resize(11).type("\x1b[3;7R" + attributes).type("\r");
    EXPECT_EQ(session.readName(), std::string(20, 'a') + heart);
    const DrawnWidths* drawn = session.console.drawnWidths();
    EXPECT_TRUE(drawn == nullptr || drawn->columnsOf(heart) == -1);
}

// xterm.js ends the cluster it draws at every control sequence, a question too: asked about
// the 1 of a keycap, the first jamo of a syllable or the man of a family, it would draw what
// follows as characters of their own, and its answer about the whole would count them. A
// cluster that grows after its question is drawn again whole, and asked about whole.
TEST(LearnedWidths, AClusterThatGrowsAfterItsQuestionIsDrawnAgainWhole) {
    struct Case {
        const char* what;
        std::string typed;
        std::string kept;
        std::int32_t drawnColumns;
    };
    const Case cases[] = {
        {"a keycap", keycap + keycap + keys("<BS>ok<CR>"), keycap + "ok", 3},
        {"a syllable of conjoining jamo", gak + gak + keys("<BS>ok<CR>"), gak + "ok", 4},
        {"a family", family + family + keys("<BS>ok<CR>"), family + "ok", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedTerminal::Settings settings = AskingSession::settingsFor({}, 80, true, false);
        settings.questionsEndClusters = true;
        AskingSession session(settings);
        session.terminal.type(c.typed);
        EXPECT_EQ(session.readName(), c.kept);
        EXPECT_EQ(session.terminal.screen().rows(), shownAlone({}, 80, c.kept))
            << notationOf(session.terminal.written());
        EXPECT_EQ(session.underline(c.kept), std::string(static_cast<std::size_t>(c.drawnColumns), '-'));
    }
}

// A long paste of a few emoji asks once for each.
TEST(LearnedWidths, APastedNameAsksOnceForEachCharacter) {
    AskingSession session(kitty, 80);
    std::string pasted;
    for (int i = 0; i < 20000; ++i) {
        pasted += i % 3 == 0 ? heart : i % 3 == 1 ? wave : smile;
    }
    session.terminal.type(pasted + "\r");
    EXPECT_EQ(session.readName(), pasted);
    EXPECT_EQ(session.terminal.questionsAsked(), 3U);
}

} // namespace
} // namespace goblins::testing
