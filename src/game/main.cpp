// SPDX-License-Identifier: MIT
// The program's entry: wires the platform's console, dice and pause into the game.
#include "game/game.hpp"
#include "platform/platform.hpp"

int main() {
    const goblins::Platform platform = goblins::openPlatform();
    return goblins::playGame(platform.seams());
}
