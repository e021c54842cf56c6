// SPDX-License-Identifier: MIT
// The command table: each key's command, in one place.
#include "game/commands.hpp"

#include "combat/fight.hpp"
#include "screens/announcements.hpp"
#include "screens/inventory_listing.hpp"
#include "screens/item_dialogue.hpp"
#include "screens/menu.hpp"
#include "screens/prompts.hpp"
#include "screens/status.hpp"
#include "screens/yes_no.hpp"

#include <cstddef>
#include <iterator>
#include <optional>

namespace goblins {

namespace {

using Command = Flow (*)(const Seams&, GameState&);

// Answers for a key with no row, so commandFor always has a function to return and runCommand
// calls it without a null check.
Flow doNothing(const Seams& /*seams*/, GameState& /*state*/) {
    return Flow::carryOn;
}

Flow newLineCommand(const Seams& seams, GameState& /*state*/) {
    newLine(seams.console);
    return Flow::carryOn;
}

Flow menuCommand(const Seams& seams, GameState& state) {
    showMenu(seams.console, *state.player);
    return Flow::carryOn;
}

// A fight, then a tougher goblin in place of a fallen one.
Flow attackCommand(const Seams& seams, GameState& state) {
    Console& out = seams.console;
    if (!state.player->isAlive()) {
        reportAttackWhileDead(out);
    } else if (fight(seams, *state.player, *state.enemy) == FightEnd::enemyFell) {
        announceNewEnemy(out);
        // The new goblin's health is 30 + 5 * kills, so 3 kills give 45. The assignment destroys
        // the fallen goblin, so no reference to it may be kept past here.
        state.enemy = makeReplacementEnemy(state.player->getKills());
        showMenu(out, *state.player);
    }
    newLine(out);
    return Flow::carryOn;
}

Flow statusCommand(const Seams& seams, GameState& state) {
    showStatus(seams.console, *state.player, *state.enemy);
    newLine(seams.console);
    return Flow::carryOn;
}

Flow inventoryCommand(const Seams& seams, GameState& state) {
    showInventory(seams.console, *state.player);
    return Flow::carryOn;
}

// A full inventory is refused before anything is asked; a declined item brings the menu back.
Flow makeItem(Console& out, Character& player) {
    if (player.inventoryFull()) {
        reportInventoryFull(out);
        return Flow::carryOn;
    }
    const std::optional<OfferedItem> offered = createItem(out);
    if (!offered) {
        return Flow::carryOn;
    }
    switch (offered->keep) {
    case Answer::yes:
        player.addItem(offered->item);
        reportItemAdded(out);
        return Flow::carryOn;
    case Answer::no: showMenu(out, player); return Flow::carryOn;
    case Answer::inputEnded: return Flow::endGame;
    }
    return Flow::endGame;
}

Flow createItemCommand(const Seams& seams, GameState& state) {
    Console& out = seams.console;
    switch (offerItemCreation(out)) {
    case Answer::yes: return makeItem(out, *state.player);
    case Answer::no: return Flow::carryOn;
    case Answer::inputEnded: return Flow::endGame;
    }
    return Flow::endGame;
}

Flow quitCommand(const Seams& seams, GameState& /*state*/) {
    // Compared with no rather than yes, so that ended input quits just as a yes does.
    return confirmQuit(seams.console) == Answer::no ? Flow::carryOn : Flow::endGame;
}

// The old character, inventory and all, gives way to a fresh one of the same name.
Flow respawnCommand(const Seams& seams, GameState& state) {
    state.player = makeRespawnedPlayer(state.player->getName());
    reportRespawn(seams.console);
    return Flow::carryOn;
}

// Keys are compared exactly, so a letter needs one row for each case.
struct Binding {
    Key key;
    Command command;
};

// The compiler counts the rows: a row left out cannot leave an empty key with no command.
constexpr Binding commandTable[] = {
    {enterKey, newLineCommand}, {'?', menuCommand},       {'/', menuCommand},       {'A', attackCommand},
    {'a', attackCommand},       {'S', statusCommand},     {'s', statusCommand},     {'I', inventoryCommand},
    {'i', inventoryCommand},    {'C', createItemCommand}, {'c', createItemCommand}, {'Q', quitCommand},
    {'q', quitCommand},         {'R', respawnCommand},    {'r', respawnCommand},
};

// A key bound twice would never reach its second command.
constexpr bool eachKeyBoundOnce() {
    for (const Binding& binding : commandTable) {
        int rows = 0;
        for (const Binding& other : commandTable) {
            // The row also meets itself, so a unique key counts 1 and one bound twice counts 2.
            rows += other.key == binding.key ? 1 : 0;
        }
        if (rows != 1) {
            return false;
        }
    }
    return true;
}
static_assert(eachKeyBoundOnce(), "a key is bound to two commands");

Command commandFor(Key key) {
    for (const Binding& binding : commandTable) {
        if (binding.key == key) {
            return binding.command;
        }
    }
    return doNothing;
}

} // namespace

std::vector<Key> boundKeys() {
    std::vector<Key> keys;
    for (const Binding& binding : commandTable) {
        keys.push_back(binding.key);
    }
    return keys;
}

// The caller tests for endOfInput first: it has no row, so here it would do nothing and the game
// would carry on.
Flow runCommand(const Seams& seams, Key key, GameState& state) {
    return commandFor(key)(seams, state);
}

} // namespace goblins
