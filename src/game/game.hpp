// Start-up and the command loop: the game from the name prompt to the goodbye.
#pragma once

#include "console/console.hpp"
#include "console/input.hpp"
#include "model/character.hpp"

#include <memory>
#include <string>

namespace goblins {

class Dice;
class Pause;

struct Seams {
    Console& console;
    Dice& dice;
    Pause& pause;
};

// Everything the commands act on, from start-up to exit.
struct GameState {
    std::string playerName;
    std::unique_ptr<Character> player;
    std::unique_ptr<Character> enemy;
};

// Asks the name, makes the characters, greets the player and shows the menu.
GameState startGame(const Seams& seams);
// Carries out the command bound to one key.
Flow runCommand(Key key, GameState& state, const Seams& seams);
// Reads and carries out commands until a confirmed quit or the end of input.
void runCommandLoop(GameState& state, const Seams& seams);
// The whole game; returns the exit status.
int playGame(const Seams& seams);

} // namespace goblins
