// SPDX-License-Identifier: MIT
// The key-mode console in-process, on a scripted terminal: one ordered queue
// of keys and lines, the echo where the player types, wrapping at the width,
// the line drawn again after a stop and on Ctrl+R, Ctrl+D, escape sequences.
#include "console/key_mode_console.hpp"
#include "support/scripted_terminal.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace goblins::testing {
namespace {

// A console on a scripted terminal; every test also holds the screen to what
// any terminal would draw the same way.
class KeyModeConsoleTest : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(terminal.screen().refusals(), std::vector<std::string>{}) << terminal.written();
    }

    std::string readLine() {
        std::string line = "old";
        console.readLine(line);
        return line;
    }

    ScriptedTerminal terminal;
    KeyModeConsole console{terminal, EditingKeys{}};
};

TEST_F(KeyModeConsoleTest, KeysAndLinesShareOneQueueInTheOrderTyped) {
    // A whole item dialogue in one paste, keys before and after the lines.
    terminal.type("cySword\rBlade\r3\r50 gold\ryi");
    EXPECT_EQ(console.readKey(), 'c');
    EXPECT_EQ(console.readKey(), 'y');
    console.write("Name: ");
    const std::string name = readLine();
    console.write("Type: ");
    const std::string type = readLine();
    std::int32_t level = 0;
    std::int32_t value = 0;
    EXPECT_TRUE(console.readNumber(level));
    EXPECT_TRUE(console.readNumber(value));
    console.skipChar();
    EXPECT_EQ(console.readKey(), 'y') << "keys are never taken from a typed line";
    EXPECT_EQ(console.readKey(), 'i');
    const std::string rest = readLine();
    EXPECT_EQ(std::vector<std::string>({name, type, rest}),
              std::vector<std::string>({"Sword", "Blade", "gold"}));
    EXPECT_EQ(level, 3);
    EXPECT_EQ(value, 50);
    EXPECT_EQ(terminal.written(), "Name: Sword\nType: Blade\n3\n50 gold\n");
    EXPECT_EQ(terminal.screen().rows(),
              (std::vector<std::string>{"Name: Sword", "Type: Blade", "3", "50 gold", ""}));
}

} // namespace
} // namespace goblins::testing
