// SPDX-License-Identifier: MIT
// The character sheet with its underline, and the brief status.
#include "screens/status.hpp"
#include "model/character.hpp"
#include "support/scripted.hpp"

#include <gtest/gtest.h>

namespace goblins::testing {
namespace {

TEST(PrintSheet, ShowsNegativeHealthAndUnderlinesByCharacters) {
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
    const Case cases[] = {
        {"", ""}, {"X", "-"}, {"Hero", "----"}, {"Zo\xc3\xab", "---"}, {"\xe2\x9a\x94 x", "---"}, {"  ", "--"},
    };
    for (const Case& c : cases) {
        ScriptedConsole console("", "");
        printSheet(console, *makeStartupPlayer(c.name));
        EXPECT_EQ(console.output(), std::string(c.name) + "\n" + c.underline +
                                        "\n level: 1\n TNL: 500\n Hp: 100/100hp\n Str: 18\n Dex: 18\n Con: 15\n")
            << c.name;
    }
}

TEST(ShowStatus, BriefIsTwoLines) {
    ScriptedConsole console("", "");
    showStatus(console, *makeStartupPlayer("Hero"), *makeFirstEnemy(), StatusView::brief);
    EXPECT_EQ(console.output(), "You: 100\nGoblin: 30\n");
}

} // namespace
} // namespace goblins::testing
