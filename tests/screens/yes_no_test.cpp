// SPDX-License-Identifier: MIT
// Yes/no answers read as single keys.
#include "screens/yes_no.hpp"
#include "support/key_notation.hpp"
#include "support/scripted.hpp"

#include <gtest/gtest.h>

namespace goblins::testing {
namespace {

// Keys are read one at a time until a y or n in either case, or the end of the keys, gives the
// answer; other keys are consumed silently.
TEST(AskYesNo, IgnoresOtherKeysWithoutWriting) {
    // The first call takes x, 7, Enter and Y, leaving n for the second.
    ScriptedConsole console(keys("x7<CR>Yn"), "");
    EXPECT_EQ(askYesNo(console), Answer::yes);
    EXPECT_EQ(console.keysLeft(), 1U);
    EXPECT_EQ(askYesNo(console), Answer::no);
    EXPECT_EQ(console.output(), "");
}

TEST(AskYesNo, AnswersBothCasesAndReportsEndOfInput) {
    for (const char* keys : {"y", "Y"}) {
        ScriptedConsole console(keys, "");
        EXPECT_EQ(askYesNo(console), Answer::yes) << keys;
    }
    for (const char* keys : {"n", "N"}) {
        ScriptedConsole console(keys, "");
        EXPECT_EQ(askYesNo(console), Answer::no) << keys;
    }
    // None of these three keys is an answer, so the script runs out.
    ScriptedConsole ended("abc", "");
    EXPECT_EQ(askYesNo(ended), Answer::inputEnded);
}

} // namespace
} // namespace goblins::testing
