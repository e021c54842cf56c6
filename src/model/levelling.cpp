// Experience from kills and the level-ups it brings.
#include "model/character.hpp"

#include "console/console.hpp"
#include "model/dice.hpp"

#include <string>

namespace goblins {

namespace {

// A stat rises on a draw of 5 or 6 out of 0..6.
bool statRises(Dice& dice) {
    return dice.draw() % 7 > 4;
}

} // namespace

void Character::gainExp(std::int32_t amount, Dice& dice, Console& out) {
    // Plain doubles, evaluated in this order, then truncated: 285 at level 1.
    const double scale = 1.0 - level_ * 0.05;
    const auto gained = static_cast<std::int32_t>(amount * scale);
    out.write("You gained " + std::to_string(gained) + "exp\n\n");
    exp_ += gained;
    while (exp_ >= expPerLevel) {
        levelUp(dice, out);
        exp_ -= expPerLevel;
    }
}

void Character::levelUp(Dice& dice, Console& out) {
    ++level_;
    hp_ = maxHp_;
    out.write("\n-=You have gained a level=-\n");
    if (statRises(dice)) {
        ++str_;
        out.write(" * +1 str\n");
    }
    if (statRises(dice)) {
        ++con_;
        out.write(" * +1 con\n");
    }
    if (statRises(dice)) {
        ++dex_;
        out.write(" * +1 dex\n");
    }
    const auto gain = static_cast<std::int32_t>((dice.draw() % 10) + con_ * 1.2 + 1.0);
    maxHp_ += gain;
    out.write(" * +" + std::to_string(gain) + " health\n\n");
    hp_ = maxHp_;
}

} // namespace goblins
