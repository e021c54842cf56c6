// SPDX-License-Identifier: MIT
// The line editor on a scripted byte source: what it keeps and what its echo
// draws, for broken UTF-8, wide letters and marks, wrapped rows and the
// terminal's editing keys.
#include "console/key_mode_console.hpp"
#include "console/line_editor.hpp"
#include "console/text.hpp"
#include "support/key_notation.hpp"
#include "support/scripted_terminal.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace goblins::testing {
namespace {

// The keys typed, and the echo and signals the editor gives back.
class ScriptedLine {
public:
    explicit ScriptedLine(std::string typed, std::int32_t columns = 0, EditingKeys keys = {})
        : typed_(std::move(typed)), columns_{columns},
          editor_(keys, {[this](std::chrono::milliseconds) { return next(); },
                         [this](std::string_view text) { echo_ += text; },
                         [this](LineSignal signal) {
                             signals_.push_back(signal);
                             return Input::met(Input::Kind::interrupted);
                         },
                         [this] { return widthNow(); },
                         {},
                         {}}) {}

    std::optional<std::string> readLine(std::string_view prompt = "") { return editor_.readLine(prompt); }
    std::optional<std::string> continueLine() { return editor_.continueLine(); }
    // The width the terminal gives when next asked, and from then on.
    void thenColumns(std::int32_t columns) { columns_.push_back(columns); }
    LineEnd lastEnd() const { return editor_.lastEnd(); }
    const std::string& echo() const { return echo_; }
    const std::vector<LineSignal>& signals() const { return signals_; }

private:
    Input next() {
        if (at_ == typed_.size()) {
            return Input::met(Input::Kind::ended);
        }
        return Input::typed(static_cast<unsigned char>(typed_[at_++]));
    }

    std::string typed_;
    std::size_t at_ = 0;
    std::int32_t widthNow() {
        const std::int32_t now = columns_.front();
        if (columns_.size() > 1) {
            columns_.erase(columns_.begin());
        }
        return now;
    }

