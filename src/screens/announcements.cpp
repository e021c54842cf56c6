// SPDX-License-Identifier: MIT
// The game's own announcements around its commands.
#include "screens/announcements.hpp"

#include "seams/seams.hpp"

namespace goblins {

// Each function writes one fixed text to the console and keeps no state. When to announce
// something is the caller's decision, and the text is buffered until the console is flushed or a
// read that can wait flushes it.
void showBanner(Console& out) {
    out.write("\n*****************************************\n");
    out.write("*    Welcome to the text based game     *\n");
    out.write("*****************************************\n");
}

void reportAttackWhileDead(Console& out) {
    out.write("\nYou are dead... press z to respawn or ? for the menu\n");
}

void announceNewEnemy(Console& out) {
    out.write("\n***A new enemy arrives***\n");
}

void reportRespawn(Console& out) {
    out.write("You have respawned with full life and empty exp.\n");
    out.write("\n");
}

void newLine(Console& out) {
    out.write("\n");
}

} // namespace goblins
