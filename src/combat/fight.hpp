// SPDX-License-Identifier: MIT
// The fight to the death between the player and the goblin.
#pragma once

#include "platform/seams.hpp"

namespace goblins {

class Character;

// Returns false when the enemy fell, true when the player fell.
bool fight(Character& player, Character& enemy, const Seams& seams);
void reportDeath(const Character& player, Console& out);

} // namespace goblins
