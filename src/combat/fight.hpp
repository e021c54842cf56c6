// The fight to the death and the attack command around it.
#pragma once

#include <memory>

namespace goblins {

class Character;
class Console;
class Dice;
class Pause;

// The seams a fight draws on.
struct FightSeams {
    Dice& dice;
    Console& console;
    Pause& pause;
};

// Returns false when the enemy fell, true when the player fell.
bool fight(Character& player, Character& enemy, const FightSeams& seams);
void reportDeath(const Character& player, Console& out);
// A fight, then a tougher goblin in place of a fallen one.
void attackCommand(Character& player, std::unique_ptr<Character>& enemy, const FightSeams& seams);

} // namespace goblins
