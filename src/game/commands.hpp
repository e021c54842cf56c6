// SPDX-License-Identifier: MIT
// The commands bound to keys.
#pragma once

#include "game/game_state.hpp"
#include "seams/seams.hpp"

#include <vector>

namespace goblins {

// Whether the game goes on after a command.
enum class Flow { carryOn, endGame };

// Every key bound to a command, in the command table's order. The menu, --help and the
// manual page name these keys, and the tests hold each of them to this list.
std::vector<Key> boundKeys();

// Carries out the command bound to one key; keys bound to nothing do nothing.
Flow runCommand(const Seams& seams, Key key, GameState& state);

} // namespace goblins
