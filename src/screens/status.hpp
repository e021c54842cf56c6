// SPDX-License-Identifier: MIT
// The character sheet and the brief status.
#pragma once

namespace goblins {

class Character;
class Console;

void printSheet(Console& out, const Character& character);
// Both character sheets.
void showStatus(Console& out, const Character& player, const Character& enemy);
// The two health values shown between a fight's exchanges.
void showBriefStatus(Console& out, const Character& player, const Character& enemy);

} // namespace goblins
