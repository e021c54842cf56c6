// The real console, dice and pause of the platform the game runs on.
#pragma once

#include "combat/pause.hpp"
#include "console/console.hpp"
#include "model/dice.hpp"

#include <memory>

namespace goblins {

struct Platform {
    std::unique_ptr<Console> console;
    std::unique_ptr<Dice> dice;
    std::unique_ptr<Pause> pause;
};

// Seeds the dice from the clock and takes over the console until destroyed.
Platform openPlatform();

} // namespace goblins
