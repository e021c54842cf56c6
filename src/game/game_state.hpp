// SPDX-License-Identifier: MIT
// What the commands act on, from start-up to exit.
#pragma once

#include "model/character.hpp"

#include <memory>

namespace goblins {

// The name typed at start-up is the player's own, kept through every respawn.
struct GameState {
    std::unique_ptr<Character> player;
    std::unique_ptr<Character> enemy;
};

} // namespace goblins
