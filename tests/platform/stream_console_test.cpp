// SPDX-License-Identifier: MIT
// The console on one stream, as when the game is driven through a pipe.
#include "platform/stream_console.hpp"
#include "support/scripted.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace goblins::testing {
namespace {

TEST(StreamConsole, KeysAndLinesComeInOrderFromOneStream) {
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
    EXPECT_EQ(played.output, startupScreen + sheet("Hero", 1, 500, 100, 100, 18, 18, 15) + "\n" +
                                 sheet("Goblin", 3, 500, 30, 30, 20, 13, 15) +
                                 "\n\nAre you sure you wish to quit?\n\nGoodbye\n");
}

} // namespace
} // namespace goblins::testing
