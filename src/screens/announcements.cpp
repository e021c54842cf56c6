// SPDX-License-Identifier: MIT
// The game's own lines around its commands.
#include "screens/announcements.hpp"

#include "seams/seams.hpp"

namespace goblins {

void askName(Console& out, std::string& name) {
    out.write("What's your name: ");
    out.readLine(name);
}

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

Answer confirmQuit(Console& out) {
    out.write("Are you sure you wish to quit?\n");
    const Answer answer = askYesNo(out);
    switch (answer) {
    case Answer::yes: out.write("\nGoodbye\n"); break;
    case Answer::no:
        out.write("\nOk, stay then\n");
        out.write("\n");
        break;
    case Answer::inputEnded: break;
    }
    return answer;
}

Answer offerItemCreation(Console& out) {
    out.write("\nAdd item to inventory?:\n\n");
    const Answer answer = askYesNo(out);
    if (answer == Answer::no) {
        out.write("\nItem Creation Cancelled\n");
    }
    return answer;
}

void newLine(Console& out) {
    out.write("\n");
}

} // namespace goblins
