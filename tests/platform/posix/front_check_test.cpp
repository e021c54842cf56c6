// SPDX-License-Identifier: MIT
// How often a game continued in the background looks whether it is in front again,
// which bounds how long the redraw after `fg` lags: counted by checks, not timed.
#include "platform/posix/terminal.hpp"

#include <gtest/gtest.h>

namespace goblins::testing {
namespace {

// The checks a wait of this long makes, each as long as the terminal lets it be.
int checksIn(int waitMs) {
    int checks = 0;
    for (int left = waitMs; left > 0; left -= frontCheckTimeout(left)) {
        ++checks;
    }
    return checks;
}

TEST(FrontCheck, AGameInTheBackgroundLooksTenTimesASecond) {
    EXPECT_EQ(frontCheckTimeout(-1), 100);
    EXPECT_EQ(checksIn(1000), 10);
    // A shorter wait is not drawn out.
    EXPECT_EQ(frontCheckTimeout(30), 30);
    EXPECT_EQ(frontCheckTimeout(0), 0);
}

} // namespace
} // namespace goblins::testing
