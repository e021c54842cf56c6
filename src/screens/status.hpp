// SPDX-License-Identifier: MIT
// The character sheet and the brief status.
#pragma once

#include <cstdint>
#include <string_view>

namespace goblins {

class Character;
class Console;

// Characters of UTF-8 text: "Zoë" has three.
std::int32_t countCharacters(std::string_view text);

void printDashes(Console& out, std::int32_t count);
void printSheet(const Character& character, Console& out);
void showStatus(const Character& player, const Character& enemy, bool brief, Console& out);

} // namespace goblins
