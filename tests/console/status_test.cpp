// The character sheet, the brief status and the dash underline.
#include "console/status.hpp"
#include "model/character.hpp"
#include "support/scripted.hpp"

#include <gtest/gtest.h>

namespace goblins::testing {
namespace {

// The count follows code points, not bytes: "Zo\xc3\xab" is four bytes but three characters, and
// the last case is a three-byte sign, a space and a letter.
TEST(CountCharacters, CountsUtf8CodePoints) {
    EXPECT_EQ(countCharacters(""), 0);
    EXPECT_EQ(countCharacters("Hero"), 4);
    EXPECT_EQ(countCharacters("Zo\xc3\xab"), 3);
    EXPECT_EQ(countCharacters("\xe2\x9a\x94 x"), 3);
}

TEST(PrintSheet, ShowsNegativeHealthAndUnderlinesByCharacters) {
    // After the strength of 19 comes 16, printed as Con, then 18, printed as Dex, although the
    // sheet lists Dex first.
    Character zoe("Zo\xc3\xab", 100, 2, 120, 19, 16, 18);
    // Damage is not stopped at zero: 100 - 107 leaves the -7 expected below.
    zoe.takeDamage(107);
    ScriptedConsole console("", "");
    printSheet(zoe, console);
    EXPECT_EQ(console.output(), "Zo\xc3\xab\n"
                                "---\n"
                                " level: 2\n"
                                " TNL: 380\n"
                                " Hp: -7/100hp\n"
                                " Str: 19\n"
                                " Dex: 18\n"
                                " Con: 16\n");
}

TEST(PrintSheet, EmptyNameGivesEmptyLines) {
    ScriptedConsole console("", "");
    printSheet(*makeStartupPlayer(""), console);
    // Eleven characters are the empty name's line end, the empty underline's line end and the nine
    // of " level: 1".
    EXPECT_EQ(console.output().substr(0, 11), "\n\n level: 1");
}

TEST(ShowStatus, BriefIsTwoLines) {
    ScriptedConsole console("", "");
    showStatus(*makeStartupPlayer("Hero"), *makeFirstEnemy(), true, console);
    EXPECT_EQ(console.output(), "You: 100\nGoblin: 30\n");
}

TEST(PrintDashes, WritesCountDashes) {
    ScriptedConsole console("", "");
    // A count of zero writes nothing, and neither call adds a line end, so only the second call's
    // three dashes remain.
    printDashes(console, 0);
    printDashes(console, 3);
    EXPECT_EQ(console.output(), "---");
}

} // namespace
} // namespace goblins::testing
