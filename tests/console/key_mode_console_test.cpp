// SPDX-License-Identifier: MIT
// The key-mode console in-process, on a scripted terminal: one ordered queue
// of keys and lines, the echo where the player types, wrapping at the width,
// the line drawn again after a stop and on Ctrl+R, Ctrl+D, escape sequences.
#include "console/key_mode_console.hpp"
#include "support/key_notation.hpp"
#include "support/scripted_terminal.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace goblins::testing {

// A failed expectation names the cursor's place; beside the cursor's type, where the printer looks.
void PrintTo(const ModelScreen::Cursor& cursor, std::ostream* out);
// Rows and columns count from 0, so a full first row of five columns reads "row 0, column 4, wrap
// pending".
void PrintTo(const ModelScreen::Cursor& cursor, std::ostream* out) {
    *out << "row " << cursor.row << ", column " << cursor.column
         << (cursor.wrapPending ? ", wrap pending" : "");
}

namespace {

using Rows = std::vector<std::string>;

// A console on a scripted terminal, whose screen is held to what every
// terminal would draw alike.
struct Session {
    explicit Session(ScriptedTerminal::Settings settings = {}, EditingKeys keys = {})
        : terminal(std::move(settings)), console(terminal, keys) {}
    // Because this runs in the destructor, a test that uses a Session also fails when the console
    // sent something the model screen refuses, even if the test never looks at the screen. It does
    // not flush, so text still buffered at that point is not checked.
    ~Session() { EXPECT_EQ(terminal.screen().refusals(), Rows{}) << terminal.written(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The line starts as "old" so that a read which leaves its argument alone shows up: a read
    // ended at once must return an empty string, not "old".
    std::string readLine() {
        std::string line = "old";
        console.readLine(line);
        return line;
    }
    // What the terminal was given and shows, once everything written has left.
    const std::string& written() {
        // Output is buffered until a flush, so looking without one could miss the last prompt. The
        // text here holds both the game's output and the echo, in the order they left; echoed()
        // gives the echo alone.
        console.flush();
        return terminal.written();
    }
    std::string echoed() {
        console.flush();
        return terminal.echoed();
    }
    // Blanks at the end of a row are not part of it, so a typed line that ends in a space is
    // expected without it. The row the cursor has moved to counts even when empty, which is why
    // many expectations end in "".
    Rows rows() {
        console.flush();
        return terminal.screen().rows();
    }

    // The order of these two members matters: the console is built on the terminal, so the
    // terminal must be constructed first and destroyed last.
    ScriptedTerminal terminal;
    KeyModeConsole console;
};

// Sets the width and leaves the other settings at their defaults. A Session made without this has
// no known width, and the console then draws differently after a stop.
ScriptedTerminal::Settings columns(std::int32_t width) {
    ScriptedTerminal::Settings settings;
    settings.columns = width;
    return settings;
}

// Counts columns, not letters: a step back, a blank over the cell and a step back again for each.
// A two-column letter or a control byte shown as ^A therefore takes rubOut(2), and rubOut(0) is
// empty.
std::string rubOut(int characters) {
    std::string erase;
    for (int i = 0; i < characters; ++i) {
        erase += "\b \b";
    }
    return erase;
}

// The screen every other test reads: drawn as xterm draws, and refusing what terminals disagree on.
TEST(ModelScreen, DrawsAsTheTerminalWouldAndRefusesWhatTerminalsDisagreeOn) {
    struct Case {
        const char* what;
        std::string bytes;
        Rows rows;
        ModelScreen::Cursor cursor;
        Rows refusals;
    };
    // The screen is five columns wide. In the case of moves and an erase, "abcde" and "fg" leave
    // the cursor at row 1, column 2; it goes up one row, to the left edge, two columns right, and
    // erases from there, so "ab" is left. One row down puts it at row 1, column 2 again.
    const Case cases[] = {
        {"the wrap waits at the margin", "abcde", {"abcde"}, {0, 4, true}, {}},
        {"and comes with the next letter", "abcdef", {"abcde", "f"}, {1, 1, false}, {}},
        {"a line feed starts the row", "ab\ncd", {"ab", "cd"}, {1, 2, false}, {}},
        {"a wide letter that does not fit", "abcd\xe5\xa4\xaa", {"abcd", "\xe5\xa4\xaa"}, {1, 2, false}, {}},
        {"moves and an erase", "abcde\nfg\x1b[1A\r\x1b[2C\x1b[K\x1b[1B", {"ab", "fg"}, {1, 2, false}, {}},
        {"Backspace and a blank", "abc\b\b \b", {"a c"}, {0, 1, false}, {}},
        {"Backspace with the wrap pending",
         "abcde\b",
         {"abcde"},
         {0, 4, true},
         {"no Backspace with the wrap pending"}},
        {"Backspace at the left edge", "\b", {""}, {0, 0, false}, {"no Backspace at the left edge"}},
        {"a move above the first row", "\x1b[2A", {""}, {0, 0, false}, {"no move above the first row"}},
        {"a bell", "\a", {""}, {0, 0, false}, {"no other control byte is drawn"}},
        {"broken UTF-8", "a\xff", {"a"}, {0, 1, false}, {"the echo is well-formed UTF-8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelScreen screen(5, true);
        screen.feed(c.bytes);
        EXPECT_EQ(screen.rows(), c.rows);
        EXPECT_EQ(screen.cursor(), c.cursor);
        // A refusal is recorded and the screen stays as it was: after "a" and a broken byte the
        // row is still "a" and the cursor still at column 1. Session's destructor relies on this
        // list being empty for good output.
        EXPECT_EQ(screen.refusals(), c.refusals);
    }
}

// The item dialogue: two keys, a name, a type, a level, a value, two keys.
struct Dialogue {
    std::string name;
    std::string type;
    std::int32_t level = 0;
    std::int32_t value = 0;
    std::vector<Key> keys;
};

// Makes the calls in the order of the game's dialogue and leaves out the prompts for the numbers.
// The checks inside are EXPECT, as GoogleTest's ASSERT returns without a value and does not
// compile in a function that returns one.
Dialogue readDialogue(Session& session) {
    Dialogue read;
    read.keys.push_back(session.console.readKey());
    read.keys.push_back(session.console.readKey());
    session.console.write("Name: ");
    read.name = session.readLine();
    session.console.write("Type: ");
    read.type = session.readLine();
    EXPECT_TRUE(session.console.readNumber(read.level));
    EXPECT_TRUE(session.console.readNumber(read.value));
    // Takes one character after the value. After "50\r" that is the line end; after "50 gold\r" it
    // is the blank, and "gold" stays behind as the rest of a typed line.
    session.console.skipChar();
    read.keys.push_back(session.console.readKey());
    read.keys.push_back(session.console.readKey());
    return read;
}

TEST(KeyModeConsole, KeysAndLinesShareOneQueueInTheOrderTyped) {
    Session session;
    // A whole item dialogue in one paste, keys before and after the lines.
    session.terminal.type("cySword\rBlade\r3\r50 gold\ryi");
    // The two last keys are read while "gold" is still waiting in its line. They come out as y and
    // i, taken from behind that line, and the readLine that follows still gets "gold".
    const Dialogue read = readDialogue(session);
    EXPECT_EQ(read.keys, (std::vector<Key>{'c', 'y', 'y', 'i'})) << "keys are never taken from a typed line";
    const std::string rest = session.readLine();
    EXPECT_EQ(Rows({read.name, read.type, rest}), Rows({"Sword", "Blade", "gold"}));
    EXPECT_EQ(read.level, 3);
    EXPECT_EQ(read.value, 50);
    // The whole line "50 gold" was echoed when the value was read, so taking "gold" from it later
    // writes nothing more.
    EXPECT_EQ(session.written(), "Name: Sword\nType: Blade\n3\n50 gold\n");
    EXPECT_EQ(session.rows(), Rows({"Name: Sword", "Type: Blade", "3", "50 gold", ""}));
}

TEST(KeyModeConsole, APastedDialogueMakesItsItemHoweverItsReadsFall) {
    struct Case {
        const char* what;
        std::vector<std::string> reads;
    };
    // Each string is handed over as one read. Where CR and LF fall into different reads, the LF
    // must be recognised as the end of the same line: otherwise it would give an empty name or
    // type, or come out as the key before "yi".
    const Case cases[] = {
        {"the whole dialogue in one read", {"cySword\rBlade\r3\r50\ryi"}},
        {"an answer and a name in one read", {"c", "ySword\r", "Blade\r3\r", "50\ryi"}},
        {"CR LF and LF line ends", {"cySword\r\nBlade\n3\r\n50\r\n", "yi"}},
        {"CR LF parted by a read", {"cySword\r", "\nBlade\r", "\n3\r\n50\r", "\nyi"}},
        {"a byte a read", {"c", "y", "S",  "w", "o",  "r", "d", "\r", "B", "l", "a",
                           "d", "e", "\r", "3", "\r", "5", "0", "\r", "y", "i"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session session;
        for (const std::string& read : c.reads) {
            session.terminal.type(read);
        }
        const Dialogue read = readDialogue(session);
        EXPECT_EQ(read.keys, (std::vector<Key>{'c', 'y', 'y', 'i'}));
        EXPECT_EQ(Rows({read.name, read.type}), Rows({"Sword", "Blade"}));
        EXPECT_EQ(read.level, 3);
        EXPECT_EQ(read.value, 50);
        // Nothing of the script may be left: the dialogue has to use up exactly what was typed,
        // however it was cut.
        EXPECT_EQ(session.terminal.scriptLeft(), 0U);
        EXPECT_EQ(session.rows(), Rows({"Name: Sword", "Type: Blade", "3", "50", ""}));
    }
}

// Lines typed before their prompts are echoed after them, where they are read.
TEST(KeyModeConsole, LinesTypedAheadAreEchoedAfterTheirPrompts) {
    Session session;
    // Both lines arrive in one read, so the second is already held by the console while the first
    // is returned. Its echo must wait until its own readLine.
    session.terminal.type("Sword\rBlade\r");
    session.console.write("Name: ");
    EXPECT_EQ(session.readLine(), "Sword");
    session.console.write("Type: ");
    EXPECT_EQ(session.readLine(), "Blade");
    session.console.flush();
    const std::vector<ScriptedTerminal::Write> writes = session.terminal.writes();
    // The order of the writes is the point: each prompt has to leave before the echo of its
    // answer, though the two go out separately. A prompt still in the buffer when the echo is
    // written would appear after it.
    ASSERT_EQ(writes.size(), 4U);
    EXPECT_EQ(Rows({writes[0].text, writes[1].text, writes[2].text, writes[3].text}),
              Rows({"Name: ", "Sword\n", "Type: ", "Blade\n"}));
    EXPECT_EQ(std::vector<bool>({writes[0].echo, writes[1].echo, writes[2].echo, writes[3].echo}),
              std::vector<bool>({false, true, false, true}));
}

TEST(KeyModeConsole, TextLeftAfterANumberIsTheNextLineNotKeys) {
    Session session;
    session.terminal.type("50 gold\rCoin\r");
    std::int32_t value = 0;
    EXPECT_TRUE(session.console.readNumber(value));
    EXPECT_EQ(value, 50);
    session.console.write("Name: ");
    // No skipChar was called after the number, so the blank before "gold" is still there and
    // belongs to the line.
    EXPECT_EQ(session.readLine(), " gold");
    session.console.write("Type: ");
    EXPECT_EQ(session.readLine(), "Coin");
    // "gold" was shown with the number and is not echoed a second time, so "Name: " is followed at
    // once by "Type: ".
    EXPECT_EQ(session.written(), "50 gold\nName: Type: Coin\n");
}

// A read that failed or ended takes nothing typed later: the next prompt
// stands before its answer, as after a mistyped level.
TEST(KeyModeConsole, AfterAFailedOrEndedReadTheNextPromptWaitsForItsAnswer) {
    struct Case {
        const char* what;
        std::string typed;
        std::function<void(Session&)> read;
        std::string shown;
    };
    const Case cases[] = {
        {"a rejected number drops its line", "ten\r",
         [](Session& s) {
             std::int32_t number = 0;
             EXPECT_FALSE(s.console.readNumber(number));
         },
         "ten\n"},
        {"Ctrl+D at a number", "\x04",
         [](Session& s) {
             std::int32_t number = 0;
             EXPECT_FALSE(s.console.readNumber(number));
         },
         ""},
        {"Ctrl+D at a line", "\x04", [](Session& s) { EXPECT_EQ(s.readLine(), ""); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session session;
        // Two calls make two reads: the failing read should use up the first and leave the second
        // alone.
        session.terminal.type(c.typed).type("Sword\r");
        c.read(session);
        // One read still in the script shows that the failed read did not go on to fetch more
        // input. Had it taken "Sword" early, the echo could have come before the prompt.
        EXPECT_EQ(session.terminal.scriptLeft(), 1U);
        session.console.write("Name: ");
        EXPECT_EQ(session.readLine(), "Sword");
        EXPECT_EQ(session.written(), c.shown + "Name: Sword\n");
    }
}

TEST(KeyModeConsole, KeysAreNotEchoedAndControlKeysAreKeys) {
    Session session;
    // Ctrl+C, Ctrl+Z, Ctrl+\ and Ctrl+S at a key wait are keys, not signals.
    session.terminal.type("x\x03\x1a\x1c\x13\r");
    std::vector<Key> keys;
    for (int i = 0; i < 6; ++i) {
        keys.push_back(session.console.readKey());
    }
    EXPECT_EQ(keys, (std::vector<Key>{'x', 0x03, 0x1a, 0x1c, 0x13, enterKey}));
    // Once the script is used up the terminal reports the end of input, so this also shows that
    // the six bytes gave six keys and no more.
    EXPECT_EQ(session.console.readKey(), endOfInput);
    EXPECT_EQ(session.written(), "");
    EXPECT_TRUE(session.terminal.raised().empty());
}

TEST(KeyModeConsole, AnEscapeSequenceIsOneKeyHoweverItsReadsFall) {
    struct Case {
        const char* what;
        std::vector<std::string> reads;
    };
    // In each case the sequence must give one unbound key and leave the x after it. A mouse report
    // would carry three more bytes after "ESC [ M", so reading SCO's F1 as one would swallow the
    // x. The forty digits show that a sequence too long to be a key is still dropped up to its
    // final letter, not spilled as keys.
    const Case cases[] = {
        {"Up", {"\x1b[Ax"}},
        {"Up in three reads", {"\x1b", "[", "Ax"}},
        {"Home as SS3", {"\x1bOH", "x"}},
        {"Insert", {"\x1b[2~x"}},
        {"Meta+Up", {"\x1b\x1b[A", "x"}},
        {"Shift+Meta+F3", {"\x1b[1;10R", "x"}},
        // The game never turns mouse reporting on: "ESC [ M" is SCO's F1, not a report.
        {"SCO's F1", {"\x1b[Mx"}},
        {"SCO's F1 parted", {"\x1b[", "M", "x"}},
        {"the Linux console's F1 parted", {"\x1b[", "[", "Ax"}},
        {"garbage too long to be a key", {"\x1b[" + std::string(40, '1') + "Ax"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session session;
        for (const std::string& read : c.reads) {
            session.terminal.type(read);
        }
        EXPECT_EQ(session.console.readKey(), unboundKey);
        EXPECT_EQ(session.console.readKey(), 'x');
        EXPECT_EQ(session.console.readKey(), endOfInput);
    }
}

TEST(KeyModeConsole, ALoneEscIsAKeyOnceTheTypistPauses) {
    Session session;
    // Unlike the sequences cut into several reads above, here time passes after the Esc. It is
    // then given as a key of its own, and "[A" comes as two ordinary keys.
    session.terminal.type("\x1b").pause().type("[A").pause().type("\x1b");
    EXPECT_EQ(session.console.readKey(), unboundKey);
    EXPECT_EQ(session.console.readKey(), '[') << "a pause parts a sequence";
    EXPECT_EQ(session.console.readKey(), 'A');
    EXPECT_EQ(session.console.readKey(), unboundKey) << "an Esc at the end of input";
    EXPECT_EQ(session.console.readKey(), endOfInput);
}

TEST(KeyModeConsole, EchoesAndEditsAsTheTerminalWould) {
    struct Case {
        const char* what;
        std::string typed;
        Rows lines;
        std::string echo;
        Rows rows;
    };
    // Worked through: Ctrl+W after "Sir Bob  " takes the two blanks and then the three letters, so
    // five columns are rubbed out and "Sir " stays. After "Sir\tBob" it takes three and keeps the
    // tab, which reaches column 8 and shows as five blanks. Backspace on an empty line echoes
    // nothing, and two CRs in a row end two empty lines.
    const Case cases[] = {
        {"Backspace", "Herx\x7fo\r", {"Hero"}, "Herx" + rubOut(1) + "o\n", {"Hero", ""}},
        {"Ctrl+H", "Herx\bo\r", {"Hero"}, "Herx" + rubOut(1) + "o\n", {"Hero", ""}},
        {"Backspace over a two-byte letter",
         "Zo\xc3\xab\x7f"
         "e\r",
         {"Zoe"},
         "Zo\xc3\xab" + rubOut(1) + "e\n",
         {"Zoe", ""}},
        {"Backspace over a three-byte sign",
         "5\xe2\x82\xac\x7f\r",
         {"5"},
         "5\xe2\x82\xac" + rubOut(1) + "\n",
         {"5", ""}},
        {"Backspace over a two-column letter",
         "\xe5\xa4\xaa\xe9\x83\x8e\x7f\r",
         {"\xe5\xa4\xaa"},
         "\xe5\xa4\xaa\xe9\x83\x8e" + rubOut(2) + "\n",
         {"\xe5\xa4\xaa", ""}},
        {"Backspace on an empty line", "\x7fHero\r", {"Hero"}, "Hero\n", {"Hero", ""}},
        {"Ctrl+U", "Bad name\x15Hero\r", {"Hero"}, "Bad name" + rubOut(8) + "Hero\n", {"Hero", ""}},
        {"Ctrl+W", "Sir Bob  \x17Hero\r", {"Sir Hero"}, "Sir Bob  " + rubOut(5) + "Hero\n", {"Sir Hero", ""}},
        {"Ctrl+W stops at a tab as at a space",
         "Sir\tBob\x17Hero\r",
         {"Sir\tHero"},
         "Sir\tBob" + rubOut(3) + "Hero\n",
         {"Sir     Hero", ""}},
        {"LF", "Hero\nSword\n", {"Hero", "Sword"}, "Hero\nSword\n", {"Hero", "Sword", ""}},
        {"CR LF is one line end",
         "Hero\r\nSword\r\n",
         {"Hero", "Sword"},
         "Hero\nSword\n",
         {"Hero", "Sword", ""}},
        {"CR CR is two", "\r\rSword\r", {"", "", "Sword"}, "\n\nSword\n", {"", "", "Sword", ""}},
        {"a cursor key is dropped", "He\x1b[Dro\x1bOH\r", {"Hero"}, "Hero\n", {"Hero", ""}},
        {"control bytes are kept, shown as ^X",
         "a\x01"
         "b\x01\x7f\r",
         {"a\x01"
          "b"},
         "a^Ab^A" + rubOut(2) + "\n",
         {"a^Ab", ""}},
        {"UTF-8 and spaces",
         "  \xe2\x9a\x94 J\xc3\xb6rg \r",
         {"  \xe2\x9a\x94 J\xc3\xb6rg "},
         "  \xe2\x9a\x94 J\xc3\xb6rg \n",
         {"  \xe2\x9a\x94 J\xc3\xb6rg", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session session;
        session.terminal.type(c.typed);
        // All the lines were typed in one read, so later calls are answered from what the console
        // already holds.
        for (const std::string& expected : c.lines) {
            EXPECT_EQ(session.readLine(), expected);
        }
        EXPECT_EQ(session.rows(), c.rows);
        EXPECT_EQ(session.echoed(), c.echo);
    }
}

// A terminal told its input is not UTF-8 (a Latin-1 terminal) types one character
// per byte, so Backspace takes one byte back.
TEST(KeyModeConsole, WithoutUtf8EachByteIsACharacter) {
    ScriptedTerminal::Settings latin1;
    // The same fact is told to both sides: here to the terminal, which draws the bytes, and below
    // to the console's editing keys, which decide how much a Backspace takes.
    latin1.utf8 = false;
    EditingKeys keys;
    keys.utf8 = false;
    Session session(latin1, keys);
    session.terminal.type("Zo\xc3\xab\x7f\r");
    // Read as UTF-8, C3 AB would be one letter and Backspace would leave "Zo"; byte by byte it
    // takes AB alone and C3 stays.
    EXPECT_EQ(session.readLine(), "Zo\xc3");
    EXPECT_EQ(session.echoed(), "Zo\xc3\xab" + rubOut(1) + "\n");
    EXPECT_EQ(session.rows(), Rows({"Zo\xc3", ""}));
}

// A tab reaches the next multiple of 8 columns counted from the left edge, prompt
// included: Backspace rubs out that far and leaves the prompt alone.
TEST(KeyModeConsole, TabIsRubbedOutToTheTabStopItReachedFromThePrompt) {
    struct Case {
        const char* what;
        Rows writes;
        std::string typed;
        std::string line;
        std::string shown;
        Rows rows;
    };
    // "Name: " ends at column 6, so the tab reaches 8 and two columns are rubbed out. "What's your
    // name: " ends at 18 and the tab at 24: six. "Name: ab" ends on a stop at 8, so the tab runs
    // on to 16: eight. The first and last cases write text before the prompt, so the column must
    // be counted from the last line end.
    const Case cases[] = {
        {"after the item's Name: prompt",
         {"\nAdd item to inventory?:\n\n", "Name: "},
         "\t\x7fSword\r",
         "Sword",
         "\nAdd item to inventory?:\n\nName: \t" + rubOut(2) + "Sword\n",
         {"", "Add item to inventory?:", "", "Name: Sword", ""}},
        {"after the name prompt",
         {"What's your name: "},
         "\t\x7fHero\r",
         "Hero",
         "What's your name: \t" + rubOut(6) + "Hero\n",
         {"What's your name: Hero", ""}},
        {"after text that ends on a tab stop",
         {"\n", "Name: "},
         "ab\t\x7f\r",
         "ab",
         "\nName: ab\t" + rubOut(8) + "\n",
         {"", "Name: ab", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session session;
        for (const std::string& text : c.writes) {
            session.console.write(text);
        }
        session.terminal.type(c.typed);
        EXPECT_EQ(session.readLine(), c.line);
        EXPECT_EQ(session.rows(), c.rows);
        EXPECT_EQ(session.written(), c.shown);
    }
}

// Typed after "Name: " in ten columns: the right margin is four letters on.
TEST(KeyModeConsole, WrapsAtTheWidthAndRubsOutAcrossTheMargin) {
    struct Case {
        const char* what;
        std::string typed;
        std::string line;
        Rows rows;
        ModelScreen::Cursor cursor;
    };
    // The prompt takes columns 0 to 5, so d stands in the last one, column 9. After "abcde" a
    // Backspace clears e and leaves the cursor at the start of the second row. The next clears d,
    // and the cursor then stands at column 9 with no wrap pending: X goes there and Y wraps. A
    // wide letter after "abc" would need columns 9 and 10, so it starts a new row.
    const Case cases[] = {
        {"a row filled: the wrap still to come", "abcd", "abcd", {"Name: abcd"}, {0, 9, true}},
        {"one letter more wraps", "abcde", "abcde", {"Name: abcd", "e"}, {1, 1, false}},
        {"Backspace back over the wrap, which it cannot reach again",
         "abcde\x7f",
         "abcd",
         {"Name: abcd", ""},
         {1, 0, false}},
        {"Backspace from the margin", "abcde\x7f\x7f", "abc", {"Name: abc", ""}, {0, 9, false}},
        {"and typing on", "abcde\x7f\x7fXY", "abcXY", {"Name: abcX", "Y"}, {1, 1, false}},
        {"a wide letter that does not fit starts the next row",
         "abc\xe5\xa4\xaa",
         "abc\xe5\xa4\xaa",
         {"Name: abc", "\xe5\xa4\xaa"},
         {1, 2, false}},
        {"Ctrl+U over two rows", "abcdefgh\x15Z", "Z", {"Name: Z", ""}, {0, 7, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session session(columns(10));
        session.console.write("Name: ");
        // The input ends without Enter, because a line end would move the cursor and hide where
        // the editing left it. The read still returns what was typed.
        session.terminal.type(c.typed).end();
        EXPECT_EQ(session.readLine(), c.line);
        EXPECT_EQ(session.rows(), c.rows);
        EXPECT_EQ(session.terminal.screen().cursor(), c.cursor);
    }
}

TEST(KeyModeConsole, EachLineWrapsAtTheWidthWhenItsReadBegins) {
    Session session(columns(10));
    // The width changes between the two lines. The first breaks after "Name: abcd" at ten columns;
    // "Type: abcdefgh" takes fourteen, so it stays whole only if the console has taken up the new
    // width of twenty.
    session.terminal.type("abcdefgh\r").resize(20).type("abcdefgh\r");
    session.console.write("Name: ");
    EXPECT_EQ(session.readLine(), "abcdefgh");
    session.console.write("Type: ");
    EXPECT_EQ(session.readLine(), "abcdefgh");
    EXPECT_EQ(session.rows(), Rows({"Name: abcd", "efgh", "Type: abcdefgh", ""}));
}

TEST(KeyModeConsole, CtrlRDrawsTheLineAgainBelowAtTheWidthNow) {
    Session session(columns(20));
    session.console.write("Name: ");
    session.terminal.type("abcdefgh").type("\x12").type("i\r");
    // Ctrl+R is shown as ^R but is not part of the line. The row it was typed on stays, and prompt
    // and text are drawn afresh below it, where typing goes on.
    EXPECT_EQ(session.readLine(), "abcdefghi");
    EXPECT_EQ(session.echoed(), "abcdefgh^R\nName: abcdefgh"
                                "i\n");
    EXPECT_EQ(session.rows(), Rows({"Name: abcdefgh^R", "Name: abcdefghi", ""}));
}

// A resize while the line is typed draws it again from its first row at the
// new width, as readline does; the same width draws nothing.
TEST(KeyModeConsole, AResizeDrawsTheLineAgainAtTheNewWidth) {
    struct Case {
        const char* what;
        std::int32_t width;
        std::string echoed;
        Rows rows;
    };
    // At ten columns "Name: abcdefgh" fills one row and puts "efgh" on the next, so the cursor
    // must go up one row before clearing downwards. At twenty columns the same text would need a
    // single row, yet the move up is still one: it goes by the width the line was drawn at, not
    // the new one.
    const Case cases[] = {
        {"the window grew", 20, "abcdefgh\x1b[1A\r\x1b[JName: abcdefghi\n", {"Name: abcdefghi", ""}},
        {"the window shrank", 8, "abcdefgh\x1b[1A\r\x1b[JName: abcdefghi\n", {"Name: ab", "cdefghi", ""}},
        {"the same width", 10, "abcdefghi\n", {"Name: abcd", "efghi", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session session(columns(10));
        session.console.write("Name: ");
        session.terminal.type("abcdefgh").resize(c.width).type("i\r");
        EXPECT_EQ(session.readLine(), "abcdefghi");
        EXPECT_EQ(session.echoed(), c.echoed);
        EXPECT_EQ(session.rows(), c.rows);
    }
}

// After a stop and `fg`, the prompt and what was typed so far are shown again.
TEST(KeyModeConsole, AContinueAfterAStopDrawsTheLineAgain) {
    struct Case {
        const char* what;
        bool jobControl;
        std::function<void(ScriptedTerminal&)> script;
        std::string shown;
        std::vector<LineSignal> raised;
    };
    // Ctrl+Z is raised as a suspend whether or not stops are handled, but the redraw follows a
    // real stop and continue. Without job control the line simply goes on. A stop from outside
    // draws again although the console raised nothing, and an interrupt or a resize to the same
    // width ends the wait without drawing.
    const Case cases[] = {
        {"Ctrl+Z at a line prompt, then fg",
         true,
         [](ScriptedTerminal& t) {
             t.type("Her\x1a"
                    "o\r");
         },
         "What's your name: Her\r\x1b[JWhat's your name: Hero\n",
         {LineSignal::suspend}},
        {"Ctrl+Z where nobody handles stops",
         false,
         [](ScriptedTerminal& t) {
             t.type("Her\x1a"
                    "o\r");
         },
         "What's your name: Hero\n",
         {LineSignal::suspend}},
        {"a stop from outside while waiting",
         true,
         [](ScriptedTerminal& t) { t.type("Her").stopAndContinue().type("o\r"); },
         "What's your name: Her\r\x1b[JWhat's your name: Hero\n",
         {}},
        {"a signal that is no stop",
         true,
         [](ScriptedTerminal& t) { t.type("Her").interrupt().type("o\r"); },
         "What's your name: Hero\n",
         {}},
        {"a resize to the same width",
         true,
         [](ScriptedTerminal& t) { t.type("Her").resize(80).type("o\r"); },
         "What's your name: Hero\n",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The width has to be known here: the expected redraw clears with a control sequence,
        // which the console does not send at an unknown width.
        ScriptedTerminal::Settings settings = columns(80);
        settings.jobControl = c.jobControl;
        Session session(settings);
        c.script(session.terminal);
        const std::uint32_t before = session.terminal.continuations();
        session.console.write("What's your name: ");
        EXPECT_EQ(session.readLine(), "Hero");
        EXPECT_EQ(session.written(), c.shown);
        EXPECT_EQ(session.terminal.raised(), c.raised);
        // A carriage return appears in the expected text just where the line is drawn again, so
        // this ties the redraw to the terminal's count of continues: the count must have moved in
        // those cases and stayed put in the others.
        EXPECT_EQ(session.terminal.continuations() != before, c.shown.find('\r') != std::string::npos);
        EXPECT_EQ(session.rows(), Rows({"What's your name: Hero", ""}));
    }
}

// The line is drawn again from the row the continue finds the cursor on, cleared first: at
// `fg` a fresh row below the shell's lines, which stay; with nothing written, the line's
// last row, where the cells a tab skips would otherwise still show what stood there.
TEST(KeyModeConsole, AContinueDrawsTheLineAgainOnRowsCleared) {
    // After "Name: " in twenty columns: a tab, then a row and a half of letters.
    const std::string typed = "a\tbcdefghijklmnopqrstuvwxyz";
    const Rows line = {"Name: a bcdefghijklm", "nopqrstuvwxyz"};
    const std::string shell = "\n[1]+  Stopped\n$ fg\ngoblins\n";
    struct Case {
        const char* what;
        std::string shownWhileStopped;
        std::function<void(ScriptedTerminal&)> stop;
        Rows before;
    };
    // With nothing written meanwhile, the cursor is still on the second row, so the new drawing
    // begins there and the old first row stays above it. Without clearing, the u of "nopqrstu"
    // would show through at column 7, the cell the tab skips. With the shell's lines, both old
    // rows stay and the drawing starts below "goblins".
    const Case cases[] = {
        {"a continue from elsewhere, nothing written",
         "",
         [](ScriptedTerminal& t) { t.stopAndContinue(); },
         {line[0]}},
        {"Ctrl+Z, nothing written", "", [](ScriptedTerminal& t) { t.type("\x1a"); }, {line[0]}},
        {"Ctrl+Z and fg at a shell",
         shell,
         [](ScriptedTerminal& t) { t.type("\x1a"); },
         {line[0], line[1], "[1]+  Stopped", "$ fg", "goblins"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedTerminal::Settings settings = columns(20);
        settings.shownWhileStopped = c.shownWhileStopped;
        Session session(settings);
        session.console.write("Name: ");
        session.terminal.type(typed);
        c.stop(session.terminal);
        session.terminal.type("Z\r");
        EXPECT_EQ(session.readLine(), typed + "Z");
        Rows rows = c.before;
        rows.insert(rows.end(), {line[0], line[1] + "Z", ""});
        EXPECT_EQ(session.rows(), rows);
    }
}

// At a width unknown (TERM=dumb), no control sequence: the row is drawn over from its start.
TEST(KeyModeConsole, AContinueShowsThePromptOfTheLineReadAndNothingBeforeIt) {
    Session session;
    session.terminal.type("ab").stopAndContinue().type("\r");
    session.console.write("Item added!\n\n\nAdd item to inventory?:\n\nName: ");
    EXPECT_EQ(session.readLine(), "ab");
    session.console.write("Type: ");
    session.console.flush();
    const std::string& shown = session.written();
    // Of all the text written before the read, what comes back after the carriage return is the
    // part behind the last line end, "Name: ", with the typed "ab". The question above it is not
    // repeated.
    EXPECT_EQ(shown.substr(shown.find("ab")), "ab\rName: ab\nType: ");
}

TEST(KeyModeConsole, AContinueAtAKeyWaitDrawsNothing) {
    Session session;
    session.terminal.stopAndContinue().type("s");
    session.console.write("Name: ");
    EXPECT_EQ(session.console.readKey(), 's');
    EXPECT_EQ(session.written(), "Name: ");
    // The count shows that a continue did happen, so the lack of a redraw is the console's choice
    // and not a script that never stopped it.
    EXPECT_EQ(session.terminal.continuations(), 1U);
}

// Ctrl+C and Ctrl+\ do what the signals would; what was typed stays on screen.
TEST(KeyModeConsole, SignalKeysAtALinePromptAreRaised) {
    const std::pair<const char*, LineSignal> keys[] = {{"\x03", LineSignal::interrupt},
                                                       {"\x1c", LineSignal::quit}};
    for (const auto& [key, signal] : keys) {
        SCOPED_TRACE(key);
        Session session;
        session.console.write("Name: ");
        // Ignored, the signal lets the read go on.
        session.terminal.type(std::string("Swo") + key + "rd\r");
        EXPECT_EQ(session.readLine(), "Sword");
        EXPECT_EQ(session.terminal.raised(), std::vector<LineSignal>{signal});
        EXPECT_EQ(session.written(), "Name: Sword\n");
    }
}

TEST(KeyModeConsole, CtrlDOnAnEmptyLineEndsThatReadOnly) {
    Session session;
    // Both come in one read: Ctrl+D ends the first readLine with nothing, and the rest must be
    // kept for the second.
    session.terminal.type("\x04Hero\r");
    EXPECT_EQ(session.readLine(), "");
    EXPECT_EQ(session.readLine(), "Hero");
    // At a number, Ctrl+D is a failed read at once, without waiting for a line.
    session.terminal.type("\x04"
                          "7\r");
    std::int32_t number = 0;
    EXPECT_FALSE(session.console.readNumber(number));
    EXPECT_TRUE(session.console.readNumber(number));
    EXPECT_EQ(number, 7);
}

TEST(KeyModeConsole, CtrlDTwiceAfterTextEndsThatReadOnly) {
    Session session;
    // In each pair the first Ctrl+D hands over the text typed so far and the second, with nothing
    // new before it, ends the read. So "Bl" is the line, 3 the level, and 4 the value from an
    // ordinary line, whose end skipChar then drops.
    session.terminal.type("Bl\x04\x04"
                          "3\x04\x04"
                          "4\rSword\r");
    EXPECT_EQ(session.readLine(), "Bl");
    std::int32_t level = 0;
    std::int32_t value = 0;
    EXPECT_TRUE(session.console.readNumber(level)) << "the next read waits for what comes";
    EXPECT_TRUE(session.console.readNumber(value));
    EXPECT_EQ(level, 3);
    EXPECT_EQ(value, 4);
    session.console.skipChar();
    EXPECT_EQ(session.readLine(), "Sword");
}

// A number read from a line that Ctrl+D ended in mid-text leaves that line; once the game has
// written the next prompt, a new line begins, and Ctrl+R draws that prompt again.
TEST(KeyModeConsole, CtrlRAfterANewPromptDrawsThatPrompt) {
    Session session;
    session.console.write("Value: ");
    session.terminal.type(keys("12a<C-d>")).type(keys("Zo<C-r>e<CR>"));
    std::int32_t value = 0;
    EXPECT_TRUE(session.console.readNumber(value));
    EXPECT_EQ(value, 12);
    session.console.write("\nName: ");
    // The "a" left over from the value's line begins the name, so the line read is "aZoe". It was
    // shown behind "Value: 12" and belongs to that row, so Ctrl+R draws "Name: Zo" without it.
    EXPECT_EQ(session.readLine(), "aZoe");
    EXPECT_EQ(session.written(), "Value: 12a\nName: Zo^R\nName: Zoe\n");
    EXPECT_EQ(session.rows(), Rows({"Value: 12a", "Name: Zo^R", "Name: Zoe", ""}));
}

// One Ctrl+D after text gives it away, beyond erasing, and the line goes on.
TEST(KeyModeConsole, CtrlDOnceAfterTextLetsTheLineGoOn) {
    Session session;
    session.console.write("Type: ");
    // Ctrl+D has given "Bl" away, so the two Backspaces find nothing to erase and echo nothing;
    // "ade" then completes "Blade". The literal is parted before "ade" since its letters are hex
    // digits and would join the escape.
    session.terminal.type("Bl\x04").type("\x7f\x7f"
                                         "ade\r");
    EXPECT_EQ(session.readLine(), "Blade");
    EXPECT_EQ(session.rows(), Rows({"Type: Blade", ""}));
}

TEST(KeyModeConsole, TheEndOfInputEndsEveryRead) {
    Session session;
    session.terminal.type("Her").end();
    session.console.write("Name: ");
    // The text typed before the end is still returned; the reads after it end at once, each in its
    // own way: an empty line, endOfInput and a failed number.
    EXPECT_EQ(session.readLine(), "Her");
    EXPECT_EQ(session.readLine(), "");
    EXPECT_EQ(session.console.readKey(), endOfInput);
    std::int32_t number = 0;
    EXPECT_FALSE(session.console.readNumber(number));
    EXPECT_TRUE(session.terminal.ended());
    // No line end was typed, so none is echoed and the cursor's row is still the prompt's.
    EXPECT_EQ(session.rows(), Rows({"Name: Her"}));
}

// The prompt went to a file, so the typed text starts the terminal's row.
TEST(KeyModeConsole, OutputToAFileLeavesTheEchoItsWholeRow) {
    ScriptedTerminal::Settings toAFile = columns(30);
    toAFile.outputOnEchoScreen = false;
    Session session(toAFile);
    session.console.write("What's your name: ");
    // Fourteen letters fit the row; after the 18 columns of the prompt they would wrap.
    session.terminal.type("abcdefghijklmn\x7f\x7f\x7fXY\r");
    EXPECT_EQ(session.readLine(), "abcdefghijkXY");
    // Had the prompt's 18 columns been counted, the row of thirty would be full after l, the
    // twelfth letter, and rubbing out n, m and l would have to cross the margin. Three plain
    // rub-outs show that the console counts the echo from column 0.
    EXPECT_EQ(session.echoed(), "abcdefghijklmn\b \b\b \b\b \bXY\n");
    EXPECT_EQ(session.terminal.output(), "What's your name: ");
    EXPECT_EQ(session.rows(), Rows({"abcdefghijkXY", ""}));
}

} // namespace
} // namespace goblins::testing
