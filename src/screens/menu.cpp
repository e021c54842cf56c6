// SPDX-License-Identifier: MIT
// The menu for a living player and for a dead one.
#include "screens/menu.hpp"

#include "model/character.hpp"
#include "seams/seams.hpp"

namespace goblins {

void showMenu(Console& out, const Character& player) {
    if (player.isAlive()) {
        out.write("A) Attack\n");
        out.write("S) Status\n");
        out.write("I) Inventory\n");
        out.write("C) Create item\n");
        out.write("?) this menu\n");
        out.write("Q) Quit\n\n");
        return;
    }
    out.write("You are daed\n");
    out.write("------------\n");
    out.write("R) Respawn\n");
    out.write("Q) Quit\n\n");
}

} // namespace goblins
