// SPDX-License-Identifier: MIT
// What the game says around its commands: the start-up, the arrival of a goblin,
// a respawn, quitting, and the blank lines that space them.
#pragma once

#include "screens/input.hpp"

#include <string>

namespace goblins {

class Console;

// Asks the player's name and reads it.
void askName(Console& out, std::string& name);
void showBanner(Console& out);

void reportAttackWhileDead(Console& out);
void announceNewEnemy(Console& out);
void reportRespawn(Console& out);

// Asks whether to quit and answers the player's Y or N.
Answer confirmQuit(Console& out);
// Asks whether to make an item; a no is answered here.
Answer offerItemCreation(Console& out);

void newLine(Console& out);

} // namespace goblins
