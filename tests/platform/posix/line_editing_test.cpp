// SPDX-License-Identifier: MIT
// The terminal console in this process, on a pseudo-terminal pair: key mode,
// and lines typed, edited and echoed in one stream with the keys.
#include "platform/posix/terminal.hpp"
#include "support/key_dialects.hpp"
#include "support/pseudo_terminal.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace goblins::testing {
namespace {

// A pseudo-terminal whose slave end is the game's console in this process.
class TerminalPair {
public:
    // The settings are changed before they are recorded and before the console opens. The console
    // thus meets them as if the player had set them, and settingsAtStart() holds the altered
    // values, not the system's defaults.
    explicit TerminalPair(const std::function<void(termios&)>& settings = {}) {
        EXPECT_TRUE(openPseudoTerminal(master_, slave_)) << std::strerror(errno);
        if (settings) {
            termios changed{};
            tcgetattr(slave_, &changed);
            settings(changed);
            tcsetattr(slave_, TCSANOW, &changed);
        }
        tcgetattr(slave_, &atStart_);
        console_ = openTerminal(slave_, slave_);
    }
    // The console goes first because it puts the terminal's settings back when it closes, which
    // needs the slave end still open.
    ~TerminalPair() {
        console_.reset();
        close(master_);
        close(slave_);
    }
    // The object owns two descriptors and closes them in its destructor, so a copy would close
    // them twice.
    TerminalPair(const TerminalPair&) = delete;
    TerminalPair& operator=(const TerminalPair&) = delete;

    Console& console() { return *console_; }
    void closeConsole() { console_.reset(); }
    // Plays the keyboard by writing to the master end. The bytes wait in the terminal until the
    // console reads them, which lets one thread type first and read afterwards.
    void type(std::string_view keys) const {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), ssize_t(keys.size()));
    }
    // What the game has shown since the last call, as the terminal sent it:
    // at least `size` bytes, which may take the terminal a moment to pass on.
    std::string shown(std::size_t size) {
        // Output may still sit in the console's buffer, and without the flush the poll below could
        // wait for bytes that were not sent.
        console_->flush();
        std::string text;
        pollfd request{master_, POLLIN, 0};
        char buffer[4096];
        // Waits up to ten seconds at a time while bytes are lacking, then only collects what is
        // already there. Surplus output therefore ends up in the text and fails an exact
        // comparison, and missing output gives a short text instead of a hang.
        while (poll(&request, 1, text.size() < size ? 10000 : 0) > 0) {
            const ssize_t count = read(master_, buffer, sizeof buffer);
            if (count <= 0) {
                break;
            }
            text.append(buffer, static_cast<std::size_t>(count));
        }
        return text;
    }
    termios settings() const {
        termios now{};
        tcgetattr(slave_, &now);
        return now;
    }
    const termios& settingsAtStart() const { return atStart_; }

private:
    int master_ = -1;
    int slave_ = -1;
    termios atStart_{};
    std::unique_ptr<Console> console_;
};

// Steps back, overwrites with a space and steps back again, once per screen column. The count is
// columns, not bytes or letters: a two-byte letter one column wide needs 1, a wide letter needs 2.
std::string rubOut(int characters) {
    std::string erase;
    for (int i = 0; i < characters; ++i) {
        erase += "\b \b";
    }
    return erase;
}

