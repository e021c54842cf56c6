// SPDX-License-Identifier: MIT
// The character sheet with its underline, and the brief status.
#include "model/character.hpp"
#include "screens/inventory_listing.hpp"
#include "screens/status.hpp"
#include "support/scripted.hpp"

#include <gtest/gtest.h>

namespace goblins::testing {
namespace {

// Compares the character sheet and the brief status with their exact text, using startup
// characters or one built by hand. The underline below a name is measured in screen columns, not
// bytes. The largest table runs the same names through printSheet and showInventory, so the two
// must agree on how a name is shown and how wide it is.
TEST(PrintSheet, ShowsNegativeHealthAndUnderlinesByCharacters) {
    // The last three numbers come out as Str 19, Con 16 and Dex 18, though the sheet prints Dex
    // before Con. The 120 leaves a TNL of 500 - 120 = 380, and 107 damage takes 100 health to -7,
    // which is not clamped to zero.
    Character zoe("Zo\xc3\xab", 100, 2, 120, 19, 16, 18);
    zoe.takeDamage(107);
    ScriptedConsole console("", "");
    printSheet(console, zoe);
    EXPECT_EQ(console.output(), "Zo\xc3\xab\n"
                                "---\n"
                                " level: 2\n"
                                " TNL: 380\n"
                                " Hp: -7/100hp\n"
                                " Str: 19\n"
                                " Dex: 18\n"
                                " Con: 16\n");
}

TEST(PrintSheet, UnderlineIsAsLongAsTheNameInCharacters) {
    struct Case {
        const char* name;
        const char* underline;
    };
    // An empty name still gets its two line ends, and spaces count as columns.
    const Case cases[] = {
        {"", ""},     {"X", "-"}, {"Hero", "----"}, {"Zo\xc3\xab", "---"}, {"\xe2\x9a\x94 x", "---"},
        {"  ", "--"},
    };
    for (const Case& c : cases) {
        ScriptedConsole console("", "");
        printSheet(console, *makeStartupPlayer(c.name));
        EXPECT_EQ(console.output(),
                  std::string(c.name) + "\n" + c.underline +
                      "\n level: 1\n TNL: 500\n Hp: 100/100hp\n Str: 18\n Dex: 18\n Con: 15\n")
            << c.name;
    }
}

// The sheet and the inventory heading underline the columns the name takes on screen.
TEST(NameUnderline, SpansTheColumnsShown) {
    // Here shown is the name as printed, which differs from name where bytes are replaced, and
    // dashes is the width of shown.
    struct Case {
        const char* what;
        std::string name;
        std::string shown;
        std::size_t dashes;
    };
    // Combining marks add no column. CJK, Hangul and emoji take two, so the mixed name is 3 + 1 +
    // 4 = 8. "^G" counts as two and the replacement character as one. Some literals are split
    // because a hex escape would swallow a following B or b.
    const Case cases[] = {
        {"ASCII", "Hero", "Hero", 4},
        {"precomposed", "Zo\xc3\xab", "Zo\xc3\xab", 3},
        {"a combining diaeresis", "Zoe\xcc\x88", "Zoe\xcc\x88", 3},
        {"a combining acute", "e\xcc\x81mile", "e\xcc\x81mile", 5},
        {"Cyrillic", "\xd0\x96\xd0\xbe\xd1\x80\xd0\xb0", "\xd0\x96\xd0\xbe\xd1\x80\xd0\xb0", 4},
        {"CJK", "\xe5\xa4\xaa\xe9\x83\x8e", "\xe5\xa4\xaa\xe9\x83\x8e", 4},
        {"Latin and CJK", "Zo\xc3\xab \xe5\xa4\xaa\xe9\x83\x8e", "Zo\xc3\xab \xe5\xa4\xaa\xe9\x83\x8e", 8},
        {"Hangul", "\xed\x95\x9c\xea\xb8\x80", "\xed\x95\x9c\xea\xb8\x80", 4},
        {"emoji in the BMP", "\xe2\xad\x90x", "\xe2\xad\x90x", 3},
        {"emoji outside it", "\xf0\x9f\x98\x80Grin", "\xf0\x9f\x98\x80Grin", 6},
        {"a control byte",
         "\x07"
         "Bell",
         "^GBell", 6},
        {"an invalid byte",
         "a\xff"
         "b",
         "a\xef\xbf\xbd"
         "b",
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedConsole sheet("", "");
        printSheet(sheet, *makeStartupPlayer(c.name));
        // Cutting at " level" keeps just the name and its underline.
        EXPECT_EQ(sheet.output().substr(0, sheet.output().find(" level")),
                  c.shown + "\n" + std::string(c.dashes, '-') + "\n");
        ScriptedConsole listing("", "");
        showInventory(listing, *makeStartupPlayer(c.name));
        EXPECT_EQ(listing.output(), "\n\tInventory of player: " + c.shown + "\n\t---------------------" +
                                        std::string(c.dashes, '-') + "\n\tYour inventory is empty\n");
    }
}

TEST(ShowStatus, BriefIsTwoLines) {
    ScriptedConsole console("", "");
    showBriefStatus(console, *makeStartupPlayer("Hero"), *makeFirstEnemy());
    EXPECT_EQ(console.output(), "You: 100\nGoblin: 30\n");
}

} // namespace
} // namespace goblins::testing
