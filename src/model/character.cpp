// SPDX-License-Identifier: MIT
// Character records: damage, experience and levelling, inventory slots, and the
// kinds of character the game makes.
#include "model/character.hpp"

#include "model/binary64.hpp"
#include "platform/seams.hpp"

#include <string>
#include <utility>

namespace goblins {

namespace {

// A stat rises on a draw of 5 or 6 out of 0..6.
bool statRises(Dice& dice) {
    return dice.draw() % 7 > 4;
}

} // namespace

Character::Character(std::string name, std::int32_t hp, std::int32_t level, std::int32_t exp,
                     std::int32_t str, std::int32_t con, std::int32_t dex)
    : maxHp_(hp), hp_(hp), level_(level), exp_(exp), str_(str), con_(con), dex_(dex), name_(std::move(name)) {
}

bool Character::takeDamage(std::int32_t amount) {
    hp_ -= amount;
    return isAlive();
}

void Character::gainExp(std::int32_t amount, Dice& dice, Console& out) {
    // amount * (1.0 - level * 0.05) in binary64, in this order, then truncated: 285 for 300 at level 1.
    const double scale = minus(1.0, times(level_, 0.05));
    const auto gained = static_cast<std::int32_t>(times(amount, scale));
    out.write("You gained " + std::to_string(gained) + "exp\n\n");
    exp_ += gained;
    while (exp_ >= expPerLevel) {
        levelUp(dice, out);
        exp_ -= expPerLevel;
    }
}

void Character::levelUp(Dice& dice, Console& out) {
    ++level_;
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
    // (draw % 10) + con * 1.2 + 1.0 in binary64, then truncated: 19 to 28 at 15.
    const std::int32_t draw = dice.draw() % 10;
    const auto gain = static_cast<std::int32_t>(plus(plus(draw, times(con_, 1.2)), 1.0));
    maxHp_ += gain;
    out.write(" * +" + std::to_string(gain) + " health\n\n");
    hp_ = maxHp_;
}

bool Character::addItem(const Item& item) {
    if (inventoryFull()) {
        return false;
    }
    ++lastItemIndex_;
    items_.at(static_cast<std::size_t>(lastItemIndex_)) = item;
    return true;
}

void Character::printItemAt(std::int32_t index, Console& out) const {
    printItem(out, itemAt(index));
}

std::unique_ptr<Character> makeStartupPlayer(const std::string& name) {
    return std::make_unique<Character>(name, 100, 1, 0, 18, 15, 18);
}

std::unique_ptr<Character> makeRespawnedPlayer(const std::string& name) {
    return std::make_unique<Character>(name, 100, 1, 0, 18, 15, 15);
}

std::unique_ptr<Character> makeFirstEnemy() {
    return makeReplacementEnemy(0);
}

std::unique_ptr<Character> makeReplacementEnemy(std::int32_t playerKills) {
    return std::make_unique<Character>("Goblin", 30 + 5 * playerKills, 3, 0, 20, 15, 13);
}

} // namespace goblins
