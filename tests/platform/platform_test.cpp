// SPDX-License-Identifier: MIT
// The platform's real dice, as main wires them into the game.
#include "platform/platform.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <thread>
#include <vector>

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

// The first draws of the real dice, as a fresh run of the game would make them.
std::vector<std::int32_t> firstDrawsOfAFreshRun() {
    constexpr int draws = 8;
    std::vector<std::int32_t> drawn(draws);
    int ends[2];
    if (pipe(ends) != 0) {
        ADD_FAILURE() << "pipe";
        return drawn;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        const Platform platform = openPlatform();
        for (std::int32_t& draw : drawn) {
            draw = platform.dice->draw();
        }
        const auto size = static_cast<ssize_t>(drawn.size() * sizeof(std::int32_t));
        _exit(write(ends[1], drawn.data(), static_cast<std::size_t>(size)) == size ? 0 : 1);
    }
    close(ends[1]);
    const auto size = static_cast<ssize_t>(drawn.size() * sizeof(std::int32_t));
    EXPECT_EQ(read(ends[0], drawn.data(), static_cast<std::size_t>(size)), size);
    close(ends[0]);
    waitpid(pid, nullptr, 0);
    return drawn;
}

// Seeded from the clock, each run fights its own fights: two runs a second
// apart draw differently.
TEST(RealDice, RunsInDifferentSecondsDrawDifferently) {
    const std::vector<std::int32_t> first = firstDrawsOfAFreshRun();
    // The second after the one the first run ended in, at most one second away: the first
    // run was seeded no later, even where its start slipped into the next second.
    const std::time_t firstEnded = std::time(nullptr);
    while (std::time(nullptr) <= firstEnded) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(firstDrawsOfAFreshRun(), first);
}

} // namespace
} // namespace goblins::testing