    std::vector<std::int32_t> columns_;
    std::string echo_;
    std::vector<LineSignal> signals_;
    LineEditor editor_;
};

std::string rubOut(int columns) {
    std::string erase;
    for (int i = 0; i < columns; ++i) {
        erase += "\b \b";
    }
    return erase;
}

const std::string standInText(standIn);

// Backspace takes back what the decoder takes as one character, and the echo
// shows each broken part as one stand-in, as the sheet does.
TEST(LineEditor, BrokenUtf8IsTheDecodersCharacters) {
    const std::string cases[] = {
        "\x80",
        "\xbf\xbf", // lone continuation bytes
        "\xc0\xaf",
        "\xc1\xbf",
        "\xe0\x80\xaf",
        "\xf0\x80\x80\xaf", // overlong
        "\xed\xa0\x80",
        "\xed\xbf\xbf", // surrogates
        "\xc0",
        "\xc1",
        "\xf5",
        "\xf8",
        "\xfe",
        "\xff", // bytes that start nothing
        "\xc2\x80",
        "\xc2\x9b",         // C1 controls
        "\xf4\x90\x80\x80", // above U+10FFFF
        "\xc3",
        "\xe2\x82",
        "\xf0\x9f\x98", // cut short at the end
        "\xe2\x82"
        "A",
        "\xf0\x9f\x98\xc3\xa9",
        "\xc3\x01", // cut short by what follows
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        std::int32_t count = 0;
        for (std::size_t at = 0; at < bytes.size(); decodeUtf8(bytes, at)) {
            ++count;
        }
        std::size_t firstLength = 0;
        decodeUtf8(bytes, firstLength);

        ScriptedLine whole(bytes + "\r");
        EXPECT_EQ(whole.readLine(), bytes + "\n");
        EXPECT_EQ(whole.echo(), shownText(bytes) + "\n");

        ScriptedLine allButOne(bytes + std::string(static_cast<std::size_t>(count - 1), '\x7f') + "\r");
        EXPECT_EQ(allButOne.readLine(), bytes.substr(0, firstLength) + "\n");

        ScriptedLine none(bytes + std::string(static_cast<std::size_t>(count), '\x7f') + "\r");
        EXPECT_EQ(none.readLine(), "\n");
    }
}

// What is typed, the line read and what is echoed.
struct TypedLine {
    const char* what;
    std::string typed;
    std::string line;
    std::string echo;
};

TEST(LineEditor, BackspaceTakesBackWhatOneCharacterShows) {
    const TypedLine cases[] = {
        {"a combining accent goes with its letter", "Jose\xcc\x81\x7f\r", "Jos",
         "Jose\xcc\x81" + rubOut(1) + "\n"},
        {"two marks on one letter", "ae\xcc\x81\xcc\xa3\x7f\r", "a", "ae\xcc\x81\xcc\xa3" + rubOut(1) + "\n"},
        {"a mark with no letter is a stand-in",
         "\xcc\x81\x7f"
         "a\r",
         "a", standInText + rubOut(1) + "a\n"},
        {"rocket", "\xf0\x9f\x9a\x80\x7f\r", "", "\xf0\x9f\x9a\x80" + rubOut(2) + "\n"},
        {"U+1FA70", "\xf0\x9f\xa9\xb0\x7f\r", "", "\xf0\x9f\xa9\xb0" + rubOut(2) + "\n"},
        {"star", "\xe2\xad\x90\x7f\r", "", "\xe2\xad\x90" + rubOut(2) + "\n"},
        {"check mark", "\xe2\x9c\x85\x7f\r", "", "\xe2\x9c\x85" + rubOut(2) + "\n"},
        {"high voltage", "\xe2\x9a\xa1\x7f\r", "", "\xe2\x9a\xa1" + rubOut(2) + "\n"},
        {"U+1F64F, the last emoticon", "\xf0\x9f\x99\x8f\x7f\r", "", "\xf0\x9f\x99\x8f" + rubOut(2) + "\n"},
        {"U+9FFF, the last ideograph", "\xe9\xbf\xbf\x7f\r", "", "\xe9\xbf\xbf" + rubOut(2) + "\n"},
        {"U+FFE6, the last fullwidth sign", "\xef\xbf\xa6\x7f\r", "", "\xef\xbf\xa6" + rubOut(2) + "\n"},
        {"a joined emoji, whole, and the row drawn again",
         "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\x7f\r", "",
         "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\r    \b\b\b\b\n"},
        {"0x80", "a\x80\x7f\r", "a", "a" + standInText + rubOut(1) + "\n"},
        {"0xFF", "\xff\x7f\r", "", standInText + rubOut(1) + "\n"},
        {"a cut-short sequence completed after Backspace", "ose\xcc\xff\x7f\x81\r", "ose\xcc\x81",
         "ose" + standInText + standInText + rubOut(1) + rubOut(1) + "\xcc\x81\n"},
        {"a tab after a wide letter", "\xe5\xa4\xaa\t\x7f\r", "\xe5\xa4\xaa",
         "\xe5\xa4\xaa\t" + rubOut(6) + "\n"},
    };
    for (const TypedLine& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedLine line(c.typed);
        EXPECT_EQ(line.readLine(), c.line + "\n");
        EXPECT_EQ(line.echo(), c.echo);
    }
}

// A row of ten columns after "Name: ": the right margin is four letters on.
TEST(LineEditor, RubsOutAcrossTheRightMargin) {
    const std::string up = "\x1b[1A";
    const TypedLine cases[] = {
        {"a letter in the last column", keys("abcd<BS>x<CR>"), "abcx", "abcd\r\x1b[9C \r\x1b[9Cx\n"},
        {"back over the wrap", keys("abcde<BS><BS><CR>"), "abc",
         "abcde" + rubOut(1) + up + "\r\x1b[9C \r\x1b[9C\n"},
        {"a wide letter that did not fit, and the blank it left", "abc\xe5\xa4\xaa\x7f\x7f\r", "ab",
         "abc\xe5\xa4\xaa" + rubOut(2) + up + "\r\x1b[9C" + rubOut(1) + "\n"},
        {"a tab to the margin is spaces", keys("ab<Tab><BS><CR>"), "ab", "ab  \r\x1b[8C  \r\x1b[8C\n"},
        {"a tab at the margin starts the next row", keys("abcd<Tab><BS><BS><CR>"), "abc",
         "abcd        " + rubOut(8) + up + "\r\x1b[9C \r\x1b[9C\n"},
        {"^A parted by the margin", keys("abc<C-a><BS><CR>"), "abc",
         "abc^A" + up + "\r\x1b[9C  " + up + "\r\x1b[9C\n"},
        {"a mark after Backspace went back over the wrap", "abcex\x7f\xcc\x81\r", "abce\xcc\x81",
         "abcex" + rubOut(1) + up + "\r\x1b[9Ce\xcc\x81\n"},
        {"a tab that fits stays a tab", keys("<Tab><BS><CR>"), "", "\t" + rubOut(2) + "\n"},
        {"Ctrl+U over two rows", keys("abcdef<C-u><CR>"), "",
         "abcdef" + rubOut(2) + up + "\r\x1b[9C \r\x1b[9C" + rubOut(3) + "\n"},
    };
    for (const TypedLine& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedLine line(c.typed, 10);
        EXPECT_EQ(line.readLine("Name: "), c.line + "\n");
        EXPECT_EQ(line.echo(), c.echo);
    }
}

// The last resume point kept at the line's end starts nothing: the whole line erases.
TEST(LineEditor, ALongNameErasesBackToItsStart) {
    for (const std::size_t length : {255U, 256U, 257U, 300U, 512U, 513U, 1000U}) {
        SCOPED_TRACE(length);
        ScriptedLine line(std::string(length, 'a') + std::string(length, '\x7f') + keys("ok<CR>"));
        EXPECT_EQ(line.readLine("Name: "), "ok\n");
        ScriptedLine wrapped(std::string(length, 'a') + std::string(length - 1, '\x7f') + keys("<CR>"), 40);
        EXPECT_EQ(wrapped.readLine("Name: "), "a\n");
    }
}

TEST(LineEditor, CtrlDAfterTextEndsTheAnswerWithThatText) {
    ScriptedLine line(keys("Her<C-d>o<CR>"));
    EXPECT_EQ(line.readLine(), "Her");
    EXPECT_EQ(line.lastEnd(), LineEnd::endOfFile);
    EXPECT_EQ(line.echo(), "Her");
    EXPECT_EQ(line.readLine(), "o\n");
}

// As at the terminal, what Ctrl+D gave away cannot be erased; a mark typed next still sits on its letter.
TEST(LineEditor, ReadingOnAfterCtrlDKeepsTheTextBeforeIt) {
    ScriptedLine line(keys("Jose<C-d><xcc><x81><BS><BS><BS><BS><BS>s<CR>"));
    EXPECT_EQ(line.readLine("Name: "), "Jose");
    EXPECT_EQ(line.continueLine(), "\xcc\x81s\n");
    EXPECT_EQ(line.echo(), "Jose\xcc\x81s\n");
}

TEST(LineEditor, ASequenceCutShortByCtrlDIsCompletedByWhatFollows) {
    ScriptedLine line(keys("Zo<xc3><C-d><xab><BS><CR>"));
    EXPECT_EQ(line.readLine("Name: "), "Zo\xc3");
    EXPECT_EQ(line.continueLine(), "\xab\n");
    EXPECT_EQ(line.echo(), "Zo" + standInText + rubOut(1) + "\xc3\xab\n");
}

TEST(LineEditor, CtrlVQuotesTheNextByteAndCtrlRDrawsTheLineAgain) {
    const TypedLine cases[] = {
        {"a quoted Ctrl+C is text", keys("a<C-v><C-c>b<CR>"),
         "a\x03"
         "b",
         "a^Cb\n"},
        {"a quoted Enter", keys("<C-v><CR>x<CR>"), "\rx", "^Mx\n"},
        {"a quoted Backspace", keys("a<C-v><BS><BS><CR>"), "a", "a^?" + rubOut(2) + "\n"},
        {"a quoted line feed still ends the line", keys("a<C-v><LF>"), "a", "a\n"},
        {"a quoted Ctrl+V", keys("<C-v><C-v><CR>"), "\x16", "^V\n"},
        {"Ctrl+R", keys("a<C-a><Tab>b<C-r>c<CR>"), "a\x01\tbc", "a^A\tb^R\nName: a^A\tbc\n"},
    };
    for (const TypedLine& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedLine line(c.typed);
        EXPECT_EQ(line.readLine("Name: "), c.line + "\n");
        EXPECT_EQ(line.echo(), c.echo);
        EXPECT_TRUE(line.signals().empty());
    }
}

TEST(LineEditor, CtrlRDrawsTheRowsAfreshForTheWidthNow) {
    // The window grew: after the redraw, the tab that filled the row's end is a tab again.
    ScriptedLine line(keys("abcd<Tab><C-r><BS><CR>"), 12);
    line.thenColumns(80);
    EXPECT_EQ(line.readLine("Name: "), "abcd\n");
    EXPECT_EQ(line.echo(), "abcd  ^R\nName: abcd\t" + rubOut(6) + "\n");
}

TEST(LineEditor, WithoutUtf8EachByteIsACharacter) {
    EditingKeys latin1;
    latin1.utf8 = false;
    ScriptedLine line("\xc3\xa9\x7f\x85\r", 0, latin1);
    EXPECT_EQ(line.readLine(), "\xc3\x85\n");
    EXPECT_EQ(line.echo(), "\xc3\xa9" + rubOut(1) + "?\n");
}

// Names as players type them: one Backspace takes back the last character as
// the player sees it (an extended grapheme cluster). Where terminals draw that
// cluster in different widths, the row is drawn again from the prompt and
// cleared to its end, rather than trusting a count of columns.
struct Name {
    const char* what;
    std::string name;
    // The name after one Backspace.
    std::string kept;
    // The columns the sheet's underline counts: the sum of the code points' columns.
    std::int32_t columns;
    // What the Backspace sends: "" for the row drawn again.
    std::string erase;
};

const std::string redrawn = "";

const Name names[] = {
    {"an emoji", "ab\xf0\x9f\x98\x80", "ab", 4, rubOut(2)},
    {"a check mark", "ab\xe2\x9c\x85", "ab", 4, rubOut(2)},
    {"a flag, two regional indicators", "ab\xf0\x9f\x87\xab\xf0\x9f\x87\xb7", "ab", 4, redrawn},
    {"a family joined by ZWJs", "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7",
     "", 6, redrawn},
    {"a skin tone", "\xf0\x9f\x91\x8b\xf0\x9f\x8f\xbd", "", 4, redrawn},
    {"a text symbol made emoji by VS16", "x\xe2\x9c\x94\xef\xb8\x8f", "x", 2, redrawn},
    {"the rainbow flag", "\xf0\x9f\x8f\xb3\xef\xb8\x8f\xe2\x80\x8d\xf0\x9f\x8c\x88", "", 3, redrawn},
    {"Hangul jamo: one syllable of three", "\xe1\x84\x80\xe1\x85\xa1\xe1\x86\xa8", "", 2, rubOut(2)},
    {"a Hangul syllable and a final consonant", "\xea\xb0\x80\xe1\x86\xa8", "", 2, rubOut(2)},
    {"Devanagari with a virama", "\xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7", "\xe0\xa4\x95\xe0\xa5\x8d", 2,
     rubOut(1)},
    {"Devanagari ki, a vowel sign of one column", "\xe0\xa4\x95\xe0\xa4\xbf", "", 2, redrawn},
    {"Thai with two marks above", "\xe0\xb8\x97\xe0\xb8\xb5\xe0\xb9\x88", "", 1, rubOut(1)},
    {"Arabic: a number sign before its digit", "\xd8\x80\xd9\xa1", "", 2, redrawn},
    {"e and U+0300", "e\xcc\x80", "", 1, rubOut(1)},
    {"two marks on one letter", "ae\xcc\x81\xcc\xa3", "a", 2, rubOut(1)},
    {"a wide letter with a mark", "\xe5\xa4\xaa\xe3\x82\x99", "", 2, rubOut(2)},
    {"an invalid byte", "a\xff", "a", 2, rubOut(1)},
    {"a broken sequence and a mark, apart", "\xe2\x82\xcc\x81", "\xe2\x82", 2, rubOut(1)},
    {"a tab, from column 8 after the prompt", "ab\t", "ab", 8, rubOut(8)},
};

TEST(LineEditor, NamesTypedAndErasedAsThePlayerSeesThem) {
    for (const Name& c : names) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(displayWidth(c.name), c.columns);
        ScriptedLine whole(c.name + "\r");
        EXPECT_EQ(whole.readLine("Name: "), c.name + "\n");
        EXPECT_EQ(whole.echo(), shownText(c.name) + "\n");

        ScriptedLine erased(c.name + "\x7f\r");
        EXPECT_EQ(erased.readLine("Name: "), c.kept + "\n");
        // An endless line, as at TERM=dumb: drawn again with no control sequence.
        const std::string blanks(static_cast<std::size_t>(c.columns - displayWidth(c.kept)), ' ');
        const std::string erase =
            c.erase.empty() ? "\rName: " + shownText(c.kept) + blanks + std::string(blanks.size(), '\b')
                            : c.erase;
        EXPECT_EQ(erased.echo(), shownText(c.name) + erase + "\n");
    }
}

