// SPDX-License-Identifier: MIT
// Status screens: the full sheet of a character and the two-line brief status.
#include "screens/status.hpp"

#include "console/text.hpp"
#include "model/character.hpp"
#include "seams/seams.hpp"

#include <string>

namespace goblins {

void printDashes(Console& out, std::int32_t count) {
    if (count > 0) {
        out.write(std::string(static_cast<std::size_t>(count), '-'));
    }
}

void printSheet(Console& out, const Character& character) {
    const std::string name = character.getName();
    out.write(shownText(name, out.charset()) + "\n");
    printDashes(out, displayWidth(name, out.charset()));
    out.write("\n");
    out.write(" level: " + std::to_string(character.getLevel()) + "\n");
    out.write(" TNL: " + std::to_string(Character::expPerLevel - character.getExp()) + "\n");
    out.write(" Hp: " + std::to_string(character.getHp()) + "/" + std::to_string(character.getMaxHp()) +
              "hp\n");
    out.write(" Str: " + std::to_string(character.getStr()) + "\n");
    out.write(" Dex: " + std::to_string(character.getDex()) + "\n");
    out.write(" Con: " + std::to_string(character.getCon()) + "\n");
}

void showStatus(Console& out, const Character& player, const Character& enemy, StatusView view) {
    if (view == StatusView::brief) {
        out.write("You: " + std::to_string(player.getHp()) + "\n");
        out.write(shownText(enemy.getName(), out.charset()) + ": " + std::to_string(enemy.getHp()) + "\n");
        return;
    }
    printSheet(out, player);
    out.write("\n");
    printSheet(out, enemy);
    out.write("\n");
}

} // namespace goblins
