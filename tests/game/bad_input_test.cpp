// SPDX-License-Identifier: MIT
// Hostile input at every place that reads: the game neither crashes nor hangs,
// keeps typed bytes as typed, and ends with status 0 when input runs out.
#include "game/commands.hpp"
#include "support/key_notation.hpp"
#include "support/scripted.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace goblins::testing {
namespace {

using namespace std::string_literals;

TEST(BadInput, EndOfInputAtEveryReadEndsTheGame) {
    struct Case {
        const char* where;
        const char* keys;
        const char* typed;
    };
    const Case cases[] = {
        {"the name", "", ""},
        {"a command key", "", "Hero\n"},
        {"the quit question", "q", "Hero\n"},
        {"the add-item question", "c", "Hero\n"},
        {"an item's name", "cy", "Hero\n"},
        {"an item's type", "cy", "Hero\nSword\n"},
        {"an item's level", "cy", "Hero\nSword\nBlade\n"},
        {"an item's value", "cy", "Hero\nSword\nBlade\n3\n"},
        {"the keep-item question", "cy", "Hero\nSword\nBlade\n3\n50\n"},
    };
    for (const Case& c : cases) {
        Session session(c.keys, c.typed);
        EXPECT_EQ(session.play(), 0) << c.where;
        EXPECT_EQ(session.console.keysLeft(), 0U) << c.where;
    }
}

TEST(BadInput, KeysBoundToNothingPrintNothing) {
    const std::vector<Key> bound = boundKeys();
    std::string keys;
    for (Key byte = 0; byte < 256; ++byte) {
        if (std::find(bound.begin(), bound.end(), byte) == bound.end()) {
            keys += static_cast<char>(byte);
        }
    }
    Session session(keys, "Hero\n");
    EXPECT_EQ(session.play(), 0);
    EXPECT_EQ(session.console.output(), startupScreen);
    EXPECT_EQ(session.console.keysLeft(), 0U);
}

TEST(BadInput, TypedBytesAreKeptAndShownAsTheGameShowsThem) {
    struct Case {
        std::string text;
        // Control bytes show as ^X, broken UTF-8 and C1 controls as U+FFFD.
        std::string shown;
        // The underline counts the columns shown.
        std::size_t dashes;
    };
    const std::string standIn = "\xef\xbf\xbd";
    const Case cases[] = {
        {std::string(1 << 20, 'x'), std::string(1 << 20, 'x'), 1 << 20},       // a line of 1 MiB
        {"a\0b\0"s, "a^@b^@", 6},                                              // NUL bytes
        {"\xff\xfe\xc3(\x80", standIn + standIn + standIn + "(" + standIn, 5}, // invalid UTF-8
        {"\x01\x1b[31m\x7f\x1b", "^A^[[31m^?^[", 12}, // control bytes and an escape sequence
        {"\x80\x9f\xa0\xfe", standIn + standIn + standIn + standIn, 4}, // high bytes
    };
    for (const Case& c : cases) {
        const std::string& text = c.text;
        SCOPED_TRACE(text.size() > 16 ? "a long line" : text);
        Session session("scyyi", text + "\n" + text + "\n" + text + "\n1\n2\n");
        EXPECT_EQ(session.play(), 0);
        const std::string heroSheet = Sheet::startupHero().text();
        const std::string sheetOfText = c.shown + "\n" + std::string(c.dashes, '-') + heroSheet.substr(9);
        const std::string item = c.shown + " (" + c.shown + ")";
        EXPECT_EQ(session.afterStartup(),
                  sheetOfText + "\n" + Sheet::firstGoblin().text() + "\n\n" + addItemQuestion + itemPrompts +
                      itemOffered(item) + itemAdded + "\n\tInventory of player: " + c.shown +
                      "\n\t---------------------" + std::string(c.dashes, '-') + "\n\t1. " + item + "\n");
    }
}

TEST(BadInput, HostileBytesThroughAPipe) {
    // Keys and lines share one stream here, so an escape sequence is one key.
    const PipedResult played =
        playPiped("Zo\xc3\xab\0\xff\n"s + keys("<Esc>[A<Esc>[2~<Esc>OP<C-c><BS><x80><xff>") +
                  "cy\xff\n\n-\n" + keys("c<Esc>y"));
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(played.output, "What's your name: "s + std::string(startupScreen).substr(18) + addItemQuestion +
                                 namePrompt + typePrompt + levelPrompt + numericError + addItemQuestion);
}

} // namespace
} // namespace goblins::testing
