// Key, yes/no, line and number input, on the scripted console and on plain streams.
#include "console/input.hpp"
#include "console/keys.hpp"
#include "console/stream_console.hpp"
#include "support/scripted.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace goblins::testing {
namespace {

// The first question passes over x, 7 and Enter and stops at Y, leaving n for the second. The
// empty output shows that a wrong key brings no message and no repeated question.
TEST(AskYesNo, IgnoresOtherKeysWithoutWriting) {
    ScriptedConsole console("x7\rYn", "");
    EXPECT_EQ(askYesNo(console), std::optional<bool>(true));
    EXPECT_EQ(console.keysLeft(), 1U);
    EXPECT_EQ(askYesNo(console), std::optional<bool>(false));
    EXPECT_EQ(console.output(), "");
}

TEST(AskYesNo, AnswersBothCasesAndReportsEndOfInput) {
    for (const char* keys : {"y", "Y"}) {
        ScriptedConsole console(keys, "");
        EXPECT_EQ(askYesNo(console), std::optional<bool>(true)) << keys;
    }
    for (const char* keys : {"n", "N"}) {
        ScriptedConsole console(keys, "");
        EXPECT_EQ(askYesNo(console), std::optional<bool>(false)) << keys;
    }
    // None of these three keys is an answer, so the question runs on until the input ends, which
    // comes back as no value rather than as a no.
    ScriptedConsole ended("abc", "");
    EXPECT_EQ(askYesNo(ended), std::nullopt);
}

TEST(ReadLine, KeepsSpacesAndEmptyLinesAndStopsAtEndOfInput) {
    std::istringstream in("   \n\nlast words");
    // Old text in the string shows that a read replaces it. The read at the end of input must
    // empty it too, not leave "last words" standing.
    std::string text = "old";
    readLineFrom(in, text);
    EXPECT_EQ(text, "   ");
    readLineFrom(in, text);
    EXPECT_EQ(text, "");
    // The last line has no line end, and its text still counts as a line.
    readLineFrom(in, text);
    EXPECT_EQ(text, "last words");
    readLineFrom(in, text);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(in.good()) << "the failed state is cleared after the end of input";
}

struct NumberCase {
    const char* typed;
    // When this is false, value is not checked, and left tells how much of the input the failed
    // read dropped.
    bool read;
    std::int32_t value;
    const char* left;
};

TEST(ReadNumber, Cases) {
    const NumberCase cases[] = {
        {"  -12\n", true, -12, "\n"},
        {"\n\n 3\n", true, 3, "\n"},
        {"+7\n", true, 7, "\n"},
        {"3 50\n", true, 3, " 50\n"},
        {"3x\n", true, 3, "x\n"},
        {"2147483647\n", true, std::numeric_limits<std::int32_t>::max(), "\n"},
        {"-2147483648\n", true, std::numeric_limits<std::int32_t>::min(), "\n"},
        // A failed read drops the rest of the rejected line.
        {"2147483648 9\nnext\n", false, 0, "next\n"},
        {"-2147483649\nnext\n", false, 0, "next\n"},
        {"99999999999999999999\nnext\n", false, 0, "next\n"},
        {"abc\nnext\n", false, 0, "next\n"},
        {"-\nnext\n", false, 0, "next\n"},
        {"", false, 0, ""},
        {"  \n", false, 0, ""},
    };
    for (const NumberCase& c : cases) {
        std::istringstream in(c.typed);
        std::int32_t value = 0;
        EXPECT_EQ(readNumberFrom(in, value), c.read) << c.typed;
        if (c.read) {
            EXPECT_EQ(value, c.value) << c.typed;
        }
        // The stream must be usable again after a failed read and after the end of input, or later
        // reads on it would fail at once.
        EXPECT_TRUE(in.good()) << c.typed;
        std::ostringstream left;
        // Draining the buffer directly shows exactly what the read left. For "3x" that is the x
        // and the line end: a number stops at the first character that cannot belong to it, and
        // what came before still counts.
        left << in.rdbuf();
        EXPECT_EQ(left.str(), c.left) << c.typed;
    }
}

TEST(SkipChar, DropsExactlyOneCharacter) {
    std::istringstream in(" gold\n");
    skipCharFrom(in);
    std::string rest;
    readLineFrom(in, rest);
    EXPECT_EQ(rest, "gold");
    // Nothing is left here, and skipping at the end of input must not leave the stream failed.
    skipCharFrom(in);
    EXPECT_TRUE(in.good());
}

TEST(DecodeEscape, ConsumesWholeSequences) {
    struct Case {
        const char* after;
        std::size_t consumed;
    };
    const Case cases[] = {
        {"[A", 2},    // Up arrow
        {"[5~", 3},   // Page Up
        {"[2~", 3},   // Insert
        {"[1;5C", 5}, // Ctrl+Right
        {"OH", 2},    // Home, application mode
        {"OP", 2},    // F1
        {"", 0},      // a lone Esc
        {"a", 1},     // Alt+a
    };
    for (const Case& c : cases) {
        // A key typed afterwards must not be swallowed; a lone Esc meets silence.
        const std::string bytes = std::string(c.after) + "s";
        // For a lone Esc, bytes holds just the added s, and available becomes 0 so that the reader
        // reports silence at once. For "[A" it is 3: the decoder must take two bytes and leave the
        // s.
        const std::size_t available = bytes.size() == 1 ? 0 : bytes.size();
        std::size_t next = 0;
        const Key key = decodeEscape([&]() -> std::optional<unsigned char> {
            if (next == available) {
                return std::nullopt;
            }
            return static_cast<unsigned char>(bytes[next++]);
        });
        EXPECT_EQ(key, unboundKey) << c.after;
        EXPECT_EQ(next, c.consumed) << c.after;
    }
}

TEST(StreamConsole, KeysAndLinesComeInOrderFromOneStream) {
    // The three bytes of the Up arrow come out as one unbound key. Reading 12 leaves its line end
    // in the stream, so skipChar has to drop it before q can be the next key.
    std::istringstream in("s\x1b[A\rHero\n12\nq");
    std::ostringstream out;
    StreamConsole console(in, out);
    EXPECT_EQ(console.readKey(), 's');
    EXPECT_EQ(console.readKey(), unboundKey);
    EXPECT_EQ(console.readKey(), enterKey);
    std::string name;
    console.readLine(name);
    EXPECT_EQ(name, "Hero");
    std::int32_t number = 0;
    EXPECT_TRUE(console.readNumber(number));
    EXPECT_EQ(number, 12);
    console.skipChar();
    EXPECT_EQ(console.readKey(), 'q');
    EXPECT_EQ(console.readKey(), endOfInput);
    EXPECT_EQ(console.readKey(), endOfInput);
}

TEST(StreamConsole, PipedSessionPlaysLikeTheKeyboard) {
    const PipedResult played = playPiped("Hero\nsqy");
    EXPECT_EQ(played.status, 0);
    // rfind from position 0 can match nowhere but at the start, so this asks whether the output
    // begins with the startup screen.
    EXPECT_EQ(played.output.rfind(startupScreen, 0), 0U);
    EXPECT_NE(played.output.find(" Con: 15\n\n\nAre you sure you wish to quit?\n\nGoodbye\n"),
              std::string::npos);
}

} // namespace
} // namespace goblins::testing
