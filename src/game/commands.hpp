// SPDX-License-Identifier: MIT
// The game state and the commands bound to keys.
#pragma once

#include "model/character.hpp"
#include "seams/seams.hpp"

#include <memory>
#include <string>
#include <vector>

namespace goblins {

// Everything the commands act on, from start-up to exit.
struct GameState {
    std::string playerName;
    std::unique_ptr<Character> player;
    std::unique_ptr<Character> enemy;
};

// Whether the game goes on after a command.
enum class Flow { carryOn, endGame };

// Every key bound to a command, in the command table's order. The menu, --help and the
// manual page name these keys, and the tests hold each of them to this list.
std::vector<Key> boundKeys();

// Carries out the command bound to one key; keys bound to nothing do nothing.
Flow runCommand(const Seams& seams, Key key, GameState& state);

} // namespace goblins
