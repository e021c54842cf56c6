// SPDX-License-Identifier: MIT
// The platform's real dice, as main wires them into the game.
#include "platform/platform.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace goblins::testing {
namespace {

// Every roll and blow is a draw reduced with a remainder: a negative draw would
// show the player rolls like "(-7 vs 3 )" and blows that heal the goblin.
TEST(RealDice, NeverDrawANegativeNumber) {
    // In a child whose standard input is no terminal, so that the platform's
    // console leaves the test's terminal alone.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        const Platform platform = openPlatform();
        for (int draw = 0; draw < 1000; ++draw) {
            if (platform.dice->draw() < 0) {
                _exit(1);
            }
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a draw was negative";
}

} // namespace
} // namespace goblins::testing
