// SPDX-License-Identifier: MIT
// The attack and defence rolls that decide each blow of a fight.
#pragma once

#include "model/blow.hpp"

#include <cstdint>

namespace goblins {

class Character;
class Dice;

std::int32_t defenceRoll(const Character& defender, Dice& dice);
// The attacker's hit roll against the given defence, and the damage it does, 0 for a miss.
Blow attackRoll(const Character& attacker, std::int32_t defence, Dice& dice);

} // namespace goblins
