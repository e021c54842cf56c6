// Character records, damage and the kinds of character the game makes.
#include "model/character.hpp"

#include <utility>

namespace goblins {

Character::Character(std::string name, std::int32_t hp, std::int32_t level, std::int32_t exp,
                     std::int32_t str, std::int32_t con, std::int32_t dex)
    : maxHp_(hp), hp_(hp), level_(level), exp_(exp), str_(str), con_(con), dex_(dex), name_(std::move(name)) {
}

bool Character::takeDamage(std::int32_t amount) {
    hp_ -= amount;
    return isAlive();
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
