// SPDX-License-Identifier: MIT
// Status screens: the full sheet of a character and the two-line brief status.
#include "screens/status.hpp"

#include "console/text.hpp"
#include "model/character.hpp"
#include "screens/underline.hpp"
#include "seams/seams.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace goblins {

namespace {

void appendNumber(std::string& text, std::int32_t value) {
    std::array<char, 12> digits{}; // a sign and ten digits
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    text.append(digits.data(), written.ptr);
}

// One line of the sheet: its label, its number and the line end.
void appendStat(std::string& sheet, std::string_view label, std::int32_t value) {
    sheet += label;
    appendNumber(sheet, value);
    sheet += '\n';
}

} // namespace

void printSheet(Console& out, const Character& character) {
    const std::string name = character.getName();
    out.write(shownText(name, out.charset()) + "\n");
    underlineName(out, name);
    // The numbers in one write: the sheet is drawn as often as the player asks.
    std::string sheet;
    sheet.reserve(96); // the six lines, whatever their numbers
    sheet += '\n';
    appendStat(sheet, " level: ", character.getLevel());
    appendStat(sheet, " TNL: ", Character::expPerLevel - character.getExp());
    sheet += " Hp: ";
    appendNumber(sheet, character.getHp());
    sheet += '/';
    appendNumber(sheet, character.getMaxHp());
    sheet += "hp\n";
    appendStat(sheet, " Str: ", character.getStr());
    appendStat(sheet, " Dex: ", character.getDex());
    appendStat(sheet, " Con: ", character.getCon());
    out.write(sheet);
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
