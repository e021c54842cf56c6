// SPDX-License-Identifier: MIT
// Status screens: the full sheet of a character and the two-line brief status.
#include "screens/status.hpp"

#include "console/text.hpp"
#include "model/character.hpp"
#include "screens/underline.hpp"
#include "seams/seams.hpp"

#include <string>

namespace goblins {

void printSheet(Console& out, const Character& character) {
    const std::string name = character.getName();
    out.write(shownText(name, out.charset()) + "\n");
    underlineName(out, name);
    out.write("\n");
    out.write(" level: " + std::to_string(character.getLevel()) + "\n");
    out.write(" TNL: " + std::to_string(Character::expPerLevel - character.getExp()) + "\n");
    out.write(" Hp: " + std::to_string(character.getHp()) + "/" + std::to_string(character.getMaxHp()) +
              "hp\n");
    out.write(" Str: " + std::to_string(character.getStr()) + "\n");
    out.write(" Dex: " + std::to_string(character.getDex()) + "\n");
    out.write(" Con: " + std::to_string(character.getCon()) + "\n");
}

void showBriefStatus(Console& out, const Character& player, const Character& enemy) {
    out.write("You: " + std::to_string(player.getHp()) + "\n");
    out.write(shownText(enemy.getName(), out.charset()) + ": " + std::to_string(enemy.getHp()) + "\n");
}

void showStatus(Console& out, const Character& player, const Character& enemy) {
    printSheet(out, player);
    out.write("\n");
    printSheet(out, enemy);
    out.write("\n");
}

} // namespace goblins
