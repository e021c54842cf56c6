// SPDX-License-Identifier: MIT
// The attack and defence rolls that decide each blow of a fight.
#pragma once

#include <cstdint>

namespace goblins {

class Character;
class Console;
class Dice;

std::int32_t defenceRoll(const Character& defender, Dice& dice);
// Writes the comparison "(roll vs defence ) :: " and returns the damage, 0 for a miss.
std::int32_t attackRoll(const Character& attacker, std::int32_t defence, Dice& dice, Console& out);

} // namespace goblins
