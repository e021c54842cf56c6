// SPDX-License-Identifier: MIT
// Character records: damage, experience and levelling, inventory slots, and the
// kinds of character the game makes.
#include "model/character.hpp"

#include "model/binary64.hpp"
#include "seams/seams.hpp"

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

ExpAward Character::gainExp(std::int32_t amount, Dice& dice) {
    // amount * (1.0 - level * 0.05) in binary64, in this order, then truncated: 285 for 300 at level 1.
    const double scale = minus(1.0, times(level_, 0.05));
    ExpAward award;
    award.gained = static_cast<std::int32_t>(times(amount, scale));
    exp_ += award.gained;
    while (exp_ >= expPerLevel) {
        award.levelUps.push_back(levelUp(dice));
        exp_ -= expPerLevel;
    }
    return award;
}

LevelUp Character::levelUp(Dice& dice) {
    ++level_;
    LevelUp rise;
    rise.strRose = statRises(dice);
    str_ += rise.strRose ? 1 : 0;
    rise.conRose = statRises(dice);
    con_ += rise.conRose ? 1 : 0;
    rise.dexRose = statRises(dice);
    dex_ += rise.dexRose ? 1 : 0;
    // (draw % 10) + con * 1.2 + 1.0 in binary64, then truncated: 19 to 28 at 15.
    const std::int32_t draw = dice.draw() % 10;
    rise.healthGain = static_cast<std::int32_t>(plus(plus(draw, times(con_, 1.2)), 1.0));
    maxHp_ += rise.healthGain;
    hp_ = maxHp_;
    return rise;
}

bool Character::addItem(const Item& item) {
    if (inventoryFull()) {
        return false;
    }
    ++lastItemIndex_;
    items_.at(static_cast<std::size_t>(lastItemIndex_)) = item;
    return true;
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
