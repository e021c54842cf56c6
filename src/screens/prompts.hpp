// SPDX-License-Identifier: MIT
// The game's questions: the player's name, quitting, and making an item.
#pragma once

#include "screens/yes_no.hpp"

#include <string>

namespace goblins {

class Console;

// Asks the player's name and reads it.
void askName(Console& out, std::string& name);
// Asks whether to quit and answers the player's Y or N.
Answer confirmQuit(Console& out);
// Asks whether to make an item; a no is answered here.
Answer offerItemCreation(Console& out);

} // namespace goblins
