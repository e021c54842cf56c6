// SPDX-License-Identifier: MIT
// The Windows console's key events as keys, and its lines as typed input.
#include "platform/console_input.hpp"
#include "platform/typed_input.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <iterator>
#include <istream>

namespace goblins::testing {
namespace {

// An empty key means that the event is no key press at all and is to be passed over. unboundKey is
// different: a key was pressed, but it has no meaning in the game.
struct KeyCase {
    const char* what = "";
    ConsoleKeyEvent event;
    std::optional<Key> key;
};

// Stands in the place where the other rows have true for a key going down, so that release events
// can be told apart at a glance.
constexpr bool released = false;

TEST(ConsoleKeys, Cases) {
    // Alt alone makes a letter unbound, but Alt and Ctrl together are AltGr, whose character
    // counts if it is ASCII. A release gives a key only when it ends an Alt composition that
    // produced a character.
    const KeyCase cases[] = {
        {"a letter", {true, false, u's', false, false}, 's'},
        {"a capital", {true, false, u'S', false, false}, 'S'},
        {"Enter", {true, false, u'\r', false, false}, enterKey},
        {"Ctrl with a letter", {true, false, 0x01, false, true}, 0x01},
        {"the release of a letter", {released, false, u's', false, false}, std::nullopt},
        {"a cursor key", {true, false, 0, false, false}, std::nullopt},
        {"Shift alone", {true, false, 0, false, false}, std::nullopt},
        {"Esc", {true, false, 0x1B, false, false}, unboundKey},
        {"Alt with a letter", {true, false, u's', true, false}, unboundKey},
        {"AltGr with a key", {true, false, u'@', true, true}, '@'},
        {"AltGr typing a euro sign", {true, false, 0x20AC, true, true}, unboundKey},
        // Byte 224 in code pages 437, 850 and 866: a letter, never half of a key.
        {"alpha", {true, false, 0x03B1, false, false}, unboundKey},
        {"O acute", {true, false, 0x00D3, false, false}, unboundKey},
        {"Cyrillic er", {true, false, 0x0440, false, false}, unboundKey},
        {"half of a surrogate pair", {true, false, 0xD83D, false, false}, unboundKey},
        {"a letter composed with Alt", {released, true, u'a', true, false}, 'a'},
        {"a letter composed with Alt, non-ASCII", {released, true, 0x00E9, true, false}, unboundKey},
        {"Alt released after nothing was composed", {released, true, 0, false, false}, std::nullopt},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(keyOf(c.event), c.key) << c.what;
    }
}

// An empty typed value means the end of input, which differs from a blank line: that one arrives
// as "\n".
struct LineCase {
    std::u16string line;
    std::optional<std::string> typed;
};

TEST(ConsoleLines, Cases) {
    // Either line ending becomes one "\n", and the UTF-16 text becomes UTF-8, a surrogate pair
    // making four bytes. Ctrl+Z cuts the line where it stands, so "Hero" before it arrives without
    // a newline. One literal is split in two because the hex escape would swallow the "af" of
    // "after".
    const LineCase cases[] = {
        {u"Hero\r\n", "Hero\n"},
        {u"\r\n", "\n"},
        {u"  3 \r\n", "  3 \n"},
        {u"Jos\x00e9\r\n", "Jos\xc3\xa9\n"},
        {u"\xd83d\xde00\r\n", "\xf0\x9f\x98\x80\n"},
        {u"Hero\n", "Hero\n"},
        {u"Hero\r", "Hero\n"},
        // The console's input ended in mid-line, or before anything came.
        {u"Her", "Her"},
        {u"", std::nullopt},
        // Ctrl+Z, then Enter: the end of input for this read.
        {u"\x1a\r\n", std::nullopt},
        {u"Hero\x1a\r\n", "Hero"},
        {u"\x1a" u"after\r\n", std::nullopt},
    };
    for (const LineCase& c : cases) {
        // The loop variable refers into the array, so the difference of addresses is the row's
        // index.
        EXPECT_EQ(typedLineOf(c.line), c.typed) << "case " << &c - &cases[0];
    }
}

// The console's lines, one read at a time, as the Windows console reads them.
class ConsoleLines {
public:
    explicit ConsoleLines(std::deque<std::u16string> lines) : lines_(std::move(lines)) {}

    std::istream& typed() { return typed_; }
    std::size_t reads() const { return reads_; }

private:
    // Called by the buffer when it needs another line. The read is counted even when no line is
    // left, and an empty script reports the end of input.
    std::optional<std::string> next() {
        ++reads_;
        if (lines_.empty()) {
            return std::nullopt;
        }
        // Copied before pop_front, which would leave a reference dangling.
        const std::u16string line = lines_.front();
        lines_.pop_front();
        return typedLineOf(line);
    }

    std::deque<std::u16string> lines_;
    std::size_t reads_ = 0;
    // Members are made in this order, so the buffer exists before the stream that reads from it.
    // The lambda keeps this object's address; the stream member prevents copying, so that address
    // stays right.
    TypedLines buffer_{[this] { return next(); }};
    std::istream typed_{&buffer_};
};

TEST(ConsoleLines, AnItemDialogueReadsAsAtATerminal) {
    // The blank third line is passed over while the level is read. Reading 50 stops before "
    // gold", skipCharFrom takes the space, and "gold" then serves the next read without a sixth
    // line being fetched.
    ConsoleLines console({u"Sword\r\n", u"Blade\r\n", u"\r\n", u"3\r\n", u"50 gold\r\n"});
    std::string name;
    std::string type;
    std::int32_t level = 0;
    std::int32_t value = 0;
    readLineFrom(console.typed(), name);
    readLineFrom(console.typed(), type);
    EXPECT_TRUE(readNumberFrom(console.typed(), level)) << "a blank line is waited through";
    EXPECT_TRUE(readNumberFrom(console.typed(), value));
    skipCharFrom(console.typed());
    EXPECT_EQ(name, "Sword");
    EXPECT_EQ(type, "Blade");
    EXPECT_EQ(level, 3);
    EXPECT_EQ(value, 50);
    EXPECT_EQ(console.reads(), 5U) << "no line is read before it is needed";
    std::string next;
    readLineFrom(console.typed(), next);
    EXPECT_EQ(next, "gold") << "text left after a number is the next read's";
    EXPECT_EQ(console.reads(), 5U);
}

// The end of input must not stick to the stream: each Ctrl+Z fails one read, and the next fetches
// a new line. The failed name read also clears the old value, leaving "" and not "old".
TEST(ConsoleLines, CtrlZEndsOneReadAndTheNextReadWaitsForMore) {
    ConsoleLines console({u"\x1a\r\n", u"Hero\r\n", u"\x1a\r\n", u"7\r\n"});
    std::string name = "old";
    readLineFrom(console.typed(), name);
    EXPECT_EQ(name, "");
    readLineFrom(console.typed(), name);
    EXPECT_EQ(name, "Hero");
    std::int32_t number = 0;
    EXPECT_FALSE(readNumberFrom(console.typed(), number));
    EXPECT_TRUE(readNumberFrom(console.typed(), number));
    EXPECT_EQ(number, 7);
}

} // namespace
} // namespace goblins::testing
