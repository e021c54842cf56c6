// SPDX-License-Identifier: MIT
// Hostile input at every place that reads: the game neither crashes nor hangs,
// keeps typed bytes as typed, and ends with status 0 when input runs out.
#include "support/scripted.hpp"

#include <gtest/gtest.h>

#include <string>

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
    std::string keys;
    for (int byte = 0; byte < 256; ++byte) {
        if (std::string("\r?/aAsSiIcCqQrR").find(static_cast<char>(byte)) == std::string::npos) {
            keys += static_cast<char>(byte);
        }
    }
    Session session(keys, "Hero\n");
    EXPECT_EQ(session.play(), 0);
    EXPECT_EQ(session.console.output(), startupScreen);
    EXPECT_EQ(session.console.keysLeft(), 0U);
}

TEST(BadInput, TypedBytesAreKeptAndShownAsTyped) {
    const std::string texts[] = {
        std::string(1 << 20, 'x'), // a line of 1 MiB
        "a\0b\0"s,                 // NUL bytes
        "\xff\xfe\xc3(\x80",       // invalid UTF-8
        "\x01\x1b[31m\x7f\x1b",    // control bytes and an escape sequence
        "\x80\x9f\xa0\xfe",        // high bytes
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size() > 16 ? "a long line" : text);
        Session session("scyyi", text + "\n" + text + "\n" + text + "\n1\n2\n");
        EXPECT_EQ(session.play(), 0);
        const std::string& out = session.console.output();
        EXPECT_NE(out.find("Q) Quit\n\n" + text + "\n"), std::string::npos) << "the character sheet";
        EXPECT_NE(out.find("\n\n" + text + " (" + text + ")\n\nKeep"), std::string::npos) << "the new item";
        EXPECT_NE(out.find("\tInventory of player: " + text + "\n"), std::string::npos) << "the listing";
        EXPECT_NE(out.find("\t1. " + text + " (" + text + ")\n"), std::string::npos) << "the listing";
    }
}

TEST(BadInput, HostileBytesThroughAPipe) {
    // Keys and lines share one stream here, so an escape sequence is one key.
    const PipedResult played =
        playPiped("Zo\xc3\xab\0\xff\n"s + "\x1b[A\x1b[2~\x1bOP\x03\x7f\x80\xff" + "cy\xff\n\n-\nc\x1b" + "y");
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(played.output,
              "What's your name: "s + std::string(startupScreen).substr(18) +
                  "\nAdd item to inventory?:\n\nName: Type: Level: \n**Error, numeric values only**\n"
                  "\nAdd item to inventory?:\n\n");
}

} // namespace
} // namespace goblins::testing
