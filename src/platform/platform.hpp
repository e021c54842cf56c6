// SPDX-License-Identifier: MIT
// The real console, dice and pause of the platform the game runs on.
#pragma once

#include "platform/seams.hpp"

#include <memory>

namespace goblins {

struct Platform {
    std::unique_ptr<Console> console;
    std::unique_ptr<Dice> dice;
    std::unique_ptr<Pause> pause;

    Seams seams() const { return Seams{*console, *dice, *pause}; }
};

// Dice seeded from the clock, and the platform's console and pause. The
// console takes over the terminal until it is destroyed.
Platform openPlatform();

// Each platform's own parts, one file per platform.
std::unique_ptr<Console> openConsole();
std::unique_ptr<Pause> openPause();

} // namespace goblins
