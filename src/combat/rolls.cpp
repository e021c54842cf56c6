// SPDX-License-Identifier: MIT
// Rolls drawn from dexterity, damage from strength.
#include "combat/rolls.hpp"

#include "model/binary64.hpp"
#include "model/character.hpp"
#include "seams/seams.hpp"

namespace goblins {

std::int32_t defenceRoll(const Character& defender, Dice& dice) {
    const std::int32_t dex = defender.getDex();
    const std::int32_t remainder = dice.draw() % dex;
    // remainder + dex * 0.2 in binary64, then truncated: dexterity 13 adds 2.6, so 2 to 14.
    return static_cast<std::int32_t>(plus(remainder, times(dex, 0.2)));
}

Blow attackRoll(const Character& attacker, std::int32_t defence, Dice& dice) {
    Blow blow;
    blow.hitRoll = dice.draw() % attacker.getDex();
    blow.defence = defence;
    if (blow.hitRoll < defence) {
        return blow;
    }
    // The constant 1.0 makes every hit do at least 1 damage.
    const std::int32_t draw = dice.draw() % 20;
    blow.damage = static_cast<std::int32_t>(plus(plus(draw, times(attacker.getStr(), 0.5)), 1.0));
    return blow;
}

} // namespace goblins
