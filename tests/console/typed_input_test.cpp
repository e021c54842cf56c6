// SPDX-License-Identifier: MIT
// Line, number and character reads on a stream of typed input.
#include "console/typed_input.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace goblins::testing {
namespace {

TEST(ReadLine, KeepsSpacesAndEmptyLinesAndStopsAtEndOfInput) {
    std::istringstream in("   \n\nlast words");
    std::string text = "old";
    readLineFrom(in, text);
    EXPECT_EQ(text, "   ");
    readLineFrom(in, text);
    EXPECT_EQ(text, "");
    readLineFrom(in, text);
    EXPECT_EQ(text, "last words");
    readLineFrom(in, text);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(in.good()) << "the failed state is cleared after the end of input";
}

struct NumberCase {
    const char* typed;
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
        // A rejected line that the input ended in (Ctrl+D after "abc", then Ctrl+D
        // again): the next prompt still waits for its own line.
        {"abc", false, 0, ""},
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
        EXPECT_TRUE(in.good()) << c.typed;
        std::ostringstream left;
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
    skipCharFrom(in);
    EXPECT_TRUE(in.good());
}

} // namespace
} // namespace goblins::testing
