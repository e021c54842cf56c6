// The program's entry: wires the platform's console, dice and pause into the game.
#include "console/platform.hpp"
#include "game/game.hpp"

int main() {
    const goblins::Platform platform = goblins::openPlatform();
    return goblins::playGame(goblins::Seams{*platform.console, *platform.dice, *platform.pause});
}
