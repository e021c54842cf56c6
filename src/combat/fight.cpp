// SPDX-License-Identifier: MIT
// Exchanges of blows until one side is dead, with a pause between exchanges.
#include "combat/fight.hpp"

#include "combat/rolls.hpp"
#include "model/character.hpp"
#include "screens/announcements.hpp"
#include "screens/fight_report.hpp"
#include "screens/status.hpp"

namespace goblins {

namespace {

constexpr std::int32_t pauseBetweenExchangesMs = 1000;
constexpr std::int32_t expPerEnemyLevel = 100;

// The defender's defence roll first, then the attacker's roll; a hit's damage is taken at once.
Blow strike(const Character& attacker, Character& defender, Dice& dice) {
    const Blow blow = attackRoll(attacker, defenceRoll(defender, dice), dice);
    defender.takeDamage(blow.damage);
    return blow;
}

} // namespace

FightEnd fight(const Seams& seams, Character& player, Character& enemy) {
    Console& out = seams.console;
    for (;;) {
        reportPlayerBlow(out, strike(player, enemy, seams.dice), enemy);
        if (!enemy.isAlive()) {
            reportKill(out, player.gainExp(expPerEnemyLevel * enemy.getLevel(), seams.dice));
            player.addKill();
            return FightEnd::enemyFell;
        }

        reportEnemyBlow(out, strike(enemy, player, seams.dice), enemy);
        if (!player.isAlive()) {
            reportDeath(out, player);
            return FightEnd::playerFell;
        }

        showBriefStatus(out, player, enemy);
        // The exchange must be on the screen for the whole pause.
        out.flush();
        seams.pause.sleepFor(pauseBetweenExchangesMs);
        newLine(out);
    }
}

} // namespace goblins
