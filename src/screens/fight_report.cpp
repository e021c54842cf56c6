// SPDX-License-Identifier: MIT
// The fight's messages: blows, the kill, experience and levels, and the death report.
#include "screens/fight_report.hpp"

#include "console/text.hpp"
#include "model/blow.hpp"
#include "model/character.hpp"
#include "seams/seams.hpp"

#include <string>

namespace goblins {

namespace {

// The same text for a hit and a miss; the blow's own message follows on the line.
void reportRolls(Console& out, const Blow& blow) {
    // The text has no line end, so the outcome joins it on the same row: a roll of 12 against a
    // defence of 9 starts the line with "(12 vs 9 ) :: ".
    out.write("(" + std::to_string(blow.hitRoll) + " vs " + std::to_string(blow.defence) + " ) :: ");
}

} // namespace

void reportPlayerBlow(Console& out, const Blow& blow, const Character& enemy) {
    reportRolls(out, blow);
    // A damage of 0 is what marks a miss; the two rolls are shown but not compared again here.
    if (blow.damage == 0) {
        out.write("You *miss*\n");
        return;
    }
    out.write("You inflict " + std::to_string(blow.damage) + "pts damage on " +
              shownText(enemy.getName(), out.charset()) + ".\n");
}

void reportEnemyBlow(Console& out, const Blow& blow, const Character& enemy) {
    reportRolls(out, blow);
    if (blow.damage == 0) {
        out.write("He *misses*\n");
        return;
    }
    out.write(shownText(enemy.getName(), out.charset()) + " inflicts " + std::to_string(blow.damage) +
              "pts damage on you.\n");
}

void reportKill(Console& out, const ExpAward& award) {
    // This line comes before the award, because reportExpAward prints the experience and then the
    // levels it brought.
    out.write("You killed him!\n");
    reportExpAward(out, award);
}

void reportExpAward(Console& out, const ExpAward& award) {
    // The second line end leaves a blank row. A level's heading starts with another, so two blank
    // rows stand between the experience and the first level.
    out.write("You gained " + std::to_string(award.gained) + "exp\n\n");
    // Levels are announced in the order the award lists them; an empty list prints nothing more.
    for (const LevelUp& levelUp : award.levelUps) {
        reportLevelUp(out, levelUp);
    }
}

void reportLevelUp(Console& out, const LevelUp& levelUp) {
    out.write("\n-=You have gained a level=-\n");
    // The three flags are independent: a level that raised none of them still shows its heading
    // and the health gained.
    if (levelUp.strRose) {
        out.write(" * +1 str\n");
    }
    if (levelUp.conRose) {
        out.write(" * +1 con\n");
    }
    if (levelUp.dexRose) {
        out.write(" * +1 dex\n");
    }
    out.write(" * +" + std::to_string(levelUp.healthGain) + " health\n\n");
}

void reportDeath(Console& out, const Character& player) {
    out.write("You have died at level " + std::to_string(player.getLevel()) + "\n");
    out.write("Exp: " + std::to_string(player.getExp()) + "\n");
    out.write("Kills: " + std::to_string(player.getKills()) + "\n");
    out.write("\n");
}

} // namespace goblins
