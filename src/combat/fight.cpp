// SPDX-License-Identifier: MIT
// Exchanges of blows until one side is dead, with a pause between exchanges.
#include "combat/fight.hpp"

#include "combat/rolls.hpp"
#include "model/character.hpp"
#include "screens/status.hpp"

#include <string>

namespace goblins {

namespace {

constexpr std::int32_t pauseBetweenExchangesMs = 1000;
constexpr std::int32_t expPerEnemyLevel = 100;

} // namespace

bool fight(Character& player, Character& enemy, const Seams& seams) {
    Console& out = seams.console;
    if (!enemy.isAlive()) {
        out.write("You attack the corpse... just in case\n");
    }
    while (enemy.isAlive() || player.isAlive()) {
        std::int32_t damage = attackRoll(player, defenceRoll(enemy, seams.dice), seams.dice, out);
        if (damage == 0) {
            out.write("You *miss*\n");
        } else {
            out.write("You inflict " + std::to_string(damage) + "pts damage on " + enemy.getName() + ".\n");
            if (!enemy.takeDamage(damage)) {
                // Only a blow that ends a living enemy earns the kill.
                if (enemy.getHp() + damage > 0) {
                    out.write("You killed him!\n");
                    player.gainExp(expPerEnemyLevel * enemy.getLevel(), seams.dice, out);
                    player.addKill();
                }
                return false;
            }
        }

        damage = attackRoll(enemy, defenceRoll(player, seams.dice), seams.dice, out);
        if (damage == 0) {
            out.write("He *misses*\n");
        } else {
            out.write(enemy.getName() + " inflicts " + std::to_string(damage) + "pts damage on you.\n");
            if (!player.takeDamage(damage)) {
                reportDeath(player, out);
                return true;
            }
        }

        showStatus(player, enemy, true, out);
        // The exchange must be on the screen for the whole pause.
        out.flush();
        seams.pause.sleepFor(pauseBetweenExchangesMs);
        out.write("\n");
    }
    return true;
}

void reportDeath(const Character& player, Console& out) {
    out.write("You have died at level " + std::to_string(player.getLevel()) + "\n");
    out.write("Exp: " + std::to_string(player.getExp()) + "\n");
    out.write("Kills: " + std::to_string(player.getKills()) + "\n");
    out.write("\n");
}

} // namespace goblins
