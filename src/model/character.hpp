// SPDX-License-Identifier: MIT
// One combatant, player or goblin: its values, damage, levelling and inventory slots.
#pragma once

#include "model/item.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace goblins {

class Dice;

// What one level-up brought: which stats rose by one, and the rise in maximum health.
struct LevelUp {
    bool strRose = false;
    bool conRose = false;
    bool dexRose = false;
    std::int32_t healthGain = 0;
};

// What an award of experience brought: the experience gained and each level it made, in order.
struct ExpAward {
    std::int32_t gained = 0;
    std::vector<LevelUp> levelUps;
};

class Character {
public:
    static constexpr std::int32_t inventoryCapacity = 100;
    // Experience that makes a level; also the base of the sheet's TNL line.
    static constexpr std::int32_t expPerLevel = 500;

    Character(std::string name, std::int32_t hp, std::int32_t level, std::int32_t exp, std::int32_t str,
              std::int32_t con, std::int32_t dex);

    bool isAlive() const { return hp_ > 0; }
    // Returns whether the character survives the blow.
    bool takeDamage(std::int32_t amount);
    void addKill() { ++kills_; }
    std::string getName() const { return name_; }

    std::int32_t getMaxHp() const { return maxHp_; }
    std::int32_t getHp() const { return hp_; }
    std::int32_t getLevel() const { return level_; }
    std::int32_t getExp() const { return exp_; }
    std::int32_t getStr() const { return str_; }
    std::int32_t getCon() const { return con_; }
    std::int32_t getDex() const { return dex_; }
    std::int32_t getKills() const { return kills_; }

    // Experience and levelling; both return what they award, for the screens to say.
    ExpAward gainExp(std::int32_t amount, Dice& dice);
    LevelUp levelUp(Dice& dice);

    // Inventory: slots are filled from the front. Returns false, storing
    // nothing, when all the slots are taken.
    bool addItem(const Item& item);
    bool inventoryFull() const { return itemCount() >= inventoryCapacity; }
    std::int32_t itemCount() const { return lastItemIndex_ + 1; }
    const Item& itemAt(std::int32_t index) const { return items_.at(static_cast<std::size_t>(index)); }

private:
    std::int32_t maxHp_;
    std::int32_t hp_;
    std::int32_t level_;
    std::int32_t exp_;
    std::int32_t str_;
    std::int32_t con_;
    std::int32_t dex_;
    std::int32_t kills_ = 0;
    std::int32_t lastItemIndex_ = -1;
    std::string name_;
    std::array<Item, inventoryCapacity> items_{};
};

// The kinds of character the game makes.
std::unique_ptr<Character> makeStartupPlayer(const std::string& name);
std::unique_ptr<Character> makeRespawnedPlayer(const std::string& name);
std::unique_ptr<Character> makeFirstEnemy();
// Each kill to the player's credit makes the next goblin tougher.
std::unique_ptr<Character> makeReplacementEnemy(std::int32_t playerKills);

} // namespace goblins
