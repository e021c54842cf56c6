// Status screens: the full sheet of a character and the two-line brief status.
#include "console/status.hpp"

#include "console/console.hpp"
#include "model/character.hpp"

#include <charconv>
#include <iterator>
#include <string>

namespace goblins {

namespace {

// to_chars writes no terminating zero, so the length comes from its end pointer. The longest
// value, -2147483648, takes 11 characters, so the buffer of 12 holds every number and the
// conversion cannot fail.
void appendNumber(std::string& text, std::int32_t number) {
    char digits[12];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), number);
    text.append(digits, static_cast<std::size_t>(result.ptr - digits));
}

} // namespace

// Counts code points, neither bytes nor screen columns: the two bytes C3 A9 count as 1, a
// combining mark adds 1 of its own, and a double-width letter still counts once.
std::int32_t countCharacters(std::string_view text) {
    std::int32_t count = 0;
    for (const char byte : text) {
        // Continuation bytes (10xxxxxx) belong to the character before them.
        if ((static_cast<unsigned char>(byte) & 0xC0U) != 0x80U) {
            ++count;
        }
    }
    return count;
}

void printDashes(Console& out, std::int32_t count) {
    // The test must come before the cast: a negative count turned into size_t would ask for an
    // enormous string.
    if (count > 0) {
        out.write(std::string(static_cast<std::size_t>(count), '-'));
    }
}

void printSheet(const Character& character, Console& out) {
    const std::string name = character.getName();
    // Built whole and written once: the status command is the one players repeat most.
    std::string sheet;
    // The name appears once as text and once as its underline, which has at most one dash per
    // byte; the rest is room for labels and numbers. Longer contents only make the string grow.
    sheet.reserve(name.size() * 2 + 96);
    sheet += name;
    sheet += '\n';
    sheet.append(static_cast<std::size_t>(countCharacters(name)), '-');
    sheet += "\n level: ";
    appendNumber(sheet, character.getLevel());
    sheet += "\n TNL: ";
    appendNumber(sheet, Character::expPerLevel - character.getExp());
    sheet += "\n Hp: ";
    appendNumber(sheet, character.getHp());
    sheet += '/';
    appendNumber(sheet, character.getMaxHp());
    sheet += "hp\n Str: ";
    appendNumber(sheet, character.getStr());
    sheet += "\n Dex: ";
    appendNumber(sheet, character.getDex());
    sheet += "\n Con: ";
    appendNumber(sheet, character.getCon());
    sheet += '\n';
    out.write(sheet);
}

void showStatus(const Character& player, const Character& enemy, bool brief, Console& out) {
    if (brief) {
        out.write("You: " + std::to_string(player.getHp()) + "\n");
        out.write(enemy.getName() + ": " + std::to_string(enemy.getHp()) + "\n");
        return;
    }
    // A sheet already ends its last line, so each extra "\n" here leaves an empty line after it.
    printSheet(player, out);
    out.write("\n");
    printSheet(enemy, out);
    out.write("\n");
}

void statusCommand(const Character& player, const Character& enemy, Console& out) {
    showStatus(player, enemy, false, out);
    out.write("\n");
}

} // namespace goblins
