// SPDX-License-Identifier: MIT
// Start-up, and the loop that reads one key at a time.
#include "game/game.hpp"

#include "game/commands.hpp"
#include "model/character.hpp"
#include "screens/announcements.hpp"
#include "screens/menu.hpp"
#include "screens/prompts.hpp"

#include <string>

namespace goblins {

// Runs a game from set-up to exit status. playGame gets the state from startGame, which fills in
// both characters before any command can use them, and lends it to runCommandLoop, where each
// key's command may change it.
GameState startGame(const Seams& seams) {
    Console& out = seams.console;
    GameState state;
    std::string name;
    askName(out, name);
    state.player = makeStartupPlayer(name);
    state.enemy = makeFirstEnemy();
    showBanner(out);
    showMenu(out, *state.player);
    return state;
}

void runCommandLoop(const Seams& seams, GameState& state) {
    for (;;) {
        const Key key = seams.console.readKey();
        // The end of input is tested first, so it is never passed on as a command.
        if (key == endOfInput || runCommand(seams, key, state) == Flow::endGame) {
            return;
        }
    }
}

int playGame(const Seams& seams) {
    GameState state = startGame(seams);
    runCommandLoop(seams, state);
    seams.console.flush();
    return 0;
}

} // namespace goblins
