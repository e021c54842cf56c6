// The command table and the loop that reads one key at a time.
#include "game/game.hpp"

#include "combat/fight.hpp"
#include "console/console.hpp"
#include "console/input.hpp"
#include "console/item_dialogue.hpp"
#include "console/status.hpp"
#include "game/menu.hpp"
#include "model/inventory.hpp"

#include <array>

namespace goblins {

namespace {

using Action = Flow (*)(GameState&, const Seams&);

Flow doNothing(GameState& /*state*/, const Seams& /*seams*/) {
    return Flow::carryOn;
}

Flow newLine(GameState& /*state*/, const Seams& seams) {
    seams.console.write("\n");
    return Flow::carryOn;
}

Flow menu(GameState& state, const Seams& seams) {
    showMenu(*state.player, seams.console);
    return Flow::carryOn;
}

Flow attack(GameState& state, const Seams& seams) {
    attackCommand(*state.player, state.enemy, FightSeams{seams.dice, seams.console, seams.pause});
    return Flow::carryOn;
}

Flow status(GameState& state, const Seams& seams) {
    statusCommand(*state.player, *state.enemy, seams.console);
    return Flow::carryOn;
}

Flow inventory(GameState& state, const Seams& seams) {
    inventoryCommand(*state.player, seams.console);
    return Flow::carryOn;
}

Flow createItem(GameState& state, const Seams& seams) {
    return createItemCommand(*state.player, seams.console);
}

Flow quit(GameState& /*state*/, const Seams& seams) {
    Console& out = seams.console;
    out.write("Are you sure you wish to quit?\n");
    const auto sure = askYesNo(out);
    if (!sure) {
        return Flow::endGame;
    }
    if (*sure) {
        out.write("\nGoodbye\n");
        return Flow::endGame;
    }
    out.write("\nOk, stay then\n");
    out.write("\n");
    return Flow::carryOn;
}

Flow respawn(GameState& state, const Seams& seams) {
    // The old character, inventory and all, is gone before the new one is made.
    state.player.reset();
    state.player = makeRespawnedPlayer(state.playerName);
    seams.console.write("You have respawned with full life and empty exp.\n");
    seams.console.write("\n");
    return Flow::carryOn;
}

struct Binding {
    Key key;
    Action action;
};

constexpr std::array<Binding, 15> commandTable{{
    {enterKey, newLine},
    {'?', menu},
    {'/', menu},
    {'A', attack},
    {'a', attack},
    {'S', status},
    {'s', status},
    {'I', inventory},
    {'i', inventory},
    {'C', createItem},
    {'c', createItem},
    {'Q', quit},
    {'q', quit},
    {'R', respawn},
    {'r', respawn},
}};

Action commandFor(Key key) {
    for (const Binding& binding : commandTable) {
        if (binding.key == key) {
            return binding.action;
        }
    }
    return doNothing;
}

} // namespace

GameState startGame(const Seams& seams) {
    Console& out = seams.console;
    GameState state;
    out.write("What's your name: ");
    out.readLine(state.playerName);
    state.player = makeStartupPlayer(state.playerName);
    state.enemy = makeFirstEnemy();
    out.write("\n*****************************************\n");
    out.write("*    Welcome to the text based game     *\n");
    out.write("*****************************************\n");
    showMenu(*state.player, out);
    return state;
}

Flow runCommand(Key key, GameState& state, const Seams& seams) {
    return commandFor(key)(state, seams);
}

void runCommandLoop(GameState& state, const Seams& seams) {
    for (;;) {
        const Key key = seams.console.readKey();
        if (key == endOfInput || runCommand(key, state, seams) == Flow::endGame) {
            return;
        }
    }
}

int playGame(const Seams& seams) {
    GameState state = startGame(seams);
    runCommandLoop(state, seams);
    seams.console.flush();
    return 0;
}

} // namespace goblins
