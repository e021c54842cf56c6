// SPDX-License-Identifier: MIT
// What a fight shows: each blow, the kill, the experience and levels it brings, the death.
#pragma once

namespace goblins {

class Character;
class Console;
struct Blow;
struct ExpAward;
struct LevelUp;

// The comparison of the rolls, then the blow's outcome, on one line.
void reportPlayerBlow(Console& out, const Blow& blow, const Character& enemy);
void reportEnemyBlow(Console& out, const Blow& blow, const Character& enemy);

void reportKill(Console& out, const ExpAward& award);
void reportExpAward(Console& out, const ExpAward& award);
void reportLevelUp(Console& out, const LevelUp& levelUp);
void reportDeath(Console& out, const Character& player);

} // namespace goblins
