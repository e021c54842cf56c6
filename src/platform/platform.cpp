// SPDX-License-Identifier: MIT
// The parts every platform shares: clock-seeded dice, and the assembly of the seams.
#include "platform/platform.hpp"

#include <ctime>
#include <random>

namespace goblins {

namespace {

class ClockSeededDice final : public Dice {
public:
    explicit ClockSeededDice(std::time_t seconds) : generator_(static_cast<std::uint32_t>(seconds)) {}
    // 0 to 2^31 - 1: the whole non-negative range of a 32-bit int.
    std::int32_t draw() override { return static_cast<std::int32_t>(generator_() >> 1U); }

private:
    std::mt19937 generator_;
};

} // namespace

Platform openPlatform() {
    Platform platform;
    platform.dice = std::make_unique<ClockSeededDice>(std::time(nullptr));
    platform.pause = openPause();
    platform.console = openConsole();
    return platform;
}

} // namespace goblins
