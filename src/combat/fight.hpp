// SPDX-License-Identifier: MIT
// The fight to the death between the player and the goblin.
#pragma once

#include "seams/seams.hpp"

namespace goblins {

class Character;

// How a fight ended: exactly one side is down.
enum class FightEnd { enemyFell, playerFell };

// Exchanges blows until one side falls. Both must be standing: the attack command
// turns a dead player away, and a fallen goblin is always replaced.
FightEnd fight(const Seams& seams, Character& player, Character& enemy);

} // namespace goblins
