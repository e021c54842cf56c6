// SPDX-License-Identifier: MIT
// The character sheet and the brief status.
#pragma once

#include <cstdint>

namespace goblins {

class Character;
class Console;

// The brief status is the two health values shown between a fight's exchanges;
// the full one is both character sheets.
enum class StatusView { brief, full };

void printDashes(Console& out, std::int32_t count);
void printSheet(Console& out, const Character& character);
void showStatus(Console& out, const Character& player, const Character& enemy, StatusView view);

} // namespace goblins
