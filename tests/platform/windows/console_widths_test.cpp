// SPDX-License-Identifier: MIT
// The console's own widths, learned from its cursor the first time a cluster
// beyond ASCII is drawn, and the underline measured with them.
#include "platform/windows/fake_console.hpp"
#include "platform/windows/keyboard_console.hpp"
#include "platform/windows/piped_console.hpp"
#include "screens/underline.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace goblins::testing {
namespace {

// Draws clusters on a FakeConsole whose cursor moves by widths the test chooses, and checks that
// the game learns those widths and underlines names with them. A write of a cluster not yet known
// reads the cursor before and after it; the difference goes into drawnWidths(), which
// underlineName then uses. Until something has been learned, drawnWidths() is null.
const std::string heart = "\xe2\x9d\xa4\xef\xb8\x8f";                    // U+2764 U+FE0F
const std::string conjoinedGak = "\xe1\x84\x80\xe1\x85\xa1\xe1\x86\xa8"; // U+1100 U+1161 U+11A8
const std::string middle = "\xe4\xb8\xad";                               // U+4E2D

TEST(ConsoleWidths, AClusterIsAsWideAsTheConsoleDrewIt) {
    struct Case {
        const char* what;
        std::u16string units;
        SHORT drawn;
        std::string name;
        std::string underline;
    };
    // The dashes add up the drawn widths: 2 for the heart and 1 for the a make three, and two
    // letters drawn 1 wide make two.
    const Case cases[] = {
        {"an emoji with VS16 drawn wide", u"\u2764\uFE0F", 2, heart + "a", "---"},
        {"conjoining jamo drawn as three", u"\u1100\u1161\u11A8", 4, conjoinedGak, "----"},
        {"a wide letter drawn narrow", u"\u4E2D", 1, middle + middle, "--"},
    };
    for (const Case& c : cases) {
        FakeConsole fake;
        fake.drawnAs[c.units] = c.drawn;
        KeyboardConsole console(fake, fake.input(), fake.modes[fake.input()], fake.screen());
        console.write(c.name + "\n");
        ASSERT_NE(console.drawnWidths(), nullptr) << c.what;
        // Drops the name written above so that only the underline is compared.
        fake.shown.clear();
        underlineName(console, c.name);
        console.flush();
        EXPECT_EQ(fake.shown, std::u16string(c.underline.begin(), c.underline.end())) << c.what;
    }
}

// A session piped in, shown in a console window.
TEST(ConsoleWidths, ArePipedSessionsOwnTooWhereTheOutputIsAConsole) {
    FakeConsole fake;
    fake.drawnAs[u"\u2764\uFE0F"] = 2;
    std::istringstream input("");
    PipedConsole console(fake, input, fake.screen(), {{}, PipedText::WholeInput::unseen});
    console.write(heart + "\n");
    fake.shown.clear();
    underlineName(console, heart);
    console.flush();
    EXPECT_EQ(fake.shown, u"--");
}

TEST(ConsoleWidths, ACursorIsReadOnlyAroundAClusterNotMeasuredYet) {
    FakeConsole fake;
    KeyboardConsole console(fake, fake.input(), fake.modes[fake.input()], fake.screen());
    console.write("Name: Hero\n");
    EXPECT_EQ(fake.cursorReads, 0);
    EXPECT_EQ(fake.shown, u"") << "ASCII gathers until a flush";
    console.write("Name: " + heart + "\n");
    // One read before the heart and one after it. The second heart write adds none, as the width
    // is known by then.
    EXPECT_EQ(fake.cursorReads, 2);
    EXPECT_EQ(fake.shown, u"Name: Hero\nName: \u2764\uFE0F\n") << "what came before is shown first";
    console.write(heart + heart);
    EXPECT_EQ(fake.cursorReads, 2);
    // The fake has no width set for the heart, so U+2764 moves the cursor one column and U+FE0F
    // none.
    EXPECT_EQ(console.drawnWidths()->columnsOf(heart), 1);
}

// Under wine the console's cursor counts one column a character, whatever the terminal drew.
TEST(ConsoleWidths, ACursorThatDoesNotFollowTheScreenIsNotAsked) {
    FakeConsole fake;
    fake.followsTheScreen = false;
    fake.drawnAs[u"\u4E2D"] = 1;
    KeyboardConsole console(fake, fake.input(), fake.modes[fake.input()], fake.screen());
    console.write(middle + "\n");
    EXPECT_EQ(fake.cursorReads, 0);
    EXPECT_EQ(console.drawnWidths(), nullptr);
    underlineName(console, middle);
    console.flush();
    // Two dashes, although the fake draws the letter 1 wide: with no measurement the underline
    // uses the game's own idea of the width.
    EXPECT_EQ(fake.shown, u"\u4E2D\n--");
}

TEST(ConsoleWidths, AClusterThatWrappedTeachesNothing) {
    FakeConsole fake;
    fake.screenColumns = 10;
    fake.drawnAs[u"\u4E2D"] = 2;
    KeyboardConsole console(fake, fake.input(), fake.modes[fake.input()], fake.screen());
    // Nine digits put the cursor in column 9 of 10. The letter's two columns carry it to column 1
    // of the next row, so the difference says nothing of its width. The next write goes from
    // column 1 to 3 and gives 2.
    console.write("123456789" + middle);
    EXPECT_EQ(console.drawnWidths(), nullptr);
    console.write(middle);
    // ASSERT rather than EXPECT, since the next line dereferences the pointer.
    ASSERT_NE(console.drawnWidths(), nullptr);
    EXPECT_EQ(console.drawnWidths()->columnsOf(middle), 2);
}

} // namespace
} // namespace goblins::testing