TEST(LineEditing, EditsAsTheTerminalWould) {
    struct Case {
        const char* what;
        std::string typed;
        std::vector<std::string> lines;
        std::string echo;
    };
    // The echo is counted in columns while the line is counted in characters. Ctrl+W after "Sir
    // Bob" and two spaces rubs out 5 columns, the two spaces and three letters, and keeps the
    // space after "Sir". A control byte shown as ^A is one byte in the line but takes 2 columns to
    // rub out. ESC [ M opens two rows: the three bytes after it go with the mouse click, but the
    // letters after F1 stay.
    const Case cases[] = {
        {"Backspace", "Herx\x7fo\r", {"Hero"}, "Herx" + rubOut(1) + "o\r\n"},
        {"Ctrl+H", "Herx\bo\r", {"Hero"}, "Herx" + rubOut(1) + "o\r\n"},
        {"Backspace over a two-byte letter",
         "Zo\xc3\xab\x7f"
         "e\r",
         {"Zoe"},
         "Zo\xc3\xab" + rubOut(1) + "e\r\n"},
        {"Backspace over a three-byte sign",
         "5\xe2\x82\xac\x7f\r",
         {"5"},
         "5\xe2\x82\xac" + rubOut(1) + "\r\n"},
        {"Backspace over a two-column letter",
         "\xe5\xa4\xaa\xe9\x83\x8e\x7f\r",
         {"\xe5\xa4\xaa"},
         "\xe5\xa4\xaa\xe9\x83\x8e" + rubOut(2) + "\r\n"},
        {"Backspace on an empty line", "\x7fHero\r", {"Hero"}, "Hero\r\n"},
        {"Ctrl+U", "Bad name\x15Hero\r", {"Hero"}, "Bad name" + rubOut(8) + "Hero\r\n"},
        {"Ctrl+W", "Sir Bob  \x17Hero\r", {"Sir Hero"}, "Sir Bob  " + rubOut(5) + "Hero\r\n"},
        {"Ctrl+W stops at a tab as at a space",
         "Sir\tBob\x17Hero\r",
         {"Sir\tHero"},
         "Sir\tBob" + rubOut(3) + "Hero\r\n"},
        {"LF", "Hero\nSword\n", {"Hero", "Sword"}, "Hero\r\nSword\r\n"},
        {"CR LF is one line end", "Hero\r\nSword\r\n", {"Hero", "Sword"}, "Hero\r\nSword\r\n"},
        {"CR CR is two", "\r\rSword\r", {"", "", "Sword"}, "\r\n\r\nSword\r\n"},
        {"a cursor key is dropped", "He\x1b[Dro\x1bOH\r", {"Hero"}, "Hero\r\n"},
        {"a mouse click is dropped", "He\x1b[M A\"ro\r", {"Hero"}, "Hero\r\n"},
        {"SCO's F1 keeps the letters in its burst", "He\x1b[Mro\r", {"Hero"}, "Hero\r\n"},
        {"kitty's letters and Enter", "He\x1b[114;129u\x1b[111u\x1b[13;129u", {"Hero"}, "Hero\r\n"},
        {"kitty's Backspace", "Herx\x1b[127;129uo\r", {"Hero"}, "Herx" + rubOut(1) + "o\r\n"},
        {"kitty's letter outside ASCII", "Zo\x1b[235u\r", {"Zo\xc3\xab"}, "Zo\xc3\xab\r\n"},
        {"kitty's Ctrl+U is no kill", "Hero\x1b[117;5u\r", {"Hero"}, "Hero\r\n"},
        {"control bytes are kept, shown as ^X",
         "a\x01"
         "b\x01\x7f\r",
         {"a\x01"
          "b"},
         "a^Ab^A" + rubOut(2) + "\r\n"},
        {"UTF-8 and spaces",
         "  \xe2\x9a\x94 J\xc3\xb6rg \r",
         {"  \xe2\x9a\x94 J\xc3\xb6rg "},
         "  \xe2\x9a\x94 J\xc3\xb6rg \r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TerminalPair terminal;
        terminal.type(c.typed);
        for (const std::string& expected : c.lines) {
            // Starts with text in it to show that a read replaces the string, which matters most
            // where the expected line is empty.
            std::string line = "old";
            terminal.console().readLine(line);
            EXPECT_EQ(line, expected);
        }
        // Compared only after all lines are read, so the echo of several lines typed in one burst
        // is checked as one stream.
        EXPECT_EQ(terminal.shown(c.echo.size()), c.echo);
    }
}

// A function key of any terminal's dialect adds nothing to a name, takes
// nothing after it, and an Enter after a lone Esc ends the line.
TEST(LineEditing, EveryDialectsKeysAddNothingToALine) {
    // One terminal serves all the keys, so bytes left over from one key would spoil the line of
    // the next and be caught there.
    TerminalPair terminal;
    for (const DialectKey& key : dialectKeys()) {
        SCOPED_TRACE(std::string(key.dialect) + " " + key.key);
        // A key that leaves nothing behind is put inside the name, to show that the "o" after it
        // survives. Otherwise it follows the full name, and what it leaves has to end the line.
        terminal.type(key.left.empty() ? "Her" + key.bytes + "o\r" : "Hero" + key.bytes + key.left);
        std::string line = "old";
        terminal.console().readLine(line);
        EXPECT_EQ(line, "Hero");
        // Six bytes are the four letters and the CR LF, so a key that echoed anything would make
        // the text differ.
        EXPECT_EQ(terminal.shown(6), "Hero\r\n");
    }
}

#ifdef IUTF8
// A terminal told its input is not UTF-8 (stty -iutf8, a Latin-1 terminal) in a
// locale that does not say UTF-8 either types one character per byte, so Backspace
// takes one byte back.
TEST(LineEditing, WithoutUtf8EachByteIsACharacter) {
    // Declared before the terminal so that the plain locale is in force when the console opens and
    // is undone only after the console has closed.
    const ScopedVariables plainLocale(variablesOf({nullptr, nullptr, "C"}));
    TerminalPair terminal([](termios& settings) { settings.c_iflag &= ~static_cast<tcflag_t>(IUTF8); });
    terminal.type("Zo\xc3\xab\x7f\r");
    std::string line;
    terminal.console().readLine(line);
    // The two bytes of the letter count as two characters here, so one Backspace leaves the first
    // of them in the line and rubs out a single column.
    EXPECT_EQ(line, "Zo\xc3");
    const std::string echo = "Zo\xc3\xab" + rubOut(1) + "\r\n";
    EXPECT_EQ(terminal.shown(echo.size()), echo);
}
#endif

// The distances follow from the prompts: "Name: " is 6 columns, so a tab reaches 8 and takes 2 to
// rub out; "What's your name: " is 18, so it reaches 24 and takes 6; "Name: ab" is 8, already a
// tab stop, so it moves a full 8 to 16.
TEST(LineEditing, TabIsRubbedOutToTheTabStopItReachedFromThePrompt) {
    struct Case {
        const char* what;
        // Written one by one, because the column has to be carried from one write to the next and
        // start again at each newline.
        std::vector<std::string> writes;
        std::string typed;
        std::string line;
        std::string shown;
    };
    // A tab reaches the next multiple of 8 columns counted from the left edge, prompt
    // included: Backspace rubs out that far and leaves the prompt alone.
    const Case cases[] = {
        {"after the item's Name: prompt",
         {"\nAdd item to inventory?:\n\n", "Name: "},
         "\t\x7fSword\r",
         "Sword",
         "\r\nAdd item to inventory?:\r\n\r\nName: \t" + rubOut(2) + "Sword\r\n"},
        {"after the name prompt",
         {"What's your name: "},
         "\t\x7fHero\r",
         "Hero",
         "What's your name: \t" + rubOut(6) + "Hero\r\n"},
        {"after text that ends on a tab stop",
         {"\n", "Name: "},
         "ab\t\x7f\r",
         "ab",
         "\r\nName: ab\t" + rubOut(8) + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TerminalPair terminal;
        for (const std::string& text : c.writes) {
            terminal.console().write(text);
        }
        terminal.type(c.typed);
        std::string line = "old";
        terminal.console().readLine(line);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(terminal.shown(c.shown.size()), c.shown);
    }
}

TEST(LineEditing, EditingCharactersComeFromTheTerminalsSettings) {
    struct Case {
        const char* what;
        // The place in the terminal's c_cc array that holds this editing character.
        int index;
        cc_t character;
        std::string typed;
        std::string line;
    };
    // The old Unix # and @, other keys of the player's choosing, and one switched off.
    const Case cases[] = {
        {"erase #", VERASE, '#', "Herx#o\r", "Hero"},
        {"kill @", VKILL, '@', "Bad name@Hero\r", "Hero"},
        {"word erase Ctrl+X", VWERASE, 0x18, "Sir Bob\x18Hero\r", "Sir Hero"},
        {"end of file Ctrl+E", VEOF, 0x05, "\x05Hero\r", ""},
        {"kill switched off", VKILL, _POSIX_VDISABLE,
         "a\x15"
         "b\r",
         "a\x15"
         "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Capturing the case by reference is enough, since the constructor calls the function
        // before it returns.
        TerminalPair terminal([&c](termios& settings) { settings.c_cc[c.index] = c.character; });
        terminal.type(c.typed);
        std::string line = "old";
        terminal.console().readLine(line);
        EXPECT_EQ(line, c.line);
    }
}

// The end of input is not remembered: the first read comes back empty, and the next one gets the
// line typed after it.
TEST(LineEditing, CtrlDOnAnEmptyLineEndsThatReadOnly) {
    TerminalPair terminal;
    terminal.type("\x04Hero\r");
    std::string line = "old";
    terminal.console().readLine(line);
    EXPECT_EQ(line, "");
    terminal.console().readLine(line);
    EXPECT_EQ(line, "Hero");
    // At a number, Ctrl+D is a failed read at once, without waiting for a line.
    terminal.type("\x04"
                  "7\r");
    // The failed read uses up the Ctrl+D alone, so the 7 behind it is still there for the second
    // read.
    std::int32_t number = 0;
    EXPECT_FALSE(terminal.console().readNumber(number));
    EXPECT_TRUE(terminal.console().readNumber(number));
    EXPECT_EQ(number, 7);
}

// After text, the first Ctrl+D does not end the line and the second does. The number 3 ended this
// way stays apart from the 4 that follows; run together they would read as 34.
TEST(LineEditing, CtrlDTwiceAfterTextEndsThatReadOnly) {
    TerminalPair terminal;
    Console& console = terminal.console();
    terminal.type("Bl\x04\x04"
                  "3\x04\x04"
                  "4\rSword\r");
    std::string type;
    console.readLine(type);
    EXPECT_EQ(type, "Bl");
    std::int32_t level = 0;
    std::int32_t value = 0;
    EXPECT_TRUE(console.readNumber(level)) << "the next read waits for what comes";
    EXPECT_TRUE(console.readNumber(value));
    EXPECT_EQ(level, 3);
    EXPECT_EQ(value, 4);
    // Reading a number leaves the line end after the 4 unread. Without this step the next readLine
    // would return an empty line instead of "Sword".
    console.skipChar();
    std::string name;
    console.readLine(name);
    EXPECT_EQ(name, "Sword");
}

TEST(LineEditing, KeysAndLinesShareOneQueueInTheOrderTyped) {
    TerminalPair terminal;
    // A whole item dialogue in one paste, keys before and after the lines.
    terminal.type("cySword\rBlade\r3\r50 gold\ryi");
    Console& console = terminal.console();
    EXPECT_EQ(console.readKey(), 'c');
    EXPECT_EQ(console.readKey(), 'y');
    std::string name;
    std::string type;
    std::int32_t level = 0;
    std::int32_t value = 0;
    console.write("Name: ");
    console.readLine(name);
    console.write("Type: ");
    console.readLine(type);
    EXPECT_TRUE(console.readNumber(level));
    EXPECT_TRUE(console.readNumber(value));
    // Takes the space after 50, so that the rest of that line is read later as "gold" with no
    // space in front.
    console.skipChar();
    // At this point "gold" is still unread in the typed line, yet the key read passes over it to
    // the "y" typed after the Enter. The text stays for the readLine below.
    EXPECT_EQ(console.readKey(), 'y') << "keys are never taken from a typed line";
    EXPECT_EQ(console.readKey(), 'i');
    std::string rest;
    console.readLine(rest);
    EXPECT_EQ(std::vector<std::string>({name, type, rest}),
              std::vector<std::string>({"Sword", "Blade", "gold"}));
    EXPECT_EQ(level, 3);
    EXPECT_EQ(value, 50);
    // The keys c, y and i leave no echo, but typed lines do, and the number's line shows in full
    // although only its 50 was taken as a number.
    const std::string echo = "Name: Sword\r\nType: Blade\r\n3\r\n50 gold\r\n";
    EXPECT_EQ(terminal.shown(echo.size()), echo);
}

TEST(KeyMode, EveryFlagThatMattersIsSetWhateverWasInherited) {
    // Starting points that would each break something if they were merely inherited: stripped top
    // bits, CR changed or ignored, reads that time out, and newlines that do not return to the
    // left edge.
    const std::function<void(termios&)> oddSettings[] = {
        [](termios&) {},
        asBashLineEditorLeavesIt,
        withReadsThatTimeOut,
        [](termios& s) {
            s.c_iflag |= static_cast<tcflag_t>(ISTRIP | INLCR | IGNCR | IXON);
            s.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        },
        [](termios& s) { s.c_oflag &= ~static_cast<tcflag_t>(ONLCR); },
    };
    for (const auto& odd : oddSettings) {
        TerminalPair terminal(odd);
        const termios keys = terminal.settings();
        EXPECT_EQ(keys.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0U);
        EXPECT_EQ(keys.c_iflag & (IXON | ICRNL | INLCR | IGNCR | ISTRIP), 0U)
            << "Ctrl+S would freeze the screen";
        EXPECT_EQ(keys.c_oflag & (OPOST | ONLCR), static_cast<tcflag_t>(OPOST | ONLCR));
        // One byte is enough to end a read and there is no timer, so the game sleeps until a key
        // comes and gets it at once.
        EXPECT_EQ(keys.c_cc[VMIN], 1);
        EXPECT_EQ(keys.c_cc[VTIME], 0);
        // A byte with its top bit set and a CR arrive as typed.
        terminal.type("\xe9\r");
        // With ISTRIP left on, 0xe9 would arrive as 0x69, the letter "i"; with IGNCR the CR after
        // it would be lost, and with ICRNL it would turn into a newline.
        EXPECT_EQ(terminal.console().readKey(), 0xe9);
        EXPECT_EQ(terminal.console().readKey(), '\r');
        // Each line the game writes starts at the left edge.
        terminal.console().write("A) Attack\nS) Status\n");
        // Two lines of 10 bytes each, plus the CR that the terminal puts before each newline, make
        // 22.
        EXPECT_EQ(terminal.shown(22), "A) Attack\r\nS) Status\r\n");
        // Only the console closes; the slave end stays open so that its settings can still be
        // read. They must match the odd ones the console found, not some normal set.
        terminal.closeConsole();
        EXPECT_TRUE(sameSettings(terminal.settings(), terminal.settingsAtStart()));
    }
}

} // namespace
} // namespace goblins::testing
