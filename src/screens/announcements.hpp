// SPDX-License-Identifier: MIT
// What the game announces around its commands: the banner, the arrival of a
// goblin, a respawn, and the blank lines that space them.
#pragma once

namespace goblins {

class Console;

void showBanner(Console& out);

void reportAttackWhileDead(Console& out);
void announceNewEnemy(Console& out);
void reportRespawn(Console& out);

void newLine(Console& out);

} // namespace goblins