// On a screen that draws each code point in its own columns, as glibc's
// terminals and xterm.js do, what stays after Backspace and a letter typed
// is exactly the prompt and the name kept: nothing gone stays, nothing kept is hidden.
TEST(LineEditor, TheScreenShowsWhatTheNameKeeps) {
    for (const std::int32_t width : {0, 10}) {
        for (const Name& c : names) {
            SCOPED_TRACE(std::string(c.what) + ", width " + std::to_string(width));
            ScriptedTerminal::Settings settings;
            settings.columns = width;
            ScriptedTerminal terminal(settings);
            terminal.type(c.name + "\x7fZ\r");
            KeyModeConsole console(terminal, EditingKeys{});
            console.write("Name: ");
            std::string line;
            console.readLine(line);
            console.flush();
            EXPECT_EQ(line, c.kept + "Z");
            EXPECT_EQ(terminal.screen().refusals(), std::vector<std::string>{});
            ModelScreen expected(width, true);
            expected.feed("Name: " + shownText(c.kept) + "Z\n");
            EXPECT_EQ(terminal.screen().rows(), expected.rows());
        }
    }
}

// At an 8-bit terminal each byte is a character, and a name is shown as typed.
TEST(LineEditor, AtAnEightBitTerminalANameIsItsBytes) {
    EditingKeys latin1;
    latin1.utf8 = false;
    ScriptedTerminal::Settings settings;
    settings.utf8 = false;
    ScriptedTerminal terminal(settings);
    terminal.type("Zo\xeb\x01\x7f\r");
    KeyModeConsole console(terminal, latin1);
    console.write("Name: ");
    std::string line;
    console.readLine(line);
    console.flush();
    EXPECT_EQ(line, "Zo\xeb");
    EXPECT_EQ(console.charset(), Charset::eightBit);
    EXPECT_EQ(shownText(line, console.charset()), "Zo\xeb");
    EXPECT_EQ(terminal.screen().rows(), std::vector<std::string>({"Name: Zo\xeb", ""}));
}

} // namespace
} // namespace goblins::testing
