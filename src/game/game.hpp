// SPDX-License-Identifier: MIT
// The game from the name prompt to the goodbye: start-up and the command loop.
#pragma once

#include "game/game_state.hpp"
#include "seams/seams.hpp"

namespace goblins {

// Asks the name, makes the characters, greets the player and shows the menu.
GameState startGame(const Seams& seams);
// Reads and carries out commands until a confirmed quit or the end of input.
void runCommandLoop(const Seams& seams, GameState& state);
// The whole game; returns the exit status.
int playGame(const Seams& seams);

} // namespace goblins
