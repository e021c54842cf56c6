// SPDX-License-Identifier: MIT
// The command table: each key's command, in one place.
#include "game/commands.hpp"

#include "combat/fight.hpp"
#include "screens/input.hpp"
#include "screens/inventory_listing.hpp"
#include "screens/item_dialogue.hpp"
#include "screens/menu.hpp"
#include "screens/status.hpp"

#include <array>

namespace goblins {

namespace {

using Command = Flow (*)(GameState&, const Seams&);

Flow doNothing(GameState& /*state*/, const Seams& /*seams*/) {
    return Flow::carryOn;
}

Flow newLine(GameState& /*state*/, const Seams& seams) {
    seams.console.write("\n");
    return Flow::carryOn;
}

Flow menuCommand(GameState& state, const Seams& seams) {
    showMenu(*state.player, seams.console);
    return Flow::carryOn;
}

// A fight, then a tougher goblin in place of a fallen one.
Flow attackCommand(GameState& state, const Seams& seams) {
    Console& out = seams.console;
    if (!state.player->isAlive()) {
        out.write("\nYou are dead... press z to respawn or ? for the menu\n");
    } else if (!fight(*state.player, *state.enemy, seams)) {
        out.write("\n***A new enemy arrives***\n");
        state.enemy = makeReplacementEnemy(state.player->getKills());
        showMenu(*state.player, out);
    }
    out.write("\n");
    return Flow::carryOn;
}

Flow statusCommand(GameState& state, const Seams& seams) {
    showStatus(*state.player, *state.enemy, false, seams.console);
    seams.console.write("\n");
    return Flow::carryOn;
}

Flow inventoryCommand(GameState& state, const Seams& seams) {
    showInventory(*state.player, seams.console);
    return Flow::carryOn;
}

Flow createItemCommand(GameState& state, const Seams& seams) {
    Console& out = seams.console;
    out.write("\nAdd item to inventory?:\n\n");
    switch (askYesNo(out)) {
    case Answer::yes: return createItem(*state.player, out) ? Flow::carryOn : Flow::endGame;
    case Answer::no: out.write("\nItem Creation Cancelled\n"); return Flow::carryOn;
    case Answer::inputEnded: return Flow::endGame;
    }
    return Flow::endGame;
}

Flow quitCommand(GameState& /*state*/, const Seams& seams) {
    Console& out = seams.console;
    out.write("Are you sure you wish to quit?\n");
    switch (askYesNo(out)) {
    case Answer::yes: out.write("\nGoodbye\n"); return Flow::endGame;
    case Answer::no:
        out.write("\nOk, stay then\n");
        out.write("\n");
        return Flow::carryOn;
    case Answer::inputEnded: return Flow::endGame;
    }
    return Flow::endGame;
}

// The old character, inventory and all, gives way to a fresh one.
Flow respawnCommand(GameState& state, const Seams& seams) {
    state.player = makeRespawnedPlayer(state.playerName);
    seams.console.write("You have respawned with full life and empty exp.\n");
    seams.console.write("\n");
    return Flow::carryOn;
}

struct Binding {
    Key key;
    Command command;
};

constexpr std::array<Binding, 15> commandTable{{
    {enterKey, newLine},
    {'?', menuCommand},
    {'/', menuCommand},
    {'A', attackCommand},
    {'a', attackCommand},
    {'S', statusCommand},
    {'s', statusCommand},
    {'I', inventoryCommand},
    {'i', inventoryCommand},
    {'C', createItemCommand},
    {'c', createItemCommand},
    {'Q', quitCommand},
    {'q', quitCommand},
    {'R', respawnCommand},
    {'r', respawnCommand},
}};

Command commandFor(Key key) {
    for (const Binding& binding : commandTable) {
        if (binding.key == key) {
            return binding.command;
        }
    }
    return doNothing;
}

} // namespace

Flow runCommand(Key key, GameState& state, const Seams& seams) {
    return commandFor(key)(state, seams);
}

} // namespace goblins
