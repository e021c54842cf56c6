// SPDX-License-Identifier: MIT
// The character sheet and the brief status.
#pragma once

#include <cstdint>

namespace goblins {

class Character;
class Console;

void printDashes(Console& out, std::int32_t count);
void printSheet(const Character& character, Console& out);
void showStatus(const Character& player, const Character& enemy, bool brief, Console& out);

} // namespace goblins
